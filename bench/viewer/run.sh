#!/usr/bin/env bash
# The viewer opening a 2 GB file and jumping to its end, against the peer "tail -n 40 FILE" (which
# also reads backwards from the end for line ends). Three sparse files of 2 GB: zeros alone (one
# line for the viewer, no line end for tail), zeros with 4 KB of CR LF lines at the end, and zeros
# followed by 64 MB of written CR LF text ("dense.txt").
# Goal: ours well under a second on each, and not slower than the peer.
# Usage: bench/viewer/run.sh [RUNS]   (default 5)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
runs=${1:-5}
build=$top/build-bench
"$top/scripts/build.sh" "$build" Release tb_toolscore tb_platform >/dev/null
bin=$build/viewer_bench
g++ -std=c++20 -O2 -I"$top/src/tools" -I"$top/src/platform" "$top/bench/viewer/ViewerBench.cpp" \
  "$build/src/tools/libtb_toolscore.a" "$build/src/platform/libtb_platform.a" -o "$bin"

work=$(mktemp -d "${TMPDIR:-/tmp}/tbbench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/c" "$work/home"
export THISTLEBROOK_DRIVES="C:=$work/c,3,BENCH" THISTLEBROOK_HOME="$work/home"
python3 - "$work/c" <<'PY'
import os, sys
d = sys.argv[1]
size = 2 * 1024**3
with open(os.path.join(d, "sparse.bin"), "wb") as f:
    f.truncate(size - 4096)
    f.seek(size - 4096)
    f.write((b"tail line of the sparse file\r\n" * 200)[:4096])
with open(os.path.join(d, "zeros.bin"), "wb") as f:
    f.truncate(size)
with open(os.path.join(d, "dense.txt"), "wb") as f:
    f.truncate(size - 64 * 1024**2)
    f.seek(size - 64 * 1024**2)
    line = b"a line of dense text at the end of a two gigabyte file\r\n"
    f.write((line * (64 * 1024**2 // len(line) + 1))[:64 * 1024**2])
PY

best_peer() { # best wall time of tail over $runs runs
  local best=999999 t0 t1 t
  for _ in $(seq "$runs"); do
    t0=$(date +%s.%N); tail -n 40 "$1" >/dev/null; t1=$(date +%s.%N)
    t=$(echo "$t1 - $t0" | bc -l)
    if (( $(echo "$t < $best" | bc -l) )); then best=$t; fi
  done
  echo "$best"
}
for f in zeros.bin sparse.bin dense.txt; do
  ours=$("$bin" "C:\\$f" "$runs" | cut -d' ' -f1)
  peer=$(best_peer "$work/c/$f")
  printf '%-11s 2 GB, open + jump to end: ours %.6f s, tail -n 40 %.6f s, ours/peer %.3f\n' \
    "$f" "$ours" "$peer" "$(echo "$ours / $peer" | bc -l)"
done
