#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one from its seed corpus for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FENNIC_FUZZ_SECONDS:-60}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

status=0
for fuzzer in build/fuzz/fuzz/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer"); name=${name#fuzz_}
  work=build/fuzz/corpus/$name
  mkdir -p "$work"
  seeds=fuzz/corpus/$name
  echo "--- fuzzing $name for ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      FENNIC_BACKEND=headless "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 "$work" "$seeds" 2>&1 | tail -n 20; then
    echo "--- fuzzer $name FAILED"
    status=1
  fi
done
exit $status
