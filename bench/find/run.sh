#!/usr/bin/env bash
# Find first/next over a folder of 100,000 files against the peer
#   find DIR -maxdepth 1 -printf '%f %s %T@\n'
# Both write their lines to /dev/null; each side runs several times and its best time counts.
# Goal: ours at most 1.5 times the peer's time.
# Usage: bench/find/run.sh [FILES] [RUNS]   (defaults 100000 and 7)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
files=${1:-100000}
runs=${2:-7}
build=$top/build-bench
"$top/scripts/build.sh" "$build" Release tb_platform >/dev/null
bin=$build/find_bench
g++ -std=c++20 -O2 -I"$top/src/platform" "$top/bench/find/FindBench.cpp" "$build/src/platform/libtb_platform.a" -o "$bin"

work=$(mktemp -d "${TMPDIR:-/tmp}/tbbench.XXXXXX")
trap 'rm -rf "$work"' EXIT
dir=$work/c/Many
mkdir -p "$dir" "$work/home"
echo "creating $files files in $dir ..."
python3 - "$dir" "$files" <<'PY'
import os, sys
d, n = sys.argv[1], int(sys.argv[2])
for i in range(n):
    with open(os.path.join(d, "file%06d.txt" % i), "wb") as f:
        f.write(b"x" * (i % 97))
PY
export THISTLEBROOK_DRIVES="C:=$work/c,3,BENCH" THISTLEBROOK_HOME="$work/home"

best() { # best wall time in seconds of "$@" over $runs runs
  local best=999999 t0 t1 t
  for _ in $(seq "$runs"); do
    t0=$(date +%s.%N); "$@" >/dev/null 2>&1; t1=$(date +%s.%N)
    t=$(echo "$t1 - $t0" | bc -l)
    if (( $(echo "$t < $best" | bc -l) )); then best=$t; fi
  done
  echo "$best"
}
# Warm the caches once for both.
find "$dir" -maxdepth 1 -printf '%f %s %T@\n' >/dev/null
"$bin" 'C:\Many\*' >/dev/null 2>&1
count=$("$bin" 'C:\Many\*' 2>&1 >/dev/null)
[ "$count" -eq $((files + 2)) ] || { echo "find_bench saw $count entries, expected $((files + 2))"; exit 1; }

peer=$(best find "$dir" -maxdepth 1 -printf '%f %s %T@\n')
ours=$(best "$bin" 'C:\Many\*')
ratio=$(echo "$ours / $peer" | bc -l)
printf 'find first/next over %d files (best of %d)\n' "$files" "$runs"
printf '  peer (find -printf): %.4f s\n' "$peer"
printf '  ours (TFindHandle):  %.4f s\n' "$ours"
printf '  ratio ours/peer:     %.2f (goal <= 1.50)\n' "$ratio"
