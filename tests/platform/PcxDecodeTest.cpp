// The PCX decoder: every supported layout decodes pixel-exact, and hostile files are refused before
// they can take memory.
#include "PcxDecode.h"

#include "Workspace.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

// Reads the named file under the tools test data folder whole, in binary. A file that will not
// open is recorded as a test failure and gives an empty vector, so the decode that follows fails
// as well.
std::vector<unsigned char> Fixture(const std::string& name) {
    std::ifstream in(TestDataDir() + "/tools/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return {std::istreambuf_iterator<char>(in), {}};
}

// Packs an opaque colour with alpha in the top byte, so Rgb(1, 2, 3) is 0xFF010203.
uint32_t Rgb(unsigned r, unsigned g, unsigned b) {
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// The fixtures are 7 x 3 pixels; pixel (x, y) has colour index (x + 2y) % colours.
TEST(PcxDecode, EveryLayoutDecodesPixelExact) {
    // The palette shared by the 16- and 4-colour fixtures; index 3, for example, is Rgb(48, 207,
    // 24).
    auto pal16 = [](unsigned k) { return Rgb(k * 16, 255 - k * 16, k * 8); };
    struct Case {
        const char* file;
        int bpp, planes, colors;
        std::function<uint32_t(unsigned x, unsigned y)> pixel;
    } cases[] = {
        {"mono_1bit.pcx", 1, 1, 2,
         [](unsigned x, unsigned y) { return (x + 2 * y) % 2 ? Rgb(255, 255, 255) : Rgb(0, 0, 0); }},
        {"ega_4planes.pcx", 1, 4, 16, [&](unsigned x, unsigned y) { return pal16((x + 2 * y) % 16); }},
        {"cga_2bit.pcx", 2, 1, 4, [&](unsigned x, unsigned y) { return pal16((x + 2 * y) % 4); }},
        {"vga_8bit_palette.pcx", 8, 1, 256,
         [](unsigned x, unsigned y) {
             // On a 7 x 3 image k runs from 0 (pixel 0,0) to 10 (pixel 6,2), so every channel here
             // stays within 0..255 without wrapping.
             unsigned k = x + 2 * y;
             return Rgb(k, 255 - k, (k * 7) % 256);
         }},
        {"true_colour_3planes.pcx", 8, 3, 0, [](unsigned x, unsigned y) { return Rgb(x * 30, y * 80, 200); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<unsigned char> bytes = Fixture(c.file);
        TPcxImage img;
        std::vector<int> steps;
        // The progress callback records each percentage and returns true to keep decoding. For
        // these three-row images it must report exactly 33, 66 and 100.
        ASSERT_EQ(PcxDecode(bytes.data(), bytes.size(), img, [&](int p) { return steps.push_back(p), true; }),
                  TPcxResult::Ok);
        EXPECT_EQ(img.Info.Width, 7);
        EXPECT_EQ(img.Info.Height, 3);
        EXPECT_EQ(img.Info.BitsPerPixel, c.bpp);
        EXPECT_EQ(img.Info.Planes, c.planes);
        EXPECT_EQ(img.Info.Colors, c.colors);
        EXPECT_EQ(steps, (std::vector<int>{33, 66, 100}));
        for (unsigned y = 0; y < 3; ++y)
            for (unsigned x = 0; x < 7; ++x)
                ASSERT_EQ(img.Pixels[y * 7 + x], c.pixel(x, y)) << x << "," << y;
    }
}

// Each hostile fixture must give its specific result. Whatever the result, the image must never
// hold more pixels than a 7 x 3 picture.
TEST(PcxDecode, HostileFilesAreRefused) {
    struct Case {
        const char* file;
        TPcxResult result;
    } cases[] = {
        {"run_overflows.pcx", TPcxResult::Damaged},
        {"huge_declared.pcx", TPcxResult::TooLarge},
        {"huge_within_limit.pcx", TPcxResult::Damaged}, // refused before 256 MB are allocated
        {"truncated.pcx", TPcxResult::Damaged},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes = Fixture(c.file);
        TPcxImage img;
        EXPECT_EQ(PcxDecode(bytes.data(), bytes.size(), img), c.result) << c.file;
        // Even a refused file leaves at most 21 pixels behind, so a declared size never turns into
        // a large allocation.
        EXPECT_LE(img.Pixels.size(), 7u * 3u) << c.file;
    }
    std::vector<unsigned char> notPcx(200, 'x');
    TPcxImage img;
    EXPECT_EQ(PcxDecode(notPcx.data(), notPcx.size(), img), TPcxResult::NotPcx);
    std::vector<unsigned char> bytes = Fixture("vga_8bit_palette.pcx");
    // Offset 3 of a PCX header holds bits per pixel. A depth of 3 is one the decoder does not
    // handle, so it reports Unsupported rather than Damaged.
    bytes[3] = 3; // three bits per pixel
    EXPECT_EQ(PcxDecode(bytes.data(), bytes.size(), img), TPcxResult::Unsupported);
    bytes = Fixture("vga_8bit_palette.pcx");
    // A callback that returns false stops decoding with Cancelled.
    EXPECT_EQ(PcxDecode(bytes.data(), bytes.size(), img, [](int) { return false; }), TPcxResult::Cancelled);
}

} // namespace
