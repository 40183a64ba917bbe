// The PCX decoder: header checks, run-length expansion, and the plane layouts to 32-bit pixels.
#include "PcxDecode.h"

#include <algorithm>

namespace {

// The header length; the run-length data starts at this offset.
constexpr size_t kHeader = 128;

unsigned Word(const unsigned char* p) {
    return static_cast<unsigned>(p[0]) | static_cast<unsigned>(p[1]) << 8;
}

uint32_t Rgb(const unsigned char* p) {
    return 0xFF000000u | static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
}

struct TLayout {
    TPcxInfo info;
    unsigned bytesPerLine = 0;
};

TPcxResult ReadHeader(const unsigned char* d, size_t size, TLayout& out) {
    // Byte 0 must be the manufacturer 10 and byte 2, the encoding, 0 or 1. Anything shorter than a
    // header is not PCX.
    if (size < kHeader || d[0] != 10 || d[2] > 1) return TPcxResult::NotPcx;
    // The window is inclusive at both ends: xmin 0 and xmax 639 give a width of 640.
    const unsigned xmin = Word(d + 4), ymin = Word(d + 6), xmax = Word(d + 8), ymax = Word(d + 10);
    if (xmax < xmin || ymax < ymin) return TPcxResult::Damaged;
    TPcxInfo& i = out.info;
    i.Width = static_cast<int>(xmax - xmin + 1);
    i.Height = static_cast<int>(ymax - ymin + 1);
    i.BitsPerPixel = d[3];
    i.Planes = d[65];
    out.bytesPerLine = Word(d + 66);
    const int bpp = i.BitsPerPixel, planes = i.Planes;
    const bool known = (bpp == 1 && planes >= 1 && planes <= 4) || ((bpp == 2 || bpp == 4) && planes == 1) ||
                       (bpp == 8 && (planes == 1 || planes == 3 || planes == 4));
    if (!known) return TPcxResult::Unsupported;
    // 8 bits in 3 or 4 planes is true colour (0). Any other layout has 2^(bits x planes) colours:
    // 1 bit in 4 planes gives 16, 8 bits in 1 plane gives 256.
    i.Colors = bpp == 8 && planes >= 3 ? 0 : 1 << (bpp * planes);
    // The 64-bit product cannot overflow, since each side is at most 65536.
    if (static_cast<uint64_t>(i.Width) * static_cast<uint64_t>(i.Height) > kPcxMaxPixels)
        return TPcxResult::TooLarge;
    // Each plane's line must hold width x bits: 640 pixels at 1 bit need at least 80 bytes per
    // line.
    if (out.bytesPerLine == 0 ||
        out.bytesPerLine * 8ull < static_cast<uint64_t>(i.Width) * static_cast<uint64_t>(bpp))
        return TPcxResult::Damaged;
    return TPcxResult::Ok;
}

// The palette of 16 colours in the header; black and white for one bit and plane.
std::vector<uint32_t> HeaderPalette(const unsigned char* d, const TPcxInfo& i) {
    std::vector<uint32_t> pal(16);
    for (size_t k = 0; k < 16; ++k)
        pal[k] = Rgb(d + 16 + 3 * k);
    // A one-bit, one-plane picture ignores the header palette.
    if (i.BitsPerPixel == 1 && i.Planes == 1) pal = {0xFF000000u, 0xFFFFFFFFu};
    return pal;
}

std::vector<uint32_t> EndPalette(const unsigned char* d, size_t size) {
    std::vector<uint32_t> pal(256);
    // The end palette counts only when the byte 12 sits exactly 769 bytes before the end and the
    // file holds a header besides. Otherwise index k becomes grey k,k,k, so 0x80 gives 0xFF808080.
    const bool has = size >= kHeader + 769 && d[size - 769] == 12;
    for (size_t k = 0; k < 256; ++k)
        pal[k] = has ? Rgb(d + size - 768 + 3 * k) : 0xFF000000u | static_cast<uint32_t>(k * 0x010101u);
    return pal;
}

} // namespace

TPcxResult PcxInfo(const unsigned char* data, size_t size, TPcxInfo& info) {
    TLayout l;
    const TPcxResult r = ReadHeader(data, size, l);
    if (r == TPcxResult::Ok) info = l.info;
    return r;
}

TPcxResult PcxDecode(const unsigned char* data, size_t size, TPcxImage& image,
                     const std::function<bool(int)>& progress) {
    TLayout l;
    if (TPcxResult r = ReadHeader(data, size, l); r != TPcxResult::Ok) return r;
    const TPcxInfo& info = l.info;
    const auto w = static_cast<size_t>(info.Width), h = static_cast<size_t>(info.Height);
    // One scan line holds every plane, each bytesPerLine long. Example: bytesPerLine 80 with 4
    // planes gives 320.
    const size_t line = static_cast<size_t>(l.bytesPerLine) * static_cast<size_t>(info.Planes);
    // Two bytes of run code make at most 63 bytes of picture: a file too short for its size is refused
    // before the picture is allocated.
    if (static_cast<uint64_t>(line) * h > (static_cast<uint64_t>(size - kHeader) + 1) / 2 * 63)
        return TPcxResult::Damaged;
    const std::vector<uint32_t> pal =
        info.BitsPerPixel == 8 && info.Planes == 1 ? EndPalette(data, size) : HeaderPalette(data, info);
    image.Info = info;
    // Every pixel starts as opaque black, so a decode that stops early leaves black rows.
    image.Pixels.assign(w * h, 0xFF000000u);
    std::vector<unsigned char> scan(line);
    size_t in = kHeader;
    size_t carry = 0; // bytes of a run left over for the next line
    unsigned char carryByte = 0;
    // Runs may cross line ends; carry and carryByte take the leftover into the next line.
    for (size_t y = 0; y < h; ++y) {
        for (size_t out = 0; out < line;) {
            if (carry == 0) {
                if (in >= size) return TPcxResult::Damaged;
                unsigned char b = data[in++];
                carry = 1;
                // Two top bits set: the low six bits are the count of the next byte. For example
                // 0xC3 0x55 gives three bytes 0x55. A count of 0 (0xC0) gives nothing, and the
                // loop reads on.
                if ((b & 0xC0) == 0xC0) {
                    if (in >= size) return TPcxResult::Damaged;
                    carry = b & 0x3F;
                    b = data[in++];
                }
                carryByte = b;
            }
            const size_t take = std::min(carry, line - out);
            std::fill_n(scan.begin() + static_cast<std::ptrdiff_t>(out), take, carryByte);
            out += take;
            carry -= take;
        }
        uint32_t* row = image.Pixels.data() + y * w;
        const size_t bpl = l.bytesPerLine;
        // Red, green and blue planes lie at offsets 0, bpl and 2 x bpl. A fourth plane is expanded
        // but not used.
        if (info.BitsPerPixel == 8 && info.Planes >= 3) {
            for (size_t x = 0; x < w; ++x)
                row[x] = 0xFF000000u | static_cast<uint32_t>(scan[x]) << 16 |
                         static_cast<uint32_t>(scan[bpl + x]) << 8 | scan[2 * bpl + x];
        } else if (info.Planes == 1) {
            const int bpp = info.BitsPerPixel;
            for (size_t x = 0; x < w; ++x) {
                const size_t bit = x * static_cast<size_t>(bpp);
                // Pixels are packed from the top bit down. With 2 bits, x = 5 is bit 10: byte 1,
                // shift 8 - 2 - 2 = 4, mask 3.
                const unsigned v = (scan[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                row[x] = pal[v];
            }
        } else { // one bit in each of 2..4 planes
            for (size_t x = 0; x < w; ++x) {
                unsigned v = 0;
                for (int p = 0; p < info.Planes; ++p)
                    v |= ((scan[static_cast<size_t>(p) * bpl + x / 8] >> (7 - x % 8)) & 1u) << p;
                row[x] = pal[v];
            }
        }
        if (progress && !progress(static_cast<int>((y + 1) * 100 / h))) return TPcxResult::Cancelled;
    }
    // A run that reaches past the last line overflows the picture.
    if (carry > 0) return TPcxResult::Damaged;
    return TPcxResult::Ok;
}
