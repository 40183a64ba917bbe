#!/usr/bin/env bash
# The search walk against its peers, in one run:
#   name search    over 20,000 files in 400 folders    vs  find DIR -name PATTERN
#   content search over 200 MB of mixed files          vs  grep -rl TEXT DIR   (and rg -l -j1 TEXT DIR)
#   memory         the peak resident size of a name search over a 100,000-file tree
# Each side runs several times and its best wall time counts; all write their paths to /dev/null.
# Goals: name search at most 1.5 x find, content search at most 2 x grep -rl.
# Usage: bench/search/run.sh [RUNS]   (default 5)
#        BUILD=<build folder> to reuse an existing build of the libraries.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
runs=${1:-5}
build=${BUILD:-$top/build-bench}
"$top/scripts/build.sh" "$build" Release tb_filelistcore tb_toolscore tb_platform >/dev/null
bin=$build/search_bench
# shellcheck disable=SC2046
g++ -std=c++20 -O2 -fPIC -I"$top/src/shell" -I"$top/src/filewin" -I"$top/src/filewin/listcore" \
  -I"$top/src/platform" -I"$top/src/tools" $(pkg-config --cflags Qt6Core) \
  "$top/bench/search/SearchBench.cpp" "$top/src/shell/SearchRules.cpp" \
  -Wl,--start-group "$build/src/filewin/listcore/libtb_filelistcore.a" "$build/src/tools/libtb_toolscore.a" \
  "$build/src/platform/libtb_platform.a" -Wl,--end-group $(pkg-config --libs Qt6Core) -o "$bin"

work=$(mktemp -d "${TMPDIR:-/tmp}/tbbench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/c" "$work/home"
echo "creating the trees in $work ..."
python3 - "$work/c" <<'PY'
import os, random, sys
root = sys.argv[1]
rnd = random.Random(7)
# 20,000 small files in 400 folders (20 top folders of 20 subfolders), four kinds of names.
for i in range(400):
    d = os.path.join(root, "names", "top%02d" % (i // 20), "sub%02d" % (i % 20))
    os.makedirs(d)
    for j in range(50):
        ext = ("txt", "doc", "log", "bin")[j % 4]
        with open(os.path.join(d, "file%03d.%s" % (j, ext)), "wb") as f:
            f.write(b"x" * (j % 13))
# 200 MB of mixed files: CR LF text, LF-only text and binary, the word in one file of forty.
words = [b"alpha", b"beta", b"gamma", b"delta", b"omega", b"kappa", b"sigma"]
total, n = 0, 0
while total < 200 * 1024 * 1024:
    d = os.path.join(root, "mixed", "d%02d" % (n % 40))
    os.makedirs(d, exist_ok=True)
    size = rnd.choice((4096, 65536, 262144, 1048576))
    kind = n % 3
    if kind == 2:
        data = rnd.randbytes(size)
    else:
        eol = b"\r\n" if kind == 0 else b"\n"
        line = b" ".join(rnd.choice(words) for _ in range(12)) + eol
        data = (line * (size // len(line) + 1))[:size]
    if n % 40 == 0:
        data = data[: size // 2] + b"\r\nthe needleword is here\r\n" + data[size // 2 :]
    with open(os.path.join(d, "f%05d.%s" % (n, ("txt", "log", "dat")[kind])), "wb") as f:
        f.write(data)
    total += len(data)
    n += 1
# 100,000 empty files in 1,000 folders for the memory check.
for i in range(1000):
    d = os.path.join(root, "big", "d%03d" % i)
    os.makedirs(d)
    for j in range(100):
        open(os.path.join(d, "e%03d.txt" % j), "wb").close()
PY
export THISTLEBROOK_DRIVES="C:=$work/c,3,BENCH" THISTLEBROOK_HOME="$work/home"

best() { # best wall time in seconds of "$@" over $runs runs
  local best=999999 t0 t1 t
  for _ in $(seq "$runs"); do
    t0=$(date +%s.%N); "$@" >/dev/null 2>&1 || true; t1=$(date +%s.%N)
    t=$(echo "$t1 - $t0" | bc -l)
    if (( $(echo "$t < $best" | bc -l) )); then best=$t; fi
  done
  echo "$best"
}
check() { # what ours found must be what the peer found
  local ours=$1 peer=$2 what=$3
  [ "$ours" -eq "$peer" ] || { echo "$what: ours found $ours, the peer $peer"; exit 1; }
}

# Warm the caches for every side.
find "$work/c" -type f >/dev/null
grep -rl needleword "$work/c/mixed" >/dev/null || true

names_ours=$("$bin" 'C:\NAMES' '*.txt' 2>&1 >/dev/null)
check "$names_ours" "$(find "$work/c/names" -name '*.txt' | wc -l)" "name search"
peer_find=$(best find "$work/c/names" -name '*.txt')
ours_name=$(best "$bin" 'C:\NAMES' '*.txt')

content_ours=$("$bin" 'C:\MIXED' '*.*' needleword 2>&1 >/dev/null)
check "$content_ours" "$(grep -rl needleword "$work/c/mixed" | wc -l)" "content search"
peer_grep=$(best grep -rl needleword "$work/c/mixed")
ours_content=$(best "$bin" 'C:\MIXED' '*.*' needleword)
peer_rg=""
if command -v rg >/dev/null; then peer_rg=$(best rg -l -j1 needleword "$work/c/mixed"); fi

rss=$(python3 - "$bin" <<'PY'
import resource, subprocess, sys
subprocess.run([sys.argv[1], "C:\\BIG", "*.txt"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
PY
)

printf 'name search, *.txt over 20,000 files in 400 folders (%d found, best of %d)\n' "$names_ours" "$runs"
printf '  peer (find -name):   %.4f s\n' "$peer_find"
printf '  ours (search walk):  %.4f s\n' "$ours_name"
printf '  ratio ours/find:     %.2f (goal <= 1.50)\n' "$(echo "$ours_name / $peer_find" | bc -l)"
printf 'content search over 200 MB of mixed files (%d found, best of %d)\n' "$content_ours" "$runs"
printf '  peer (grep -rl):     %.4f s\n' "$peer_grep"
printf '  ours (search walk):  %.4f s\n' "$ours_content"
printf '  ratio ours/grep:     %.2f (goal <= 2.00)\n' "$(echo "$ours_content / $peer_grep" | bc -l)"
if [ -n "$peer_rg" ]; then
  printf '  peer (rg -l -j1):    %.4f s, ratio ours/rg %.2f\n' "$peer_rg" "$(echo "$ours_content / $peer_rg" | bc -l)"
else
  echo "  rg not installed (Debian package ripgrep): not compared"
fi
printf 'memory: a name search over 100,000 files peaks at %d MB resident\n' "$((rss / 1024))"
