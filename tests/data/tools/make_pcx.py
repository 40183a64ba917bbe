#!/usr/bin/env python3
"""Writes the PCX fixtures of the picture tests and the seeds of the PCX fuzz target.

Usage: make_pcx.py DATA_DIR CORPUS_DIR. Each picture is 7 x 3 pixels (an odd width, so lines are
padded), coloured so that every pixel can be checked: pixel (x, y) has colour index (x + 2*y) % n.
"""
import os
import struct
import sys


def rle(line):
    out = bytearray()
    i = 0
    while i < len(line):
        b = line[i]
        n = 1
        while i + n < len(line) and line[i + n] == b and n < 63:
            n += 1
        if n > 1 or b >= 0xC0:
            out += bytes([0xC0 | n, b])
        else:
            out.append(b)
        i += n
    return bytes(out)


def header(w, h, bpp, planes, bpl, pal16=b""):
    pal16 = (pal16 + bytes(48))[:48]
    return (struct.pack("<BBBBHHHHHH", 10, 5, 1, bpp, 0, 0, w - 1, h - 1, 72, 72) + pal16 +
            bytes([0, planes]) + struct.pack("<HH", bpl, 1) + bytes(58))


def palette16():
    return bytes(c for k in range(16) for c in (k * 16, 255 - k * 16, k * 8))


def pcx(w, h, bpp, planes, pixels, end_palette=None):
    """pixels[y][x]: colour index, or (r, g, b) for 8 bits x 3 planes."""
    bpl = (w * bpp + 7) // 8
    bpl += bpl % 2
    body = bytearray()
    for y in range(h):
        line = bytearray()
        if planes == 3:
            for p in range(3):
                line += bytes(pixels[y][x][p] for x in range(w)) + bytes(bpl - w)
        elif planes == 1:
            acc = bytearray(bpl)
            for x in range(w):
                v = pixels[y][x]
                pos = x * bpp
                acc[pos // 8] |= v << (8 - bpp - pos % 8)
            line += acc
        else:
            for p in range(planes):
                acc = bytearray(bpl)
                for x in range(w):
                    if (pixels[y][x] >> p) & 1:
                        acc[x // 8] |= 0x80 >> (x % 8)
                line += acc
        body += rle(bytes(line))
    data = header(w, h, bpp, planes, bpl, palette16()) + bytes(body)
    if end_palette is not None:
        data += bytes([12]) + end_palette
    return data


def main():
    data_dir, corpus = sys.argv[1], sys.argv[2]
    w, h = 7, 3
    idx = lambda n: [[(x + 2 * y) % n for x in range(w)] for y in range(h)]
    pal256 = bytes(c for k in range(256) for c in (k, 255 - k, (k * 7) % 256))
    files = {
        "mono_1bit.pcx": pcx(w, h, 1, 1, idx(2)),
        "ega_4planes.pcx": pcx(w, h, 1, 4, idx(16)),
        "cga_2bit.pcx": pcx(w, h, 2, 1, idx(4)),
        "vga_8bit_palette.pcx": pcx(w, h, 8, 1, idx(256), pal256),
        "true_colour_3planes.pcx": pcx(w, h, 8, 3, [[(x * 30, y * 80, 200) for x in range(w)] for y in range(h)]),
    }
    good = files["vga_8bit_palette.pcx"]
    # Hostile ones: a run that overflows the picture, headers declaring 60000 x 60000 and 8000 x 8000
    # pixels with a few bytes of data, and a file cut in its middle.
    overflow = bytearray(header(w, h, 8, 1, 8)) + bytes([0xC0 | 63, 5]) * 3
    files["run_overflows.pcx"] = bytes(overflow)
    files["huge_declared.pcx"] = header(60000, 60000, 8, 1, 60000) + bytes([0xFF, 1]) * 40
    files["huge_within_limit.pcx"] = header(8000, 8000, 8, 1, 8000) + bytes([0xFF, 1]) * 40
    files["truncated.pcx"] = good[:140]
    for name, data in files.items():
        with open(os.path.join(data_dir, name), "wb") as f:
            f.write(data)
        with open(os.path.join(corpus, name), "wb") as f:
            f.write(data)


main()
