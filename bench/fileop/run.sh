#!/usr/bin/env bash
# The shell file operation (through `thistle fileop`) against the system's tools, in one run:
#   copy to another folder of the same file system    vs  cp -r         (goal <= 1.0 x)
#   move within the file system (the 400 top folders)  vs  mv            (O(1) per top-level entry)
#   delete for good                                     vs  rm -rf        (goal <= 1.2 x)
#   send to the Trash (the 400 top folders)             vs  trash-put     (goal <= 1.0 x)
# on two corpora: about 200 MB of mixed data (2,000 text files, twenty binaries of 2-8 MB, five
# 10 MB incompressible files) and a tree of 20,000 small files in 400 folders.
# Every measured run gets a fresh copy of the corpus made beforehand (not timed), the source read
# once and the disk synced before the tool starts. Prints each time and ours / peer, the ratio of the
# best times with the spread of the runs' ratios.
# Usage: bench/fileop/run.sh [SCALE [REPEAT]]   (SCALE 1 = the full corpora; 0.1 for a quick look)
# BENCH_FILEOP_THISTLE=PROGRAM measures that thistle instead of building one (Release).
# BENCH_FILEOP_WORK=DIR works in DIR (it must be on the file system to measure; default $TMPDIR).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
scale=${1:-1}
repeat=${2:-3}
thistle=${BENCH_FILEOP_THISTLE:-}
if [ -z "$thistle" ]; then
  "$top/scripts/build.sh" "$top/build-bench-fileop" Release thistle >/dev/null
  thistle=$top/build-bench-fileop/bin/thistle
fi
for tool in cp mv rm trash-put bc python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d "${BENCH_FILEOP_WORK:-${TMPDIR:-/tmp}}/tbfileopbench.XXXXXX")
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/data" "$work/corpus"
export THISTLEBROOK_DRIVES="C:=$work,3,BENCH" THISTLEBROOK_HOME="$work/home" XDG_DATA_HOME="$work/data"

echo "creating the corpora (scale $scale) ..."
python3 - "$work/corpus" "$scale" <<'PY'
import os, random, sys
root, scale = sys.argv[1], float(sys.argv[2])
rnd = random.Random(42)
words = [("".join(rnd.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rnd.randint(2, 10)))) for _ in range(5000)]
def text(n):
    out, size = [], 0
    while size < n:
        line = " ".join(rnd.choice(words) for _ in range(rnd.randint(4, 14))) + "\n"
        out.append(line); size += len(line)
    return "".join(out)[:n].encode()
mixed = os.path.join(root, "mixed")
for i in range(int(2000 * scale)):
    d = os.path.join(mixed, "text", "d%02d" % (i % 40)); os.makedirs(d, exist_ok=True)
    open(os.path.join(d, "t%04d.txt" % i), "wb").write(text(rnd.randint(5000, 45000)))
os.makedirs(os.path.join(mixed, "bin"), exist_ok=True)
for i in range(max(1, int(20 * scale))):
    open(os.path.join(mixed, "bin", "b%02d.bin" % i), "wb").write(os.urandom(rnd.randint(2, 8) * 1024 * 1024))
for i in range(max(1, int(5 * scale))):
    open(os.path.join(mixed, "r%d.dat" % i), "wb").write(os.urandom(10 * 1024 * 1024))
small = os.path.join(root, "small")
for i in range(int(20000 * scale)):
    d = os.path.join(small, "f%03d" % (i % 400)); os.makedirs(d, exist_ok=True)
    open(os.path.join(d, "s%05d.txt" % i), "wb").write(text(rnd.randint(100, 4000)))
PY

warm=""
secs() { # wall seconds of "$@" (output dropped)
  local t0 t1
  [ -n "$warm" ] && find "$warm" -type f -print0 | xargs -0 -r cat >/dev/null
  sync
  t0=$(date +%s.%N)
  if ! "$@" </dev/null >/dev/null 2>"$work/err"; then echo "FAILED: $* ($(head -3 "$work/err"))" >&2; fi
  t1=$(date +%s.%N)
  echo "$t1 - $t0" | bc -l | awk '{printf "%.3f", $1}'
}
ratio() { echo "$1 / $2" | bc -l | awk '{printf "%.2f", $1}'; }
minof() { tr ' ' '\n' | sed '/^$/d' | sort -n | head -1; }
summary() { # NAME OURS-TIMES PEER-TIMES RATIOS GOAL
  local best spread
  best=$(ratio "$(echo "$2" | minof)" "$(echo "$3" | minof)")
  spread=$(echo "$4" | tr ' ' '\n' | sed '/^$/d' | sort -n | awk '{v[NR]=$1} END {printf "runs %.2f-%.2f, %d runs", v[1], v[NR], NR}')
  printf "%-8s %-6s ours %ss  peer %ss  ratio %s (%s)  goal %s\n" "$1" "$corpus" "$(echo "$2" | minof)" \
    "$(echo "$3" | minof)" "$best" "$spread" "$5"
}
fresh() { rm -rf "$work/x" "$work/y"; cp -a "$work/corpus/$corpus" "$work/x"; mkdir -p "$work/y"; sync; }
tops() { find "$work/x" -mindepth 1 -maxdepth 1 | sort; }

results=()
for corpus in small mixed; do
  du -sh "$work/corpus/$corpus" | awk '{print "== corpus '"$corpus"': " $1}'
  declare -A ours=() peer=() ratios=()
  for run in $(seq "$repeat"); do
    warm=$work/corpus/$corpus
    rm -rf "$work/y"; mkdir -p "$work/y"
    a=$(secs "$thistle" fileop copy "$work/corpus/$corpus" "$work/y")
    if [ "$run" = 1 ] && ! diff -r "$work/corpus/$corpus" "$work/y/$corpus" >/dev/null; then
      echo "FAILED: the copy differs from its source" >&2; exit 1
    fi
    rm -rf "$work/y"; mkdir -p "$work/y"
    b=$(secs cp -r "$work/corpus/$corpus" "$work/y/")
    ours[copy]+=" $a" peer[copy]+=" $b" ratios[copy]+=" $(ratio "$a" "$b")"
    warm=""

    fresh; mapfile -t items < <(tops)
    a=$(secs "$thistle" fileop move "${items[@]}" "$work/y")
    [ -z "$(ls -A "$work/x")" ] || { echo "FAILED: the move left entries behind" >&2; exit 1; }
    fresh; mapfile -t items < <(tops)
    b=$(secs mv "${items[@]}" "$work/y/")
    ours[move]+=" $a" peer[move]+=" $b" ratios[move]+=" $(ratio "$a" "$b")"

    fresh
    a=$(secs "$thistle" fileop delete "$work/x")
    fresh
    b=$(secs rm -rf "$work/x")
    ours[delete]+=" $a" peer[delete]+=" $b" ratios[delete]+=" $(ratio "$a" "$b")"

    fresh; mapfile -t items < <(tops); rm -rf "$work/data/Trash"
    a=$(secs "$thistle" fileop delete --trash "${items[@]}")
    fresh; mapfile -t items < <(tops); rm -rf "$work/data/Trash"
    b=$(secs trash-put "${items[@]}")
    ours[trash]+=" $a" peer[trash]+=" $b" ratios[trash]+=" $(ratio "$a" "$b")"
    rm -rf "$work/data/Trash"
  done
  results+=("$(summary copy "${ours[copy]}" "${peer[copy]}" "${ratios[copy]}" "<= 1.0 x cp -r")")
  results+=("$(summary move "${ours[move]}" "${peer[move]}" "${ratios[move]}" "O(1) per top entry (vs mv)")")
  results+=("$(summary delete "${ours[delete]}" "${peer[delete]}" "${ratios[delete]}" "<= 1.2 x rm -rf")")
  results+=("$(summary trash "${ours[trash]}" "${peer[trash]}" "${ratios[trash]}" "<= 1.0 x trash-put")")
  printf '%s\n' "${results[@]: -4}"
done

# A move's cost follows the number of top-level entries, not what they hold: one folder of 20,000
# files moves as fast as one empty folder.
corpus=small fresh
mkdir -p "$work/empty"
one=$(secs "$thistle" fileop move "$work/x" "$work/y")
none=$(secs "$thistle" fileop move "$work/empty" "$work/y")
echo "move of one folder holding $(find "$work/y/x" -type f | wc -l) files: ${one}s; of an empty folder: ${none}s"
echo "== summary"
printf '%s\n' "${results[@]}"
