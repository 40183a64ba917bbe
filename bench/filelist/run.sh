#!/usr/bin/env bash
# Opening a folder of 100,000 files in the file list (read, format, sort, first paint) against the
# peer `ls -f -l` of the same folder (read, stat every entry, format, unsorted as the list's read
# before its one sort). Each side runs several times and its best time counts; ours is timed inside
# its process (Qt's start-up is not part of opening a folder), the peer as a whole process.
# Goal: ours at most 2 times the peer's time. Also prints the list's heap bytes per entry.
# Usage: bench/filelist/run.sh [FILES] [RUNS]   (defaults 100000 and 5)
#        BUILD=<build folder> to reuse an existing build of the libraries.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
files=${1:-100000}
runs=${2:-5}
build=${BUILD:-$top/build-bench}
"$top/scripts/build.sh" "$build" Release tb_filewin >/dev/null
bin=$build/filelist_bench
libs=()
for l in src/filewin/libtb_filewin.a src/platform/libtb_shellplatform.a src/filewin/listcore/libtb_filelistcore.a \
         src/widgets/libtb_widgets.a src/platform/libtb_platform.a; do
  libs+=("$build/$l")
done
# shellcheck disable=SC2046
g++ -std=c++20 -O2 -fPIC -I"$top/src/filewin" -I"$top/src/filewin/listcore" -I"$top/src/platform" \
  -I"$top/src/widgets" $(pkg-config --cflags Qt6Widgets) "$top/bench/filelist/FileListBench.cpp" \
  -Wl,--start-group "${libs[@]}" -Wl,--end-group $(pkg-config --libs Qt6Widgets Qt6Network) -o "$bin"

work=$(mktemp -d "${TMPDIR:-/tmp}/tbbench.XXXXXX")
trap 'rm -rf "$work"' EXIT
dir=$work/c/Many
mkdir -p "$dir" "$work/home"
echo "creating $files files in $dir ..."
python3 - "$dir" "$files" <<'PY'
import os, sys
d, n = sys.argv[1], int(sys.argv[2])
for i in range(n):
    with open(os.path.join(d, "file%06d.txt" % (n - 1 - i)), "wb") as f:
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
ls -f -l "$dir" >/dev/null # warm the caches
peer=$(best ls -f -l "$dir")
read -r ours model count bytes < <("$bin" 'C:\Many' "$runs")
[ "$count" -ge "$files" ] || { echo "filelist_bench listed $count entries, expected at least $files"; exit 1; }
printf 'open a folder of %d files (best of %d)\n' "$files" "$runs"
printf '  peer (ls -f -l):                      %.4f s\n' "$peer"
printf '  ours (read, format, sort, first paint): %.4f s\n' "$ours"
printf '  ours, model only (no widget):          %.4f s\n' "$model"
printf '  ratio ours/peer:                       %.2f (goal <= 2.00)\n' "$(echo "$ours / $peer" | bc -l)"
printf '  memory: %.1f heap bytes per entry (%d entries)\n' "$bytes" "$count"
