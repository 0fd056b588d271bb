#!/usr/bin/env bash
# The test command: installs what is missing, then builds and runs every test in the normal build,
# under AddressSanitizer + UndefinedBehaviorSanitizer (dev) and ThreadSanitizer (tsan), then runs
# each fuzzer for a bounded time (FENNIC_FUZZ_SECONDS, 0 to skip).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-debian.sh

jobs=$(nproc)
# Tests that drive an X server or real time share the machine with the rest; a few at a time keeps
# them from starving each other on machines with many processors and little real capacity.
test_jobs=${FENNIC_TEST_JOBS:-$(( jobs < 4 ? jobs : 4 ))}
failed=()
for preset in ${FENNIC_TEST_PRESETS:-default dev tsan}; do
  echo "=== ${preset}: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== ${preset}: tests"
  if ! ctest --preset "$preset" -j "$test_jobs"; then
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
