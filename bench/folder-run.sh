#!/usr/bin/env bash
# A large folder run as a user makes one: ovanta-frame over a folder of many
# tiny photos with the default two workers, into a fresh output folder. Prints
# the median wall seconds and the median peak resident memory of RUNS runs.
# Here the cost is per photo (listing, naming, opening, writing and syncing
# each file), not pixels. FRAME chooses another ovanta-frame to compare;
# VIA=list hands the photos over as `find -print0 | ovanta-frame -0
# --files-from -` instead of naming the folder.
#   bench/folder-run.sh [BUILD_DIR] [PHOTOS] [RUNS]
set -euo pipefail
build=$(cd "${1:-build/release}" && pwd)
photos=${2:-3000}
runs=${3:-5}
frame=${FRAME:-"$build/bin/ovanta-frame"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/measure.sh"

mkdir -p "$work/in"
"$build/bench/make_bench_photo" "$work/in/photo_0.jpg" 64 48
for ((i = 1; i < photos; i++)); do cp "$work/in/photo_0.jpg" "$work/in/photo_$i.jpg"; done

for ((i = 0; i < runs; i++)); do
  rm -rf "$work/out"
  if [ "${VIA:-folder}" = list ]; then
    find "$work/in" -type f -print0 |
      /usr/bin/time -f '%e %M' -o "$work/time" "$frame" -0 --files-from - -o "$work/out" \
        >/dev/null 2>&1
  else
    /usr/bin/time -f '%e %M' -o "$work/time" "$frame" -o "$work/out" "$work/in" >/dev/null 2>&1
  fi
  cat "$work/time"
done >"$work/runs"
seconds=$(cut -d' ' -f1 "$work/runs" | median)
peak_kb=$(cut -d' ' -f2 "$work/runs" | median)
awk -v n="$photos" -v s="$seconds" -v k="$peak_kb" -v r="$runs" \
  'BEGIN {printf "%d photos: %.2f s, peak %.1f MiB (medians of %d runs)\n", n, s, k / 1024, r}'
