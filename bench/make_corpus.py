#!/usr/bin/env python3
# The benches' corpora, made the same way on every run (fixed seed):
#   mixed  about 200 MB at scale 1: 2,000 text files in 40 folders, twenty binaries of 2-8 MB,
#          and RANDOM (default 5) incompressible files of 10 MB
#   small  a tree of 20,000 small text files (100-4000 bytes) in 400 folders
# Usage: make_corpus.py ROOT SCALE [--random N]   (makes ROOT/mixed and ROOT/small)
import os, random, sys

root, scale = sys.argv[1], float(sys.argv[2])
randoms = int(sys.argv[4]) if len(sys.argv) > 4 and sys.argv[3] == "--random" else 5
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
for i in range(max(1, int(20 * scale))):
    # binaries: runs of structured records mixed with random bytes (compress to about half)
    n = rnd.randint(2, 8) * 1024 * 1024
    parts, size = [], 0
    while size < n:
        if rnd.random() < 0.5:
            p = os.urandom(rnd.randint(64, 4096))
        else:
            p = b"".join(rnd.randint(0, 65535).to_bytes(4, "little") + b"\0\0\x01\x00" for _ in range(rnd.randint(16, 512)))
        parts.append(p); size += len(p)
    d = os.path.join(mixed, "bin"); os.makedirs(d, exist_ok=True)
    open(os.path.join(d, "b%02d.bin" % i), "wb").write(b"".join(parts)[:n])
for i in range(max(1, int(randoms * scale))):
    open(os.path.join(mixed, "r%d.dat" % i), "wb").write(os.urandom(10 * 1024 * 1024))
small = os.path.join(root, "small")
for i in range(int(20000 * scale)):
    d = os.path.join(small, "f%03d" % (i % 400)); os.makedirs(d, exist_ok=True)
    open(os.path.join(d, "s%05d.txt" % i), "wb").write(text(rnd.randint(100, 4000)))
