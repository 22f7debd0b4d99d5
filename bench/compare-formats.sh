#!/usr/bin/env bash
# Whole-process figures for HEIC, WebP and TIFF photos on one core: ovanta-frame
# against the floor of the same work (the format library's own decode of the
# photo, bench/decode_floor, plus libjpeg-turbo's cjpeg of an image of the
# framed size), and peak memory against the framed image's RGBA size.
#   bench/compare-formats.sh [BUILD_DIR] [RUNS] [EXTRA_PHOTO...]
set -euo pipefail
build=$(cd "${1:-build/release}" && pwd)
runs=${2:-5}
shift $(($# > 2 ? 2 : $#))
frame="$build/bin/ovanta-frame"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
one_core="taskset -c 0"

"$build/bench/make_bench_photo" "$work/heic12mp.heic" 4032 3024
"$build/bench/make_bench_photo" "$work/webp24mp.webp" 6000 4000
"$build/bench/make_bench_photo" "$work/tiff24mp.tif" 6000 4000
"$build/bench/make_bench_photo" "$work/tiff24mp.lzw.tif" 6000 4000
photos=("$work/heic12mp.heic" "$work/webp24mp.webp" "$work/tiff24mp.tif" "$work/tiff24mp.lzw.tif" "$@")

source "$(dirname "$0")/measure.sh"

printf '%-22s %-8s %9s %8s %8s %7s %9s %9s\n' photo template ovanta_s decode_s floor_s ratio peak_MiB peak/RGBA
for photo in "${photos[@]}"; do
  name=$(basename "$photo")
  for template in classic sample3; do
    rm -rf "$work/out"
    "$frame" -t "$template" -o "$work/out" "$photo" 2>/dev/null
    djpeg "$work/out/"*_framed.jpg >"$work/framed.ppm"
    read -r width height < <(head -c 64 "$work/framed.ppm" | sed -n 2p)
    read -r ovanta_s peak_kb < <(measure $one_core "$frame" -t "$template" -o "$work/out" "$photo")
    read -r decode_s _ < <(measure $one_core "$build/bench/decode_floor" "$photo")
    read -r encode_s _ < <(measure $one_core cjpeg -quality 95 -sample 1x1 -outfile /dev/null "$work/framed.ppm")
    awk -v p="$name" -v t="$template" -v a="$ovanta_s" -v d="$decode_s" -v e="$encode_s" -v k="$peak_kb" \
      -v w="$width" -v h="$height" \
      'BEGIN {printf "%-22s %-8s %9.2f %8.2f %8.2f %7.2f %9.0f %9.2f\n", p, t, a, d, d + e, a / (d + e), k / 1024, k * 1024 / (w * h * 4)}'
  done
done
