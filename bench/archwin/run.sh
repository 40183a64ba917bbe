#!/usr/bin/env bash
# The archive window of the program against the peers, in one run, on an archive of about 240 MB
# and 22,000 items at scale 1 (the zip bench's two corpora, with ten incompressible files of
# 10 MB, zipped by Info-ZIP at level 5):
#   open:     the window opening the archive (read, list, first paint) vs `unzip -l`
#   extract:  Select All and extract from the window vs `thistle zip extract` of the same archive
# Ours is timed inside its process (Qt's start-up is not part of opening an archive); the peers as
# whole processes. Each side's best of RUNS counts (extraction: the sides take turns).
# Goals: open <= 1.5 x unzip -l, extract <= 1.2 x thistle zip extract.
# Usage: bench/archwin/run.sh [SCALE [RUNS]]   (SCALE 1 = the full archive; 0.25 for a quick look)
# BENCH_ARCHWIN_CORPUS=DIR keeps the corpus and its archive in DIR (made once) for later runs.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
scale=${1:-1}
runs=${2:-3}
build=${BUILD:-$top/build-bench}
"$top/scripts/build.sh" "$build" Release Brookwyn.Exe thistle >/dev/null

# The driver is compiled with the program's own flags and linked as the program is.
bin=$build/archwin_bench
cmds=$(ninja -C "$build" -t commands Brookwyn.Exe)
compile=$(grep -F 'Brookwyn/Main.cpp' <<<"$cmds" | grep -F ' -c ' | tail -1 | sed 's/^.*-o [^ ]* -c .*$//')
flags=$(grep -F 'Brookwyn/Main.cpp' <<<"$cmds" | grep -F ' -c ' | tail -1 | grep -oE '(-I|-isystem |-D|-std=|-f)[^ ]+' | tr '\n' ' ')
libs=$(grep -F -- '-o bin/Brookwyn.Exe' <<<"$cmds" | tail -1 | sed 's/^.*-o bin\/Brookwyn.Exe//; s/&&.*$//')
# shellcheck disable=SC2086
(cd "$build" && g++ -O2 $flags -c "$top/bench/archwin/ArchiveWindowBench.cpp" -o "$bin.o" &&
  g++ "$bin.o" -o "$bin" $libs)
thistle=$build/bin/thistle

work=$(mktemp -d "${TMPDIR:-/tmp}/tbarchwin.XXXXXX")
trap 'rm -rf "$work"' EXIT
corpus=${BENCH_ARCHWIN_CORPUS:-$work/corpus}
if [ ! -f "$corpus/.complete" ]; then
  mkdir -p "$corpus/src"
  echo "creating the corpus in $corpus (scale $scale) ..."
  python3 "$top/bench/make_corpus.py" "$corpus/src" "$scale" --random 10
  (cd "$corpus/src" && zip -5 -r -q "$corpus/BIG.ZIP" .)
  touch "$corpus/.complete"
fi
mkdir -p "$work/c" "$work/home"
ln "$corpus/BIG.ZIP" "$work/c/BIG.ZIP" 2>/dev/null || cp "$corpus/BIG.ZIP" "$work/c/BIG.ZIP"
export THISTLEBROOK_DRIVES="C:=$work/c,3,BENCH" THISTLEBROOK_HOME="$work/home"
zip=$work/c/BIG.ZIP
items=$(unzip -Z1 "$zip" | wc -l)
printf 'archive: %s bytes, %d items\n' "$(stat -c %s "$zip")" "$items"

now() { date +%s.%N; }
best() { # best wall time in seconds of "$@" over $runs runs
  local best=999999 t0 t1 t
  for _ in $(seq "$runs"); do
    t0=$(now); "$@" >/dev/null 2>&1 </dev/null; t1=$(now)
    t=$(echo "$t1 - $t0" | bc -l)
    if (( $(echo "$t < $best" | bc -l) )); then best=$t; fi
  done
  echo "$best"
}
once() { # wall seconds of "$@", with the archive read once first and nothing left to write back
  cat "$zip" >/dev/null; sync
  local t0 t1; t0=$(now); "$@" >/dev/null 2>&1 </dev/null; t1=$(now)
  echo "$t1 - $t0" | bc -l
}
ratio() { echo "$1 / $2" | bc -l; }

cat "$zip" >/dev/null
peerOpen=$(best unzip -l "$zip")
# Extraction: the two sides take turns, RUNS times, into emptied folders; each side's best counts
# (the disk's and the other builds' noise on a shared machine is larger than the difference).
peerExtract=999999 oursExtract=999999 ours=999999
for _ in $(seq "$runs"); do
  rm -rf "$work/c/OUTT" "$work/c/OUTW"; mkdir -p "$work/c/OUTT" "$work/c/OUTW"
  t=$(once "$thistle" zip extract "$zip" --base "$work/c/OUTT")
  if (( $(echo "$t < $peerExtract" | bc -l) )); then peerExtract=$t; fi
  cat "$zip" >/dev/null; sync
  read -r o listed x < <("$bin" 'C:\BIG.ZIP' 'C:\OUTW' "$runs")
  [ "$listed" -eq "$items" ] || { echo "the window listed $listed items, the archive holds $items"; exit 1; }
  if (( $(echo "$o < $ours" | bc -l) )); then ours=$o; fi
  if (( $(echo "$x < $oursExtract" | bc -l) )); then oursExtract=$x; fi
done
diff -r "$work/c/OUTT" "$work/c/OUTW" >/dev/null && same="identical" || same="DIFFERENT"
printf 'open (best of %d)\n' "$runs"
printf '  peer (unzip -l):                     %.3f s\n' "$peerOpen"
printf '  ours (window: read, list, paint):    %.3f s\n' "$ours"
printf '  RATIO open ours/unzip -l:            %.2f (goal <= 1.50)\n' "$(ratio "$ours" "$peerOpen")"
printf 'extract all (best of %d, taking turns; the two trees are %s)\n' "$runs" "$same"
printf '  peer (thistle zip extract):          %.3f s\n' "$peerExtract"
printf '  ours (window, Select All, extract):  %.3f s\n' "$oursExtract"
printf '  RATIO extract ours/thistle:          %.2f (goal <= 1.20)\n' "$(ratio "$oursExtract" "$peerExtract")"
