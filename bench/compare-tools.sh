#!/usr/bin/env bash
# Whole-process figures on one core: ovanta-frame against the floor of the same
# work done by libjpeg-turbo's own tools (djpeg of the photo, cjpeg of an image
# of the framed size), peak memory against the framed image's RGBA size, and
# batch throughput with one and two workers.
#   bench/compare-tools.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=$(cd "${1:-build/release}" && pwd)
runs=${2:-5}
frame="$build/bin/ovanta-frame"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
one_core="taskset -c 0"

"$build/bench/make_bench_photo" "$work/photo.jpg" 6000 4000

source "$(dirname "$0")/measure.sh"

printf '%-8s %10s %10s %7s %12s %10s\n' template ovanta_s floor_s ratio peak_MiB peak/RGBA
for template in classic sample2 sample3 sample4 sample5 sample6; do
  rm -rf "$work/out"
  "$frame" -t "$template" -o "$work/out" "$work/photo.jpg" 2>/dev/null
  djpeg "$work/out/photo_framed.jpg" >"$work/framed.ppm"
  read -r width height < <(head -c 64 "$work/framed.ppm" | sed -n 2p)
  read -r ovanta_s peak_kb < <(measure $one_core "$frame" -t "$template" -o "$work/out" "$work/photo.jpg")
  read -r floor_s _ < <(measure $one_core sh -c "djpeg '$work/photo.jpg' >/dev/null; cjpeg -quality 95 -sample 1x1 '$work/framed.ppm' >/dev/null")
  awk -v t="$template" -v a="$ovanta_s" -v b="$floor_s" -v k="$peak_kb" -v w="$width" -v h="$height" \
    'BEGIN {printf "%-8s %10.2f %10.2f %7.2f %12.0f %10.2f\n", t, a, b, a / b, k / 1024, k * 1024 / (w * h * 4)}'
done

mkdir -p "$work/batch"
for i in 1 2 3 4 5 6 7 8; do cp "$work/photo.jpg" "$work/batch/photo$i.jpg"; done
read -r one _ < <(measure "$frame" -j 1 -o "$work/batch-out" "$work/batch")
read -r two _ < <(measure "$frame" -j 2 -o "$work/batch-out" "$work/batch")
awk -v a="$one" -v b="$two" 'BEGIN {printf "8 photos: -j 1 %.2f s, -j 2 %.2f s, throughput x%.2f\n", a, b, a / b}'
