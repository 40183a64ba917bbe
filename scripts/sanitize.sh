#!/usr/bin/env bash
# sanitize.sh thread|address TARGET...: builds the given test programs with ThreadSanitizer or
# AddressSanitizer+UndefinedBehaviorSanitizer (build/tsan, build/asan) and runs them; any report
# fails the run. ./test runs the watcher tests under ThreadSanitizer this way.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
kind=$1
shift
case "$kind" in
  thread) dir=build/tsan san="thread"
          export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$top/scripts/tsan.supp" ;;
  address) dir=build/asan san="address;undefined"
           export ASAN_OPTIONS="detect_leaks=0" UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1" ;;
  *) echo "usage: sanitize.sh thread|address TARGET..." >&2; exit 2 ;;
esac
CMAKE_EXTRA_ARGS="-DTHISTLE_SANITIZE=$san" scripts/build.sh "$dir" RelWithDebInfo "$@"
for t in "$@"; do
  echo "sanitize ($kind): $t"
  QT_QPA_PLATFORM=offscreen "$dir/bin/$t" --gtest_brief=1
done
