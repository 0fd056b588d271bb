#!/usr/bin/env bash
# Times lumivane-make-show against ImageMagick on 21 photos of 4000 x 3000 (JPEG, made by ImageMagick):
# ImageMagick's convert resizes each to 640 x 480 between black bars and writes a PCX, one after the
# other; the show maker converts the same files into a show. Best of several runs each, side by side.
# Run after building the default preset: bench/makeshow_vs_imagemagick.sh [build dir, default build/default]
set -euo pipefail
cd "$(dirname "$0")/.."
tool=${1:-build/default}/tools/makeshow/lumivane-make-show
convert=/usr/bin/convert  # ImageMagick itself, not a wrapper that may stand before it on PATH
runs=${FENNIC_BENCH_RUNS:-3}
[ -x "$tool" ] || { echo "no $tool: build the default preset first" >&2; exit 1; }
[ -x "$convert" ] || { echo "ImageMagick is missing: apt-get install imagemagick" >&2; exit 1; }
dir=$(mktemp -d); trap 'rm -rf "$dir"' EXIT
mkdir "$dir/photos" "$dir/im"

echo "--- making 21 photos of 4000 x 3000"
"$convert" -size 1000x750 plasma:fractal -seed 13 -blur 0x0.6 "$dir/base.png"
for i in $(seq 1 21); do
  "$convert" "$dir/base.png" -resize 4000x3000! -modulate 100,100,$((i * 9)) -attenuate 0.3 +noise Gaussian \
    -quality 90 "$dir/photos/photo$i.jpg" &
done
wait

# Seconds of the fastest of $runs runs of a command.
best() {
  local best="" start end took
  for _ in $(seq 1 "$runs"); do
    start=$(date +%s.%N); "$@" >/dev/null 2>&1; end=$(date +%s.%N)
    took=$(echo "$end - $start" | bc)
    if [ -z "$best" ] || [ "$(echo "$took < $best" | bc)" = 1 ]; then best=$took; fi
  done
  echo "$best"
}

imagemagick() {
  for photo in "$dir"/photos/*.jpg; do
    "$convert" "$photo" -resize 640x480 -background black -gravity center -extent 640x480 \
      "$dir/im/$(basename "$photo" .jpg).pcx"
  done
}
ours() { "$tool" --force "$@" "$dir/photos" --out "$dir/show"; }

echo "--- $("$convert" -version | head -1)"
im=$(best imagemagick)
echo "ImageMagick, 21 files one after the other: ${im} s"
mine=$(best ours)
echo "lumivane-make-show (one job a processor, $(nproc) processors): ${mine} s"
single=$(best ours --jobs 1)
echo "lumivane-make-show --jobs 1: ${single} s"
echo "ratio ImageMagick / ours: $(echo "scale=2; $im / $mine" | bc)x (one job: $(echo "scale=2; $im / $single" | bc)x)"
