#!/usr/bin/env bash
# sanitize.sh thread TARGET...: builds the given test programs with ThreadSanitizer (build/tsan) and
#   runs them (./test runs the watcher's and the file window's tests this way). The whole suite runs
#   under AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer in ./test itself.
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
  *) echo "usage: sanitize.sh thread TARGET..." >&2; exit 2 ;;
esac
