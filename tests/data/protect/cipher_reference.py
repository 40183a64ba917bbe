#!/usr/bin/env python3
"""An independent, deliberately plain model of the key digest, the wide block cipher and the byte
stream cipher, written step by step from their description (not from the C++). It prints the
tables that tests/protect/LbCipherTest.cpp pins:

    python3 tests/data/protect/cipher_reference.py
"""

from pi_words import pi_fraction_words

M32 = 0xFFFFFFFF


def mix4(a, b, c, d):
    a = (a + d) & M32; d = (d + a) & M32; a ^= a >> 7
    b = (b + a) & M32; a = (a + b) & M32; b ^= (b << 13) & M32
    c = (c + b) & M32; b = (b + c) & M32; c ^= c >> 17
    d = (d + c) & M32; c = (c + d) & M32; d ^= (d << 9) & M32
    a = (a + d) & M32; d = (d + a) & M32; a ^= a >> 3
    b = (b + a) & M32; a = (a + b) & M32; b ^= (b << 7) & M32
    c = (c + b) & M32; b = (b + c) & M32; c ^= d >> 15  # the shifted value is d
    d = (d + c) & M32; c = (c + d) & M32; d ^= (d << 11) & M32
    return a, b, c, d


def words_le(data):
    return [int.from_bytes(data[i:i + 4], "little") for i in range(0, len(data), 4)]


def bytes_le(words):
    return b"".join(w.to_bytes(4, "little") for w in words)


def wide_schedule(key16, rounds, encrypt):
    k = words_le(key16)
    sub = []
    for C in (0x55555555, 0xAAAAAAAA, 0x33333333, 0xCCCCCCCC):
        a, b, c, d, e, f, g, h = k[0], C, k[1], C, k[2], C, k[3], C
        for _ in range(8):
            a ^= (b << 11) & M32; d = (d + a) & M32; b = (b + c) & M32
            b ^= c >> 2;          e = (e + b) & M32; c = (c + d) & M32
            c ^= (d << 8) & M32;  f = (f + c) & M32; d = (d + e) & M32
            d ^= e >> 16;         g = (g + d) & M32; e = (e + f) & M32
            e ^= (f << 10) & M32; h = (h + e) & M32; f = (f + g) & M32
            f ^= g >> 4;          a = (a + f) & M32; g = (g + h) & M32
            g ^= (h << 8) & M32;  b = (b + g) & M32; h = (h + a) & M32
            h ^= a >> 9;          c = (c + h) & M32; a = (a + b) & M32
        sub += [a, b, c, d, e, f, g, h]
    rounds = max(4, min(16, rounds))
    pairs = [(sub[2 * i], sub[2 * i + 1]) for i in range(rounds)]
    return pairs if encrypt else pairs[::-1]


def wide_crypt(pairs, block16):
    x0, x1, x2, x3 = words_le(block16)
    for k0, k1 in pairs:
        a, b, c, d = mix4(x0, k0, x1, k1)
        a, b, c, d = mix4(c, d, a, b)
        t0 = x2 ^ a ^ b
        t1 = x3 ^ c ^ d
        x0, x1, x2, x3 = t0, t1, x0, x1
    return bytes_le([x2, x3, x0, x1])


def pi_buffer():
    return bytearray(b"".join(w.to_bytes(4, "big") for w in pi_fraction_words()[:64]))


def key_digest(text: bytes, n: int) -> bytes:
    assert 1 <= n <= 256
    buf = pi_buffer()
    S = [0x55555555] * 4
    pos = 0
    count = 0

    def feed(x):
        nonlocal pos, count, S
        buf[pos] ^= x
        pos = (pos + 1) % 256
        sb = bytearray(bytes_le(S))
        sb[count] ^= x
        S = words_le(bytes(sb))
        count += 1
        if count == 8:
            a, b, c, d = S[3], S[2], S[1], S[0]
            for _ in range(4):
                a, b, c, d = mix4(a, b, c, d)
            S = [a, b, c, d]
            count = 0

    for x in text:
        feed(x)
    padding = bytes([1, 0, 0, 0, 0, 0, 0, 0])
    for x in padding[: 8 - count]:
        feed(x)
    pairs = wide_schedule(bytes_le(S), 8, True)
    out = b"".join(wide_crypt(pairs, bytes(buf[i:i + 16])) for i in range(0, 256, 16))
    return out[:n]


def byte_stream(seed: int, n: int) -> bytes:
    X = seed
    out = bytearray()
    for _ in range(n):
        d = X ^ 0x075BD924
        if d >= 0x80000000:
            d -= 1 << 32
        q = int(d / 127773)  # truncating toward zero
        r = d - q * 127773
        t = 16807 * r - 2836 * q
        if t < 0:
            t += 0x7FFFFFFF
        X = (t & M32) ^ 0x075BD924
        out.append((X ^ (X >> 8) ^ (X >> 16) ^ (X >> 24)) & 0xFF)
    return bytes(out)


def main():
    long_text = bytes(range(256)) * 2 + b"Thistlebrook"
    print("# KeyDigest(text, 32)")
    for name, text in [("empty", b""), ("one byte", b"A"), ("eight bytes", b"PASSWORD"),
                       ("pass phrase", b"908qpxwe71mfzr"), ("long (524 bytes)", long_text)]:
        print(f"{name:18} {key_digest(text, 32).hex().upper()}")
    print("# KeyDigest(text, 256) of 'PASSWORD', bytes 240..255")
    print(key_digest(b"PASSWORD", 256)[240:].hex().upper())
    key = bytes(range(16))
    block = bytes(range(0x10, 0x20))
    print("# WideBlockCrypt(key 00..0F, block 10..1F, encrypt) for rounds 4, 8, 16, and clamped 0, 99")
    for r in (4, 8, 16, 0, 99):
        print(f"{r:3} {wide_crypt(wide_schedule(key, r, True), block).hex().upper()}")
    print("# ByteStream key bytes (seed, first 16 key bytes)")
    for seed in (0, 1, 0x075BD924, 0x875BD924, 0xFFFFFFFF, 0x12345678):
        print(f"{seed:08X} {byte_stream(seed, 16).hex().upper()}")
    ks = byte_stream(0x12345678, 100000)
    print("# ByteStream seed 12345678: key bytes 99984..99999")
    print(ks[99984:].hex().upper())


if __name__ == "__main__":
    main()
