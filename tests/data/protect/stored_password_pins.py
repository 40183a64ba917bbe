#!/usr/bin/env python3
"""Computes the stored form of a few passwords from the published rules alone, independently of the
C++ code: the key digest and its wide block cipher written out here in Python, Blowfish taken from
OpenSSL (run as a black box, with each 32-bit half byte-reversed because the stored form reads
halves little-endian). The values it prints are pinned in tests/protect/EncryptPassTest.cpp.

    python3 tests/data/protect/stored_password_pins.py PASSWORD...
"""
import subprocess
import sys

M = 0xFFFFFFFF


def pi_hex_bytes(n):
    """The first n bytes of the fractional part of pi in hexadecimal (Machin's formula)."""
    bits = 8 * n + 64
    one = 1 << bits

    def arctan_inv(x):
        total, term, k, sign = 0, one // x, 1, 1
        while term:
            total += sign * (term // k)
            term //= x * x
            k += 2
            sign = -sign
        return total

    pi = 4 * (4 * arctan_inv(5) - arctan_inv(239))
    frac = pi - 3 * one
    return bytes((frac >> (bits - 8 * (i + 1))) & 0xFF for i in range(n))


def mix4(a, b, c, d):
    a = (a + d) & M; d = (d + a) & M; a ^= a >> 7
    b = (b + a) & M; a = (a + b) & M; b ^= (b << 13) & M
    c = (c + b) & M; b = (b + c) & M; c ^= c >> 17
    d = (d + c) & M; c = (c + d) & M; d ^= (d << 9) & M
    a = (a + d) & M; d = (d + a) & M; a ^= a >> 3
    b = (b + a) & M; a = (a + b) & M; b ^= (b << 7) & M
    c = (c + b) & M; b = (b + c) & M; c ^= d >> 15
    d = (d + c) & M; c = (c + d) & M; d ^= (d << 11) & M
    return a, b, c, d


def wide_schedule(k):
    words = []
    for C in (0x55555555, 0xAAAAAAAA, 0x33333333, 0xCCCCCCCC):
        a, b, c, d, e, f, g, h = k[0], C, k[1], C, k[2], C, k[3], C
        for _ in range(8):
            a ^= (b << 11) & M; d = (d + a) & M; b = (b + c) & M
            b ^= c >> 2; e = (e + b) & M; c = (c + d) & M
            c ^= (d << 8) & M; f = (f + c) & M; d = (d + e) & M
            d ^= e >> 16; g = (g + d) & M; e = (e + f) & M
            e ^= (f << 10) & M; h = (h + e) & M; f = (f + g) & M
            f ^= g >> 4; a = (a + f) & M; g = (g + h) & M
            g ^= (h << 8) & M; b = (b + g) & M; h = (h + a) & M
            h ^= a >> 9; c = (c + h) & M; a = (a + b) & M
        words += [a, b, c, d, e, f, g, h]
    return [(words[2 * i], words[2 * i + 1]) for i in range(16)]


def wide_encrypt(pairs, rounds, block):
    x = [int.from_bytes(block[4 * i:4 * i + 4], "little") for i in range(4)]
    for k0, k1 in pairs[:rounds]:
        a, b, c, d = mix4(x[0], k0, x[1], k1)
        a, b, c, d = mix4(c, d, a, b)
        x = [x[2] ^ a ^ b, x[3] ^ c ^ d, x[0], x[1]]
    return b"".join(w.to_bytes(4, "little") for w in (x[2], x[3], x[0], x[1]))


def key_digest(text, n):
    buf = bytearray(pi_hex_bytes(256))
    s = bytearray(b"\x55" * 16)
    pos = count = 0

    def feed(x):
        nonlocal pos, count, s
        buf[pos] ^= x
        pos = (pos + 1) % 256
        s[count] ^= x
        count += 1
        if count == 8:
            w = [int.from_bytes(s[4 * i:4 * i + 4], "little") for i in range(4)]
            a, b, c, d = w[3], w[2], w[1], w[0]
            for _ in range(4):
                a, b, c, d = mix4(a, b, c, d)
            s = bytearray(b"".join(v.to_bytes(4, "little") for v in (a, b, c, d)))
            count = 0

    for x in text:
        feed(x)
    for x in (b"\x01" + b"\x00" * 7)[: 8 - count]:
        feed(x)
    pairs = wide_schedule([int.from_bytes(s[4 * i:4 * i + 4], "little") for i in range(4)])
    out = b"".join(wide_encrypt(pairs, 8, bytes(buf[16 * i:16 * i + 16])) for i in range(16))
    return out[:n]


def swap_halves(data):
    return b"".join(data[i:i + 4][::-1] for i in range(0, len(data), 4))


def scramble(password):
    key = key_digest(b"908qpxwe71mfzr", 16)
    whole = len(password) // 8 * 8
    rest = password[whole:]
    plain = password[:whole] + rest + b"\x00" * (7 - len(rest)) + bytes([len(rest)])
    cipher = subprocess.run(
        ["openssl", "enc", "-bf-ecb", "-provider", "legacy", "-provider", "default", "-nopad", "-K",
         key.hex()],
        input=swap_halves(plain), capture_output=True, check=True).stdout
    return swap_halves(cipher)


if __name__ == "__main__":
    print("key", key_digest(b"908qpxwe71mfzr", 16).hex().upper())
    for arg in sys.argv[1:]:
        print(arg, scramble(arg.encode()).hex().upper())
