#!/usr/bin/env bash
# sanitize.sh address [CTEST-ARGS...]: builds every test program with AddressSanitizer,
#   LeakSanitizer and UndefinedBehaviorSanitizer (build/asan) and runs the whole suite there with
#   CTest; any report fails its test. Leaks inside Qt or the system libraries
#   are suppressed by scripts/lsan.supp, nothing else.
# sanitize.sh thread TARGET...: builds the given test programs with ThreadSanitizer (build/tsan) and
#   runs them (./test runs the watcher's and the file window's tests this way).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
kind=${1:-}
shift || true
case "$kind" in
  thread)
    export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$top/scripts/tsan.supp"
    CMAKE_EXTRA_ARGS="-DTHISTLE_SANITIZE=thread" scripts/build.sh build/tsan RelWithDebInfo "$@"
    for t in "$@"; do
      echo "sanitize (thread): $t"
      QT_QPA_PLATFORM=offscreen "build/tsan/bin/$t" --gtest_brief=1
    done ;;
  address)
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
    export QT_QPA_PLATFORM=offscreen
    # The build lists each program's tests by running it; leaks are looked for in the test runs.
    ASAN_OPTIONS="detect_leaks=0" CMAKE_EXTRA_ARGS="-DTHISTLE_SANITIZE=address;undefined" \
      scripts/build.sh build/asan Sanitize tb_tests
    export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:strict_init_order=1"
    export LSAN_OPTIONS="suppressions=$top/scripts/lsan.supp:print_suppressions=0"
    cd build/asan
    ctest --output-on-failure --timeout 900 -j"$(nproc)" "$@" ;;
  *) echo "usage: sanitize.sh address [CTEST-ARGS...] | sanitize.sh thread TARGET..." >&2; exit 2 ;;
esac
