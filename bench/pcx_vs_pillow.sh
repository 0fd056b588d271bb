#!/usr/bin/env bash
# Times our PCX decoder against Pillow's (Image.open + load) on the same two 640 x 480 pictures.
# Run after building the default preset: bench/pcx_vs_pillow.sh [build dir, default build/default]
set -euo pipefail
cd "$(dirname "$0")/.."
bench=${1:-build/default}/bench/bench_pcxDecode
python=/usr/bin/python3
[ -x "$bench" ] || { echo "no $bench: build the default preset first" >&2; exit 1; }
"$python" -c 'import PIL' 2>/dev/null || { echo "Pillow is missing: apt-get install python3-pil" >&2; exit 1; }
dir=$(mktemp -d); trap 'rm -rf "$dir"' EXIT
"$bench" --write-pictures="$dir"

echo "--- Pillow $("$python" -c 'import PIL; print(PIL.__version__)'): Image.open + load, best of 5 x 200"
for kind in 8 24; do
  "$python" - "$dir/bench-$kind.pcx" "$kind" <<'PY'
import sys, timeit
from PIL import Image
path, kind = sys.argv[1], sys.argv[2]
def decode():
    im = Image.open(path)
    im.load()
best = min(timeit.repeat(decode, number=200, repeat=5)) / 200
print("pillow %s-bit: %.1f us" % (kind, best * 1e6))
PY
done
echo "--- ours"
FENNIC_BENCH_PCX_DIR="$dir" "$bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  2>/dev/null | grep -E '^Benchmark|_median'
