// The ZSoft PCX picture decoder of our picture layer (Qt has none).
//
// The file: a 128-byte header (manufacturer 10, version, encoding 1 = run length, bits per pixel and
// plane, the window xmin..xmax, ymin..ymax as 16-bit little-endian numbers, resolution, a 16-colour
// palette of 48 bytes, planes, bytes per line and plane), then the scan lines, each plane of a line
// after the other, run-length coded: a byte with its two top bits set repeats the next byte (its low
// six bits) times, any other byte stands for itself. 256-colour pictures end with the byte 12 and a
// palette of 768 bytes.
//
// Supported: 1 bit x 1 plane (black and white), 1 bit x 2..4 planes and 2 or 4 bits x 1 plane
// (header palette), 8 bits x 1 plane (end palette, grey without one), 8 bits x 3 or 4 planes
// (true colour). Hostile input is refused, never trusted: a run that reaches past the picture, data
// that ends early, a picture of more than kPcxMaxPixels pixels or one that its data could not fill
// (a run codes at most 63 bytes in two) are errors before any large allocation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class TPcxResult { Ok, NotPcx, Unsupported, Damaged, TooLarge, Cancelled };

inline constexpr uint64_t kPcxMaxPixels = 64ull * 1024 * 1024;

struct TPcxInfo {
    int Width = 0, Height = 0;
    int BitsPerPixel = 0; // per plane
    int Planes = 0;
    int Colors = 0; // 0: true colour
};

struct TPcxImage {
    TPcxInfo Info;
    std::vector<uint32_t> Pixels; // 0xFFRRGGBB, row after row
};

// Reads the header only (enough for the picture information).
TPcxResult PcxInfo(const unsigned char* data, size_t size, TPcxInfo& info);
// Decodes the whole picture. `progress` (may be empty) gets the percentage done after each line and
// stops the decode by returning false.
TPcxResult PcxDecode(const unsigned char* data, size_t size, TPcxImage& image,
                     const std::function<bool(int percent)>& progress = {});
