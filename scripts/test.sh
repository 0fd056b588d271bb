#!/usr/bin/env bash
# The test command: installs what is missing, then builds and runs every test in the normal build,
# under AddressSanitizer + UndefinedBehaviorSanitizer (dev) and ThreadSanitizer (tsan), then runs
# each fuzzer for a bounded time (FENNIC_FUZZ_SECONDS, 0 to skip).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-debian.sh

jobs=$(nproc)
failed=()
for preset in ${FENNIC_TEST_PRESETS:-default dev tsan}; do
  echo "=== ${preset}: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== ${preset}: tests"
  if ! ctest --preset "$preset" -j "$jobs"; then
    failed+=("$preset")
  fi
done

if [ "${FENNIC_FUZZ_SECONDS:-60}" != "0" ]; then
  echo "=== fuzz"
  scripts/fuzz.sh || failed+=("fuzz")
fi

if [ ${#failed[@]} -ne 0 ]; then
  echo "=== FAILED: ${failed[*]}"
  exit 1
fi
echo "=== all tests passed"
