#!/usr/bin/env bash
# Cipher toolkit benchmarks against their peers, in one run, printing ours, the peer's and the ratio:
#   1. Blowfish ECB in memory: ours against `openssl speed -evp bf-ecb` (16 KiB buffers).
#      Goal: at least half the peer's throughput (ratio ours/peer >= 0.5).
#   2. Blowfish over a 200 MB file: BlowfishStreamCrypt against `openssl enc -bf-ecb` (time ratio).
#   3. ByteStreamFile on a 500 MB file against `cp` (time ratio; goal at most 1.5), checked by
#      applying it twice and comparing with the source. cp copies inside the kernel
#      (copy_file_range); anything that changes the bytes must pass them through user space, so
#      `dd bs=256K` (read and write through user space, no cipher) is timed too as that floor.
# Big files go under ${BENCH_TMP:-/tmp} and are deleted afterwards.
#   bench/cipher/run.sh            (or bench/run.sh cipher)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build="$top/build/bench"
"$top/scripts/build.sh" "$build" RelWithDebInfo tb_cipher tb_platform >/dev/null
bin="$build/cipher_bench"
g++ -std=c++20 -O2 -I"$top/src/protect" -I"$top/src/platform" "$here/cipher_bench.cpp" \
  "$build/src/protect/libtb_cipher.a" "$build/src/platform/libtb_platform.a" -o "$bin"

work=$(mktemp -d "${BENCH_TMP:-/tmp}/tb-cipher-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The default drive table maps C: to /, so host paths under /tmp have Windows names.
unset THISTLEBROOK_DRIVES

now() { date +%s.%N; }
ratio() { python3 -c "import sys; print(f'{float(sys.argv[1]) / float(sys.argv[2]):.2f}')" "$1" "$2"; }
mbps() { python3 -c "import sys; print(f'{float(sys.argv[1]) / 1e6:.1f} MB/s')" "$1"; }
timeit() { # command... -> wall seconds on stdout
  local t0 t1
  t0=$(now)
  "$@"
  t1=$(now)
  python3 -c "import sys; print(f'{float(sys.argv[2]) - float(sys.argv[1]):.3f}')" "$t0" "$t1"
}
min() { printf '%s\n' "$@" | sort -g | head -1; }
# File runs depend on the page cache's write-back, which another run's dirty pages disturb: every
# run starts after a sync, peer and ours alternate, and the best of $ROUNDS runs counts.
ROUNDS=${ROUNDS:-3}

echo "--- Blowfish ECB in memory (16 KiB buffers, 3 s of CPU time each; both per CPU second)"
peer=$(openssl speed -evp bf-ecb -provider legacy -provider default -seconds 3 -bytes 16384 -mr 2>/dev/null |
  awk -F: '/^\+F:/ {print $4}')
ours=$("$bin" blowfish-ecb 3 2>/dev/null)
echo "openssl bf-ecb: $(mbps "$peer")"
echo "ours:           $(mbps "$ours")"
echo "ratio ours/openssl throughput: $(ratio "$ours" "$peer") (goal >= 0.5)"

echo "--- Blowfish ECB over a 200 MB file (best of $ROUNDS)"
head -c 200000000 /dev/urandom >"$work/bf.in"
peer_t=() ours_t=()
for _ in $(seq "$ROUNDS"); do
  sync
  peer_t+=("$(timeit openssl enc -bf-ecb -provider legacy -provider default -nopad \
    -K 00000000000000000000000000000000 -in "$work/bf.in" -out "$work/bf.peer")")
  rm -f "$work/bf.peer"
  sync
  ours_t+=("$(timeit "$bin" blowfish-stream "$work/bf.in" "$work/bf.ours")")
  rm -f "$work/bf.ours"
done
rm -f "$work/bf.in"
t_peer=$(min "${peer_t[@]}") t_ours=$(min "${ours_t[@]}")
echo "openssl enc -bf-ecb: ${t_peer} s (runs: ${peer_t[*]})"
echo "BlowfishStreamCrypt: ${t_ours} s (runs: ${ours_t[*]})"
echo "ratio ours/openssl time: $(ratio "$t_ours" "$t_peer")"

echo "--- ByteStreamFile on a 500 MB file against cp (best of $ROUNDS)"
head -c 500000000 /dev/urandom >"$work/src.bin"
cp_t=() bs_t=() dd_t=()
for _ in $(seq "$ROUNDS"); do
  sync
  cp_t+=("$(timeit cp "$work/src.bin" "$work/cp.bin")")
  rm -f "$work/cp.bin"
  sync
  dd_t+=("$(timeit dd if="$work/src.bin" of="$work/dd.bin" bs=256K status=none)")
  rm -f "$work/dd.bin"
  sync
  bs_t+=("$(timeit "$bin" bytestream-file "$work/src.bin" "$work/enc.bin" 0x2A)")
  rm -f "$work/enc.bin"
done
"$bin" bytestream-file "$work/src.bin" "$work/enc.bin" 0x2A
"$bin" bytestream-file "$work/enc.bin" "$work/dec.bin" 0x2A
if cmp -s "$work/src.bin" "$work/dec.bin" && ! cmp -s "$work/src.bin" "$work/enc.bin"; then
  check="applied twice gives back the source"
else
  check="MISMATCH: applying it twice did not give back the source"
fi
rm -f "$work/src.bin" "$work/enc.bin" "$work/dec.bin"
t_cp=$(min "${cp_t[@]}") t_bs=$(min "${bs_t[@]}") t_dd=$(min "${dd_t[@]}")
echo "cp:             ${t_cp} s (runs: ${cp_t[*]})"
echo "dd bs=256K:     ${t_dd} s (runs: ${dd_t[*]})"
echo "ByteStreamFile: ${t_bs} s (runs: ${bs_t[*]}; $check)"
echo "ratio ByteStreamFile/cp time: $(ratio "$t_bs" "$t_cp") (goal <= 1.5)"
echo "ratio ByteStreamFile/dd time: $(ratio "$t_bs" "$t_dd") (the user-space floor)"
[[ $check != MISMATCH* ]]
