#!/usr/bin/env bash
# The zip engine (through `thistle zip`) against the peers at Deflate level 5, in one run:
#   create:  zip -5 -r, bsdtar --options zip:compression-level=5 -a -cf, Python zipfile
#            (compresslevel=5), 7z a -tzip -mx=5
#   extract: unzip, bsdtar -xf, 7z x
# on two corpora: about 200 MB of mixed data (2,000 text files, twenty binaries of 2-8 MB, five
# 10 MB incompressible files) and a tree of 20,000 small files in 400 folders.
# Prints each time, the archive sizes, ours / fastest peer (create), ours / bsdtar (extract),
# our size / Info-ZIP's size, and our peak memory.
# Goals: create <= 0.6 x fastest peer (20,000 small files: 0.7 x), extract <= 0.7 x bsdtar, size
# within 2% of Info-ZIP. Ours also runs on one core (THISTLE_ZIP_THREADS=1) to show what the
# worker threads give, and its archive must be the same bytes.
# Usage: bench/zip/run.sh [SCALE [REPEAT]]   (SCALE 1 = the full corpora; 0.1 for a quick look)
# REPEAT > 1 measures every tool that many times on the same corpora and reports each ratio's best
# and its spread (the machine is shared: take the best of a few runs on a quiet machine).
# BENCH_ZIP_CORPUS=DIR keeps the corpora in DIR (made once at the given scale) for later runs.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
scale=${1:-1}
repeat=${2:-1}
# BENCH_ZIP_THISTLE=PROGRAM measures that thistle (another build, to compare) instead of building one.
build=$top/build-bench-zip
thistle=${BENCH_ZIP_THISTLE:-}
if [ -z "$thistle" ]; then
  "$top/scripts/build.sh" "$build" Release thistle >/dev/null
  thistle=$build/bin/thistle
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tbzipbench.XXXXXX")
trap 'rm -rf "$work"' EXIT
corpus=${BENCH_ZIP_CORPUS:-$work/corpus}
mkdir -p "$work/home"
if [ ! -f "$corpus/.complete" ]; then
mkdir -p "$corpus/mixed" "$corpus/small"
echo "creating the corpora in $corpus (scale $scale) ..."
python3 "$top/bench/make_corpus.py" "$corpus" "$scale"
touch "$corpus/.complete"
fi
ln -s "$corpus" "$work/c"
export THISTLEBROOK_DRIVES="C:=$work,3,BENCH" THISTLEBROOK_HOME="$work/home"

# What every tool reads ($warm, a folder or a file) is read once before it starts: the machine may
# drop idle pages from its cache, and the first tool to read them again would pay for the disk.
warm=""
secs() { # wall seconds of "$@" (stdin from /dev/null, output dropped)
  local t0 t1
  [ -n "$warm" ] && find "$warm" -type f -print0 | xargs -0 cat >/dev/null
  sync # no tool pays for the write-back of the one before it
  t0=$(date +%s.%N)
  if ! "$@" </dev/null >/dev/null 2>"$work/err"; then echo "FAILED: $* ($(head -3 "$work/err"))" >&2; fi
  t1=$(date +%s.%N)
  echo "$t1 - $t0" | bc -l | awk '{printf "%.2f", $1}'
}
ratio() { echo "$1 / $2" | bc -l | awk '{printf "%.2f", $1}'; }
size() { stat -c %s "$1"; }

# The ratio of the best times (one slow run of either side cannot decide it), and the spread of the
# runs' own ratios: "1.02 (runs 0.95-1.10, N runs)".
minof() { tr ' ' '\n' | sed '/^$/d' | sort -n | head -1; }
summary() { # OURS-TIMES PEER-TIMES RATIOS
  local best spread
  best=$(ratio "$(echo "$1" | minof)" "$(echo "$2" | minof)")
  spread=$(echo "$3" | tr ' ' '\n' | sed '/^$/d' | sort -n | awk '{v[NR]=$1} END {printf "runs %.2f-%.2f, %d runs", v[1], v[NR], NR}')
  echo "$best ($spread)"
}

for corpus in mixed small; do
  src=$work/c/$corpus out=$work/out-$corpus
  du -shL "$src" | awk '{print "== corpus '"$corpus"': " $1}'
  createRatios="" extractRatios="" sizeRatio="" oursC="" peerC="" oursX="" peerX=""
  for run in $(seq "$repeat"); do
  [ "$repeat" -gt 1 ] && echo "-- run $run of $repeat"
  rm -rf "$out"; mkdir -p "$out"
  cd "$src"
  warm=$src
  declare -A create=()
  create[ours]=$(secs "$thistle" zip add "$out/ours.zip" --level normal --base "$src" .)
  create[zip]=$(secs zip -5 -r -q "$out/zip.zip" .)
  create[bsdtar]=$(secs bsdtar --options zip:compression-level=5 -a -cf "$out/bsdtar.zip" .)
  create[python]=$(secs python3 -c "import zipfile,os
z=zipfile.ZipFile('$out/python.zip','w',zipfile.ZIP_DEFLATED,compresslevel=5)
[z.write(os.path.join(d,f)) for d,_,fs in os.walk('.') for f in fs]
z.close()")
  create[7z]=$(secs 7z a -tzip -mx=5 "$out/7z.zip" .)
  create[ours1]=$(secs env THISTLE_ZIP_THREADS=1 "$thistle" zip add "$out/ours1.zip" --level normal --base "$src" .)
  fastest=999999 fastname=""
  for p in zip bsdtar python 7z; do
    echo "create  $p: ${create[$p]} s, $(size "$out/$p.zip") bytes"
    if (( $(echo "${create[$p]} < $fastest" | bc -l) )); then fastest=${create[$p]} fastname=$p; fi
  done
  echo "create  ours: ${create[ours]} s, $(size "$out/ours.zip") bytes"
  r=$(ratio "${create[ours]}" "$fastest")
  createRatios="$createRatios $r" oursC="$oursC ${create[ours]}" peerC="$peerC $fastest"
  echo "RATIO create ours/fastest peer ($fastname): $r"
  echo "RATIO create ours/ours on one core: $(ratio "${create[ours]}" "${create[ours1]}") ($(cmp -s "$out/ours.zip" "$out/ours1.zip" && echo "the same bytes" || echo "the archives DIFFER"))"
  sizeRatio=$(ratio "$(size "$out/ours.zip")" "$(size "$out/zip.zip")")
  echo "RATIO size ours/Info-ZIP: $sizeRatio"
  if [ "$run" -eq 1 ]; then
    /usr/bin/time -f %M -o "$work/mem" "$thistle" zip add "$out/mem.zip" --level normal --base "$src" . </dev/null >/dev/null 2>&1
    peak=$(tail -1 "$work/mem")
    echo "memory  ours: peak $peak KB while creating"
  fi

  # Extraction, every tool from the same archive (Info-ZIP's).
  warm=$out/zip.zip
  declare -A extract=()
  for p in ours unzip bsdtar 7z; do rm -rf "$out/x-$p"; mkdir -p "$out/x-$p"; done
  extract[ours]=$(secs "$thistle" zip extract "$out/zip.zip" --base "$out/x-ours")
  extract[unzip]=$(secs unzip -q "$out/zip.zip" -d "$out/x-unzip")
  extract[bsdtar]=$(secs bsdtar -xf "$out/zip.zip" -C "$out/x-bsdtar")
  extract[7z]=$(secs 7z x -y "-o$out/x-7z" "$out/zip.zip")
  rm -rf "$out/x-ours1"; mkdir -p "$out/x-ours1"
  extract[ours1]=$(secs env THISTLE_ZIP_THREADS=1 "$thistle" zip extract "$out/zip.zip" --base "$out/x-ours1")
  for p in unzip bsdtar 7z ours; do echo "extract $p: ${extract[$p]} s"; done
  diff -r "$src" "$out/x-ours" >/dev/null && echo "extract ours: identical to the source" || echo "extract ours: DIFFERS from the source"
  r=$(ratio "${extract[ours]}" "${extract[bsdtar]}")
  extractRatios="$extractRatios $r" oursX="$oursX ${extract[ours]}" peerX="$peerX ${extract[bsdtar]}"
  echo "RATIO extract ours/bsdtar: $r"
  echo "RATIO extract ours/ours on one core: $(ratio "${extract[ours]}" "${extract[ours1]}")"
  rm -rf "$out"
  done
  echo "SUMMARY $corpus: create ours/fastest peer $(summary "$oursC" "$peerC" "$createRatios");" \
       "extract ours/bsdtar $(summary "$oursX" "$peerX" "$extractRatios"); size ours/Info-ZIP $sizeRatio"
done
