// The LZH codec: LZHUF encoder and decoder over byte callbacks.
//
// Stream format (no header, no length, no check value):
//   The stream is a sequence of codes, packed most significant bit first; the last byte is filled
//   with zero bits. Each step starts with one symbol of the adaptive Huffman code (lzhHuffman.h):
//     0..255    a literal byte;
//     256..313  a match of (symbol - 253) = 3..60 bytes, followed by its position code p, 12 bits:
//               the upper six through the position prefix code, then the lower six as they are.
//               The match copies, byte by byte, from ring position (write position - p - 1) mod
//               4096, so a match may overlap the bytes it produces.
//   Both sides start with the ring's positions 0..4035 holding blanks (0x20) and the write position
//   at 4036, and update the Huffman model after every symbol.
//
// The encoder finds matches with one binary search tree per first byte over the strings that start
// at each ring position (lson/rson/dad, "empty" = 4096; the tree roots are rson[4097 + byte]).
// Inserting a string walks down its tree comparing all 60 bytes against each node on the way; the
// longest match seen on that path wins, on equal length the one with the smaller position code
// (the nearer one); a full 60-byte match takes the old node's place in the tree, so that a tree
// never holds two equal strings. Every choice here (the comparison running past the end of input
// over whatever the ring holds, the ring's unwritten bytes and its 59-byte mirror starting at 0,
// the in-order predecessor taking a removed node's place) decides which of several equal matches
// is coded, and so the exact bits of the stream.
#include "lzh.h"

#include "lzhHuffman.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

using namespace LzhDetail;

namespace {

constexpr unsigned kRingMask = kRingSize - 1;
constexpr unsigned kEmpty = kRingSize; // "no node" in the tree link tables
constexpr unsigned kBlank = 0x20;

template <class T> std::unique_ptr<T> AllocateTables() {
    try {
        return std::make_unique<T>();
    } catch (const std::bad_alloc&) {
        throw ElzhException(kLzhNoMemory);
    }
}

void WriteOne(const TLzhWriteByte& writeByte, unsigned value) {
    const unsigned char b = static_cast<unsigned char>(value);
    std::size_t written = 0;
    writeByte(&b, 1, written);
    if (written < 1) throw ElzhException(kLzhWriteFailed);
}

std::uint64_t LoadBigEndian(const std::uint8_t* at) {
    std::uint64_t v;
    std::memcpy(&v, at, 8);
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
    return v;
}

// The string being inserted, read once: its bytes 1..56 as seven big-endian words, so that one
// word comparison with a node's string tells both where they part and which one is greater.
struct TKey {
    static constexpr unsigned kWords = (kMaxMatch - 1) / 8;
    std::uint64_t word[kWords];
    const std::uint8_t* bytes;

    explicit TKey(const std::uint8_t* key) : bytes(key) {
        for (unsigned w = 0; w < kWords; ++w)
            word[w] = LoadBigEndian(key + 1 + 8 * w);
    }

    // The number of leading bytes (1..60) the key has in common with `node` (the first byte is
    // known to be equal: both sit in the tree of that byte); `cmp` gets the sign of key - node at
    // the first difference, 0 when all 60 are equal. (Starting past the prefix the key is known to
    // share with the nearest smaller and greater nodes passed on the way down was measured: the
    // extra dependency costs more than the words it skips.)
    unsigned Common(const std::uint8_t* node, int& cmp) const {
        for (unsigned w = 0; w < kWords; ++w) {
            const std::uint64_t n = LoadBigEndian(node + 1 + 8 * w);
            if (n != word[w]) {
                cmp = word[w] > n ? 1 : -1;
                return 1 + 8 * w + static_cast<unsigned>(std::countl_zero(n ^ word[w])) / 8;
            }
        }
        unsigned i = 1 + 8 * kWords;
        while (i < kMaxMatch && bytes[i] == node[i])
            ++i;
        cmp = i < kMaxMatch ? int(bytes[i]) - int(node[i]) : 0;
        return i;
    }
};

struct TEncoder {
    THuffman huff;
    // The ring and, past its end, a mirror of its first 59 bytes so that a 60-byte comparison
    // starting anywhere needs no wrap.
    std::array<std::uint8_t, kRingSize + kMaxMatch - 1> text;
    std::array<std::uint16_t, kRingSize + 1> lson;
    std::array<std::uint16_t, kRingSize + 1> dad;
    std::array<std::uint16_t, kRingSize + 257> rson;
    unsigned matchLength = 0;
    unsigned matchPosition = 0; // the position code of the match: distance back minus one

    // Output bits not yet written, right-aligned in acc.
    std::uint64_t acc = 0;
    unsigned pending = 0;

    void Init() {
        huff.Start();
        text.fill(0);
        std::memset(text.data(), kBlank, kRingStart);
        lson.fill(kEmpty);
        dad.fill(kEmpty);
        rson.fill(kEmpty);
    }

    void InsertNode(unsigned r) {
        const TKey key(&text[r]);
        unsigned p = kRingSize + 1 + key.bytes[0];
        int cmp = 1;
        rson[r] = lson[r] = kEmpty;
        // The best match so far in locals: the tables are bytes, which the compiler must assume
        // may alias the members.
        unsigned bestLength = 0, bestPosition = matchPosition;
        for (;;) {
            if (cmp >= 0) {
                if (rson[p] == kEmpty) {
                    rson[p] = static_cast<std::uint16_t>(r);
                    dad[r] = static_cast<std::uint16_t>(p);
                    matchLength = bestLength;
                    matchPosition = bestPosition;
                    return;
                }
                p = rson[p];
            } else {
                if (lson[p] == kEmpty) {
                    lson[p] = static_cast<std::uint16_t>(r);
                    dad[r] = static_cast<std::uint16_t>(p);
                    matchLength = bestLength;
                    matchPosition = bestPosition;
                    return;
                }
                p = lson[p];
            }
            const unsigned i = key.Common(&text[p], cmp);
            if (i > kThreshold) {
                const unsigned position = ((r - p) & kRingMask) - 1;
                if (i > bestLength) {
                    bestPosition = position;
                    bestLength = i;
                    if (i >= kMaxMatch) break;
                } else if (i == bestLength && position < bestPosition) {
                    bestPosition = position;
                }
            }
        }
        matchLength = bestLength;
        matchPosition = bestPosition;
        // A full match: the new string takes the old node's place.
        dad[r] = dad[p];
        lson[r] = lson[p];
        rson[r] = rson[p];
        dad[lson[p]] = static_cast<std::uint16_t>(r);
        dad[rson[p]] = static_cast<std::uint16_t>(r);
        if (rson[dad[p]] == p) {
            rson[dad[p]] = static_cast<std::uint16_t>(r);
        } else {
            lson[dad[p]] = static_cast<std::uint16_t>(r);
        }
        dad[p] = kEmpty;
    }

    void DeleteNode(unsigned p) {
        if (dad[p] == kEmpty) return;
        unsigned q;
        if (rson[p] == kEmpty) {
            q = lson[p];
        } else if (lson[p] == kEmpty) {
            q = rson[p];
        } else {
            // Two children: the in-order predecessor (rightmost node of the left subtree) moves
            // into p's place.
            q = lson[p];
            if (rson[q] != kEmpty) {
                do {
                    q = rson[q];
                } while (rson[q] != kEmpty);
                rson[dad[q]] = lson[q];
                dad[lson[q]] = dad[q];
                lson[q] = lson[p];
                dad[lson[p]] = static_cast<std::uint16_t>(q);
            }
            rson[q] = rson[p];
            dad[rson[p]] = static_cast<std::uint16_t>(q);
        }
        dad[q] = dad[p];
        if (rson[dad[p]] == p) {
            rson[dad[p]] = static_cast<std::uint16_t>(q);
        } else {
            lson[dad[p]] = static_cast<std::uint16_t>(q);
        }
        dad[p] = kEmpty;
    }

    // Appends the low n bits of bits (n <= 32), writing every full byte at once.
    void PutBits(const TLzhWriteByte& writeByte, unsigned n, std::uint32_t bits) {
        acc = (acc << n) | bits;
        pending += n;
        while (pending >= 8) {
            pending -= 8;
            WriteOne(writeByte, static_cast<unsigned>(acc >> pending));
        }
    }

    void FlushBits(const TLzhWriteByte& writeByte) {
        if (pending > 0) WriteOne(writeByte, static_cast<unsigned>(acc << (8 - pending)));
        pending = 0;
    }

    void EncodeSymbol(const TLzhWriteByte& writeByte, unsigned s) {
        std::uint64_t code = 0;
        const unsigned len = huff.Code(s, code);
        if (len > 32) PutBits(writeByte, len - 32, static_cast<std::uint32_t>(code >> 32));
        PutBits(writeByte, len > 32 ? 32 : len, static_cast<std::uint32_t>(code));
        huff.Update(s);
    }

    void EncodePosition(const TLzhWriteByte& writeByte, unsigned position) {
        const unsigned upper = position >> 6;
        const unsigned len = kPositionCode.len[upper];
        PutBits(writeByte, len, kPositionCode.code[upper] >> (8 - len));
        PutBits(writeByte, 6, position & 0x3F);
    }
};

struct TDecoder {
    THuffman huff;
    std::array<std::uint8_t, kRingSize> text;

    // Input bits not yet used, right-aligned in acc; once the input is exhausted, zero bytes.
    std::uint32_t acc = 0;
    unsigned avail = 0;
    bool exhausted = false;

    unsigned NextByte(const TLzhReadByte& readByte) {
        if (exhausted) return 0;
        unsigned char b = 0;
        std::size_t got = 0;
        readByte(&b, 1, got);
        if (got == 0) {
            exhausted = true;
            return 0;
        }
        return b;
    }

    unsigned GetBit(const TLzhReadByte& readByte) {
        if (avail == 0) {
            acc = NextByte(readByte);
            avail = 8;
        }
        --avail;
        return (acc >> avail) & 1u;
    }

    // n <= 8 bits.
    unsigned GetBits(const TLzhReadByte& readByte, unsigned n) {
        while (avail < n) {
            acc = (acc << 8) | NextByte(readByte);
            avail += 8;
        }
        avail -= n;
        return (acc >> avail) & ((1u << n) - 1u);
    }

    unsigned DecodeSymbol(const TLzhReadByte& readByte) {
        unsigned c = huff.son[kRoot];
        while (c < kNodes)
            c = huff.son[c + GetBit(readByte)];
        c -= kNodes;
        huff.Update(c);
        return c;
    }

    // Eight bits name the prefix code's entry (the upper six bits of the position) and the code's
    // length; the lower six bits are the ones after the prefix code.
    unsigned DecodePosition(const TLzhReadByte& readByte) {
        const unsigned first = GetBits(readByte, 8);
        const unsigned len = kPositionCode.lenOf[first];
        const unsigned rest = GetBits(readByte, len - 2);
        return (unsigned(kPositionCode.entryOf[first]) << 6) | (((first << (len - 2)) | rest) & 0x3Fu);
    }
};

} // namespace

std::size_t LzhEncode(const TLzhReadByte& readByte, const TLzhWriteByte& writeByte) {
    std::unique_ptr<TEncoder> e = AllocateTables<TEncoder>();
    e->Init();

    bool exhausted = false;
    auto readOne = [&](unsigned& c) {
        if (exhausted) return false;
        unsigned char b = 0;
        std::size_t got = 0;
        readByte(&b, 1, got);
        if (got == 0) {
            exhausted = true;
            return false;
        }
        c = b;
        return true;
    };

    // s: the oldest ring position, overwritten by the next input byte; r: the current position.
    // The look-ahead r .. r + len - 1 holds the bytes still to be coded.
    unsigned s = 0;
    unsigned r = kRingStart;
    unsigned len = 0;
    unsigned c = 0;
    while (len < kMaxMatch && readOne(c))
        e->text[r + len++] = static_cast<std::uint8_t>(c);
    std::size_t count = len;
    if (len == 0) return 0;

    for (unsigned i = 1; i <= kMaxMatch; ++i)
        e->InsertNode(r - i);
    e->InsertNode(r);
    while (len > 0) {
        if (e->matchLength > len) e->matchLength = len;
        if (e->matchLength <= kThreshold) {
            e->matchLength = 1;
            e->EncodeSymbol(writeByte, e->text[r]);
        } else {
            e->EncodeSymbol(writeByte, 255 - kThreshold + e->matchLength);
            e->EncodePosition(writeByte, e->matchPosition);
        }
        const unsigned consumed = e->matchLength;
        unsigned i = 0;
        for (; i < consumed && readOne(c); ++i) {
            e->DeleteNode(s);
            e->text[s] = static_cast<std::uint8_t>(c);
            if (s < kMaxMatch - 1) e->text[s + kRingSize] = static_cast<std::uint8_t>(c);
            s = (s + 1) & kRingMask;
            r = (r + 1) & kRingMask;
            e->InsertNode(r);
        }
        count += i;
        // Input exhausted: the look-ahead shrinks.
        for (; i < consumed; ++i) {
            e->DeleteNode(s);
            s = (s + 1) & kRingMask;
            r = (r + 1) & kRingMask;
            if (--len) e->InsertNode(r);
        }
    }
    e->FlushBits(writeByte);
    return count;
}

std::size_t LzhDecode(std::size_t count, const TLzhReadByte& readByte, const TLzhWriteByte& writeByte,
                      const bool* continueFlag) {
    std::unique_ptr<TDecoder> d = AllocateTables<TDecoder>();
    d->huff.Start();
    d->text.fill(0);
    std::memset(d->text.data(), kBlank, kRingStart);

    unsigned r = kRingStart;
    std::size_t written = 0;
    while (written < count) {
        if (continueFlag && !*continueFlag) break;
        const unsigned c = d->DecodeSymbol(readByte);
        if (c < 256) {
            WriteOne(writeByte, c);
            d->text[r] = static_cast<std::uint8_t>(c);
            r = (r + 1) & kRingMask;
            ++written;
        } else {
            const unsigned from = (r - d->DecodePosition(readByte) - 1) & kRingMask;
            const unsigned length = c - (255 - kThreshold);
            for (unsigned k = 0; k < length && written < count; ++k) {
                const std::uint8_t b = d->text[(from + k) & kRingMask];
                WriteOne(writeByte, b);
                d->text[r] = b;
                r = (r + 1) & kRingMask;
                ++written;
            }
        }
    }
    return written;
}
