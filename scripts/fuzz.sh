#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one from its seed corpus for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FENNIC_FUZZ_SECONDS:-60}

# A crash report needs file and line only (FENNIC_DEBUG_INFO: lines, or full for a debugger).
cmake --preset fuzz -DFENNIC_DEBUG_INFO="${FENNIC_DEBUG_INFO:-lines}" >/dev/null
# Only the fuzzers and what they link: every fuzz/*.cpp is one.
targets=()
for source in fuzz/*.cpp; do targets+=("fuzz_$(basename "$source" .cpp)"); done
cmake --build --preset fuzz -j "$(nproc)" --target "${targets[@]}"

# Each fuzzer works on one thread for a fixed time, so several run at once (FENNIC_FUZZ_JOBS, default: the
# processors, at most 4); their reports are printed in order once all have ended.
at_once=${FENNIC_FUZZ_JOBS:-$(( $(nproc) < 4 ? $(nproc) : 4 ))}
logs=build/fuzz/logs
mkdir -p "$logs"
names=()
for fuzzer in build/fuzz/fuzz/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer"); name=${name#fuzz_}
  names+=("$name")
  work=build/fuzz/corpus/$name
  mkdir -p "$work"
  seeds=fuzz/corpus/$name
  while [ "$(jobs -rp | wc -l)" -ge "$at_once" ]; do wait -n || true; done
  (
    code=0
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      FENNIC_BACKEND=headless "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 "$work" "$seeds" >"$logs/$name.log" 2>&1 || code=$?
    echo "$code" >"$logs/$name.status"
  ) &
done
wait

status=0
for name in "${names[@]}"; do
  echo "--- fuzzing $name for ${seconds}s"
  tail -n 20 "$logs/$name.log"
  if [ "$(cat "$logs/$name.status")" != 0 ]; then
    echo "--- fuzzer $name FAILED"
    status=1
  fi
done
exit $status
