#!/usr/bin/env bash
# LZH codec benchmark against gzip -6 and xz -1, in one run, on a 20 MB corpus of text (C headers
# from /usr/include) and binary (shared libraries from /usr/lib), 10 MB of each:
#   encode and decode throughput (MB per CPU second; our codec through its one-byte callbacks, in
#   memory; the peers file to file) and compressed size as a share of the input.
# Goals for the codec: at least 10 MB/s encoding and 30 MB/s decoding.
#   bench/lzh/run.sh            (or bench/run.sh lzh)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
work=$(mktemp -d "${BENCH_TMP:-/tmp}/tb-lzh-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

bin="$work/lzh_bench"
g++ -std=c++20 -O2 -DNDEBUG -I"$top/src/protect" "$here/lzh_bench.cpp" "$top/src/protect/lzh.cpp" -o "$bin"

corpus="$work/corpus.bin"
half=$((10 * 1000 * 1000))
{ find /usr/include -type f -name '*.h' | LC_ALL=C sort | xargs cat | head -c "$half" || true; } >"$work/text" 2>/dev/null
{ find /usr/lib/x86_64-linux-gnu /usr/lib -maxdepth 1 -type f -name 'lib*.so*' | LC_ALL=C sort | xargs cat |
  head -c "$half" || true; } >"$work/binary" 2>/dev/null
cat "$work/text" "$work/binary" >"$corpus"
size=$(stat -c %s "$corpus")

# Everything is timed in CPU seconds of the process (ours) or of the child (peers): the machine is
# shared, and wall time would measure the neighbours too.
python3 - "$bin" "$corpus" "$work" <<'PY'
import os, resource, subprocess, sys

bench, corpus, work = sys.argv[1:4]
size = os.path.getsize(corpus)

def cpu():
    r = resource.getrusage(resource.RUSAGE_CHILDREN)
    return r.ru_utime + r.ru_stime

def run(cmd, src, dst):
    with open(src, "rb") as i, open(dst, "wb") as o:
        t0 = cpu()
        subprocess.run(cmd, stdin=i, stdout=o, check=True)
        return cpu() - t0

out = subprocess.run([bench, corpus], capture_output=True, text=True, check=True).stdout.split()
rows = {"lzh": (int(out[1]), float(out[2]), float(out[3]))}
for name, comp, decomp in (("gzip -6", ["gzip", "-6", "-c"], ["gzip", "-d", "-c"]),
                           ("xz -1", ["xz", "-1", "-T1", "-c"], ["xz", "-d", "-c"])):
    packed, back = os.path.join(work, "peer.out"), os.path.join(work, "peer.back")
    enc = run(comp, corpus, packed)
    dec = run(decomp, packed, back)
    if open(corpus, "rb").read() != open(back, "rb").read():
        sys.exit(f"{name}: the round trip differs")
    rows[name] = (os.path.getsize(packed), enc, dec)

print(f"corpus: {size} bytes (10 MB C headers, 10 MB shared libraries); speeds per CPU second")
print(f"{'':<8} {'size':>8} {'encode':>13} {'decode':>13}")
for name, (packed, enc, dec) in rows.items():
    print(f"{name:<8} {100.0 * packed / size:6.1f} % {size / enc / 1e6:8.1f} MB/s {size / dec / 1e6:8.1f} MB/s")
lp, le, ld = rows["lzh"]
for name in ("gzip -6", "xz -1"):
    p, e, d = rows[name]
    print(f"lzh / {name}: size {lp / p:.2f}, encode speed {e / le:.2f}, decode speed {d / ld:.2f}")
enc, dec = size / le / 1e6, size / ld / 1e6
print(f"goals: encode {enc:.1f} MB/s of 10: {'met' if enc >= 10 else 'MISSED'}; "
      f"decode {dec:.1f} MB/s of 30: {'met' if dec >= 30 else 'MISSED'}")
PY
