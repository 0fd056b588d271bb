#!/usr/bin/env bash
# The test command: installs what is missing, then builds and runs every test in the normal build (with
# its Debian packages), under AddressSanitizer + UndefinedBehaviorSanitizer (dev) and ThreadSanitizer
# (tsan), then runs each fuzzer for a bounded time (FENNIC_FUZZ_SECONDS, 0 to skip), several at once.
set -euo pipefail

usage() {
  cat <<'EOF'
Usage: scripts/test.sh [--help]

The project's test command. Installs the Debian packages of scripts/packages.txt that are missing
(with sudo when not root), then for each preset configures, builds and runs every test with ctest:
default (optimised, with the test of its Debian packages), dev (AddressSanitizer +
UndefinedBehaviorSanitizer) and tsan (ThreadSanitizer). First it builds the web preset (the show as a
web page, through emscripten), whose page the default preset's browser tests (label web, headless
chromium) run against the native show. Then builds the libFuzzer targets with clang and runs each one
for a bounded time (scripts/fuzz.sh).
Exits 0 when everything passed, 1 after naming the presets that failed.

Variables it reads:
  FENNIC_TEST_PRESETS   the presets to build and test, in order (default: "default dev tsan")
  FENNIC_BUILD_PRESETS  presets only built, their packages tested (default: none; "release" builds
                        the release preset, whose code is the default preset's without debug info)
  FENNIC_TEST_JOBS      tests run at once by ctest (default: the processors, at most 4)
  FENNIC_DEBUG_INFO     debug information of the builds: lines (default: file and line, what
                        sanitizer reports need) or full (for a debugger)
  FENNIC_FUZZ_SECONDS   seconds each fuzzer runs (default: 60; 0 skips fuzzing)
  FENNIC_FUZZ_JOBS      fuzzers run at once (default: the processors, at most 4)
EOF
}

case "${1:-}" in
  -h | --help)
    usage
    exit 0
    ;;
  "") ;;
  *)
    echo "scripts/test.sh: unknown argument \"$1\"" >&2
    usage >&2
    exit 2
    ;;
esac

cd "$(dirname "$0")/.."

scripts/setup-debian.sh

jobs=$(nproc)
# Tests that drive an X server or real time share the machine with the rest; a few at a time keeps
# them from starving each other on machines with many processors and little real capacity.
test_jobs=${FENNIC_TEST_JOBS:-$(( jobs < 4 ? jobs : 4 ))}
failed=()
# Sanitizer reports and stack traces need file and line only, which builds about a third faster.
debug_info=${FENNIC_DEBUG_INFO:-lines}
export FENNIC_DEBUG_INFO=$debug_info
# The page for the browser tests; emscripten's tools find Debian's node modules through NODE_PATH.
echo "=== web: configure and build"
if ! { NODE_PATH=/usr/share/nodejs cmake --preset web >/dev/null &&
       NODE_PATH=/usr/share/nodejs cmake --build --preset web -j "$jobs"; }; then
  failed+=("web")
fi
for preset in ${FENNIC_TEST_PRESETS:-default dev tsan}; do
  echo "=== ${preset}: configure and build"
  cmake --preset "$preset" -DFENNIC_DEBUG_INFO="$debug_info" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== ${preset}: tests"
  if ! ctest --preset "$preset" -j "$test_jobs"; then
    failed+=("$preset")
  fi
done

# The default preset is compiled as the release one is (-O2 -DNDEBUG, with debug information besides) and
# tests the packages; another build is only made when asked.
for preset in ${FENNIC_BUILD_PRESETS:-}; do
  echo "=== ${preset}: configure and build (tests: its packages)"
  if ! { cmake --preset "$preset" -DFENNIC_DEBUG_INFO="$debug_info" >/dev/null && cmake --build --preset "$preset" -j "$jobs"; }; then
    failed+=("$preset")
  elif ! ctest --test-dir "build/$preset" -L packages --output-on-failure; then
    # The release build makes the Debian packages, which are tested installed into a fresh root.
    failed+=("$preset-packages")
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
