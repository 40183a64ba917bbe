#!/usr/bin/env bash
# The text editor on a 50 MB log file: loading it, a replace-all of a common word and saving it,
# against the peer "sed -i" doing the same replacement in place (case-insensitive, as ours).
# Goals: load within 2 s, replace-all within 5 s; the ratio to sed is printed.
# Usage: bench/editor/run.sh [RUNS]   (default 3)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
runs=${1:-3}
build=$top/build-bench
"$top/scripts/build.sh" "$build" Release tb_editorcore tb_platform >/dev/null
bin=$build/editor_bench
g++ -std=c++20 -O2 -I"$top/src/tools" -I"$top/src/platform" "$top/bench/editor/EditorBench.cpp" \
  "$build/src/tools/libtb_editorcore.a" "$build/src/platform/libtb_platform.a" -o "$bin"

work=$(mktemp -d "${TMPDIR:-/tmp}/tbbench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/c" "$work/home"
export THISTLEBROOK_DRIVES="C:=$work/c,3,BENCH" THISTLEBROOK_HOME="$work/home"
python3 - "$work/c/server.log" <<'PY'
import random, sys
random.seed(7)
levels = ["INFO", "WARN", "ERROR", "DEBUG"]
words = "request reply session user cache disk queue worker timeout retry handler upload".split()
with open(sys.argv[1], "w", newline="\r\n") as f:
    size, n = 0, 0
    while size < 50 * 1024 * 1024:
        line = "2026-12-13 07:%02d:%02d.%03d %s [%s] %s\n" % (n // 60 % 60, n % 60, n % 1000, random.choice(levels),
            random.choice(words), " ".join(random.choice(words) for _ in range(random.randint(3, 14))))
        f.write(line)
        size += len(line) + 1
        n += 1
PY
cp "$work/c/server.log" "$work/peer.log"
read -r load replace save count < <("$bin" 'C:\server.log' session SESSION_ID "$runs")
best=999999
for _ in $(seq "$runs"); do
  cp "$work/c/server.log" "$work/peer.log"
  t0=$(date +%s.%N); sed -i 's/session/SESSION_ID/gI' "$work/peer.log"; t1=$(date +%s.%N)
  t=$(echo "$t1 - $t0" | bc -l)
  if (( $(echo "$t < $best" | bc -l) )); then best=$t; fi
done
printf 'file %d bytes, %d replacements\n' "$(stat -c %s "$work/c/server.log")" "$count"
printf 'load           ours %.3f s (goal 2 s)\n' "$load"
printf 'replace all    ours %.3f s (goal 5 s), sed -i %.3f s, ours/sed %.2f\n' "$replace" "$best" "$(echo "$replace / $best" | bc -l)"
printf 'load+replace+save ours %.3f s, ours/sed %.2f\n' "$(echo "$load + $replace + $save" | bc -l)" \
  "$(echo "($load + $replace + $save) / $best" | bc -l)"
printf 'save           ours %.3f s\n' "$save"
