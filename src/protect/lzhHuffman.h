// The adaptive Huffman model and the position prefix table shared by the LZH encoder and decoder.
// Internal to the codec (lzh.cpp, lzhDecode.cpp).
#pragma once

#include <array>
#include <cstdint>

namespace LzhDetail {

// Fixed parameters of the stream.
inline constexpr unsigned kRingSize = 4096;                        // N: positions are 12-bit
inline constexpr unsigned kMaxMatch = 60;                          // F: longest match, the look-ahead
inline constexpr unsigned kThreshold = 2;                          // a match must be longer than this
inline constexpr unsigned kSymbols = 256 - kThreshold + kMaxMatch; // literals + lengths 3..60 = 314
inline constexpr unsigned kNodes = 2 * kSymbols - 1;               // T = 627
inline constexpr unsigned kRoot = kNodes - 1;                      // 626
inline constexpr unsigned kMaxFreq = 0x8000;                       // root count that forces a rebuild
inline constexpr unsigned kRingStart = kRingSize - kMaxMatch;      // 4036: first write position

// The adaptive Huffman tree, kept as an array of nodes sorted by count (Gallager's sibling
// property). Node places 0..626:
//   freq[p]   the count of the node at place p; freq[627] is a 0xFFFF sentinel that ends the
//             searches for a place to move to.
//   son[p]    for an inner node the place of its first child (the second child is son[p] + 1);
//             for a leaf kNodes + symbol.
//   prnt[p]   the place of the parent of the node at place p (0 for the root); prnt[kNodes + s]
//             is the place of the leaf of symbol s.
// The two children of an inner node always sit at an even place and the odd place after it: the
// start places are even when the tree is built and rebuilt, and exchanges move whole entries, so
// the parity of a place is the code bit that leads to it (0 the first child, 1 the second).
struct THuffman {
    std::array<std::uint16_t, kNodes + 1> freq;
    std::array<std::uint16_t, kNodes + kSymbols> prnt;
    std::array<std::uint16_t, kNodes> son;

    void Start() {
        for (unsigned i = 0; i < kSymbols; ++i) {
            freq[i] = 1;
            son[i] = static_cast<std::uint16_t>(i + kNodes);
            prnt[i + kNodes] = static_cast<std::uint16_t>(i);
        }
        // Inner node kSymbols + k joins the nodes at places 2k and 2k + 1.
        for (unsigned i = 0, j = kSymbols; j <= kRoot; i += 2, ++j) {
            freq[j] = static_cast<std::uint16_t>(freq[i] + freq[i + 1]);
            son[j] = static_cast<std::uint16_t>(i);
            prnt[i] = prnt[i + 1] = static_cast<std::uint16_t>(j);
        }
        freq[kNodes] = 0xFFFF;
        prnt[kRoot] = 0;
    }

    // Rebuilds the tree with halved counts when the root count reaches kMaxFreq.
    void Rebuild() {
        // Gather the leaves at the front in their present order, counts halved rounding up.
        unsigned j = 0;
        for (unsigned i = 0; i < kNodes; ++i) {
            if (son[i] >= kNodes) {
                freq[j] = static_cast<std::uint16_t>((freq[i] + 1u) / 2u);
                son[j] = son[i];
                ++j;
            }
        }
        // Join places 2k and 2k + 1 into a node that goes right after the last node whose count is
        // not greater than its own; the nodes behind it move up one place. The children always
        // stay in front of the insertion point, since their counts are not greater than the sum.
        for (unsigned i = 0, n = kSymbols; n < kNodes; i += 2, ++n) {
            const unsigned f = freq[i] + freq[i + 1];
            unsigned k = n - 1;
            while (f < freq[k])
                --k;
            ++k;
            for (unsigned m = n; m > k; --m) {
                freq[m] = freq[m - 1];
                son[m] = son[m - 1];
            }
            freq[k] = static_cast<std::uint16_t>(f);
            son[k] = static_cast<std::uint16_t>(i);
        }
        // Parents again from the children.
        for (unsigned i = 0; i < kNodes; ++i) {
            const unsigned k = son[i];
            if (k >= kNodes) {
                prnt[k] = static_cast<std::uint16_t>(i);
            } else {
                prnt[k] = prnt[k + 1] = static_cast<std::uint16_t>(i);
            }
        }
    }

    // The code of symbol s, right-aligned in `code` (first bit at the root, so the most significant
    // one); returns its length. The walk goes from the leaf up, so the bit at depth d from the
    // bottom lands at bit d. Codes are longer than 16 bits for skewed counts, but the sibling
    // property bounds them: a node d levels above a leaf weighs at least the (d + 2)-th Fibonacci
    // number, and the root never exceeds 0x8000, so no code reaches 24 bits.
    unsigned Code(unsigned s, std::uint64_t& code) const {
        code = 0;
        unsigned depth = 0;
        for (unsigned k = prnt[s + kNodes]; k != kRoot; k = prnt[k]) {
            code |= std::uint64_t(k & 1u) << depth;
            ++depth;
        }
        return depth;
    }

    // Counts symbol s once more: raises the counts on the path from its leaf to the root, moving a
    // raised node behind the last node whose count is still smaller so the order stays sorted.
    void Update(unsigned s) {
        if (freq[kRoot] == kMaxFreq) Rebuild();
        unsigned c = prnt[s + kNodes];
        do {
            const unsigned k = ++freq[c];
            unsigned l = c + 1;
            if (k > freq[l]) {
                while (k > freq[++l]) {
                }
                --l;
                // Exchange the nodes at places c and l (counts and subtrees); the pair starts in
                // the parents' son entries stay where they are.
                freq[c] = freq[l];
                freq[l] = static_cast<std::uint16_t>(k);
                const unsigned i = son[c];
                prnt[i] = static_cast<std::uint16_t>(l);
                if (i < kNodes) prnt[i + 1] = static_cast<std::uint16_t>(l);
                const unsigned j = son[l];
                son[l] = static_cast<std::uint16_t>(i);
                prnt[j] = static_cast<std::uint16_t>(c);
                if (j < kNodes) prnt[j + 1] = static_cast<std::uint16_t>(c);
                son[c] = static_cast<std::uint16_t>(j);
                c = l;
            }
            c = prnt[c];
        } while (c != 0);
    }
};

// The position prefix code: the upper six bits of a 12-bit position code go through a static
// prefix code of 3 to 8 bits, the lower six bits follow as they are. The lengths rise with the
// entry index (3 for entry 0, 4 for 1-3, 5 for 4-11, 6 for 12-23, 7 for 24-47, 8 for 48-63) and the
// codes are the canonical ones for these lengths: each code is the previous one plus one, shifted
// left by the growth in length. Codes are kept left-aligned in a byte. The decoder reads one byte
// and looks up, for every byte value, the entry whose code it starts with and that code's length.
struct TPositionCode {
    std::array<std::uint8_t, 64> len{};
    std::array<std::uint8_t, 64> code{};
    std::array<std::uint8_t, 256> entryOf{};
    std::array<std::uint8_t, 256> lenOf{};
};

constexpr TPositionCode MakePositionCode() {
    TPositionCode t;
    for (unsigned i = 0; i < 64; ++i) {
        t.len[i] = i == 0 ? 3 : i < 4 ? 4 : i < 12 ? 5 : i < 24 ? 6 : i < 48 ? 7 : 8;
    }
    unsigned c = 0;
    for (unsigned i = 0; i < 64; ++i) {
        if (i > 0) c = (c + 1) << (t.len[i] - t.len[i - 1]);
        t.code[i] = static_cast<std::uint8_t>(c << (8 - t.len[i]));
        for (unsigned b = 0; b < (1u << (8 - t.len[i])); ++b) {
            t.entryOf[t.code[i] + b] = static_cast<std::uint8_t>(i);
            t.lenOf[t.code[i] + b] = t.len[i];
        }
    }
    return t;
}

inline constexpr TPositionCode kPositionCode = MakePositionCode();
// The lengths fill the code space exactly: the last code is all ones.
static_assert(kPositionCode.code[63] == 0xFF && kPositionCode.len[63] == 8);
static_assert(kPositionCode.lenOf[0xFF] == 8 && kPositionCode.entryOf[0x00] == 0 &&
              kPositionCode.lenOf[0x1F] == 3);

} // namespace LzhDetail
