#!/usr/bin/env bash
# Whole-process figures on one core: ovanta-frame in every template against the
# floor of the same work done by libjpeg-turbo's own tools (djpeg of the photo,
# cjpeg of an image of the framed size), run in alternating pairs; peak memory
# against the framed image's RGBA size; and batch throughput with one and two
# workers.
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

# Each template's run and the floor's alternate, A B A B ..., so that both
# meet the same load on a shared machine; the ratio is the median of the
# pairs' ratios (with the lowest and highest), the times the medians of each.
printf '%-8s %9s %9s %7s %11s %11s %9s\n' template ovanta_s floor_s ratio ratio_range peak_MiB peak/RGBA
for template in $("$frame" --help | sed -n 's/.*-t, --template ID *//p' | tr -d ',' | sed 's/ (default)//'); do
  rm -rf "$work/out"
  "$frame" -t "$template" -o "$work/out" "$work/photo.jpg" 2>/dev/null
  djpeg "$work/out/photo_framed.jpg" >"$work/framed.ppm"
  read -r width height < <(head -c 64 "$work/framed.ppm" | sed -n 2p)
  : >"$work/pairs"
  for ((i = 0; i < runs; i++)); do
    rm -rf "$work/out"
    /usr/bin/time -f '%e %M' -o "$work/time" $one_core "$frame" -t "$template" -o "$work/out" "$work/photo.jpg" >/dev/null 2>&1
    read -r ovanta_s peak_kb <"$work/time"
    /usr/bin/time -f '%e' -o "$work/time" $one_core sh -c \
      "djpeg '$work/photo.jpg' >/dev/null; cjpeg -quality 95 -sample 1x1 '$work/framed.ppm' >/dev/null" >/dev/null 2>&1
    read -r floor_s <"$work/time"
    echo "$ovanta_s $floor_s $peak_kb" >>"$work/pairs"
  done
  ovanta_s=$(cut -d' ' -f1 "$work/pairs" | median)
  floor_s=$(cut -d' ' -f2 "$work/pairs" | median)
  peak_kb=$(cut -d' ' -f3 "$work/pairs" | median)
  ratio=$(awk '$2 > 0 {print $1 / $2}' "$work/pairs" | median)
  range=$(awk '$2 > 0 {print $1 / $2}' "$work/pairs" | sort -g | awk 'NR==1 {lo=$1} {hi=$1} END {printf "%.2f-%.2f", lo, hi}')
  awk -v t="$template" -v a="$ovanta_s" -v b="$floor_s" -v r="$ratio" -v g="$range" -v k="$peak_kb" -v w="$width" -v h="$height" \
    'BEGIN {printf "%-8s %9.2f %9.2f %7.2f %11s %11.0f %9.2f\n", t, a, b, r, g, k / 1024, k * 1024 / (w * h * 4)}'
done

mkdir -p "$work/batch"
for i in 1 2 3 4 5 6 7 8; do cp "$work/photo.jpg" "$work/batch/photo$i.jpg"; done
read -r one _ < <(measure "$frame" -j 1 -o "$work/batch-out" "$work/batch")
read -r two _ < <(measure "$frame" -j 2 -o "$work/batch-out" "$work/batch")
awk -v a="$one" -v b="$two" 'BEGIN {printf "8 photos: -j 1 %.2f s, -j 2 %.2f s, throughput x%.2f\n", a, b, a / b}'
