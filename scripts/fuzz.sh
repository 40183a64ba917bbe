#!/usr/bin/env bash
# fuzz.sh smoke             build the libFuzzer targets (clang) and run each for a few seconds on
#                           its seed corpus (part of ./test)
# fuzz.sh long NAME SECS    run one target (fuzz_NAME) for SECS seconds; new inputs that crash are
#                           written to build/fuzz/crashes/ to become named fixtures
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
mode=${1:-smoke}
export CC=clang CXX=clang++
CMAKE_EXTRA_ARGS="-DTHISTLE_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++" \
  scripts/build.sh build/fuzz RelWithDebInfo
bin=build/fuzz/bin
shopt -s nullglob
targets=("$bin"/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets yet"
  exit 0
fi
mkdir -p build/fuzz/crashes build/fuzz/work
run_one() { # target seconds [extra libFuzzer flags]
  local t=$1 secs=$2 name corpus work
  shift 2
  name=$(basename "$t"); name=${name#fuzz_}
  corpus="tests/fuzz/corpus/$name"
  work="build/fuzz/work/$name"
  mkdir -p "$work" "$corpus"
  echo "fuzz: $name for ${secs}s"
  "$t" -max_total_time="$secs" -rss_limit_mb=2048 -timeout=10 -print_final_stats=0 "$@" \
       -artifact_prefix="build/fuzz/crashes/$name-" "$work" "$corpus" 2>"build/fuzz/work/$name.log" \
    || { tail -40 "build/fuzz/work/$name.log"; echo "fuzz: $name FAILED"; return 1; }
}
case "$mode" in
  # The smoke run starts from a fixed seed so that the test command gives the same verdict twice.
  smoke) for t in "${targets[@]}"; do run_one "$t" "${FUZZ_SECONDS:-5}" -seed=1; done ;;
  long) run_one "$bin/fuzz_$2" "${3:-600}" ;;
  *) echo "usage: fuzz.sh smoke | fuzz.sh long NAME SECONDS" >&2; exit 2 ;;
esac
