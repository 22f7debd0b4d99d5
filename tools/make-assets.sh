#!/usr/bin/env bash
# Redraws assets/ (brand marks, window icon, template thumbnails) and the
# desktop's icons in packaging/icons/ with Ovanta's own renderer. Run after
# changing a template's look or the icon; commit the results.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --target ovanta_make_assets
build/release/bin/ovanta_make_assets assets packaging/icons
