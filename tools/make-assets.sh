#!/usr/bin/env bash
# Redraws assets/ (brand marks, window icon, template thumbnails) with Ovanta's
# own renderer. Run after changing a template's look; commit the results.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --target ovanta_make_assets
build/release/bin/ovanta_make_assets assets
