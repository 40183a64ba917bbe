// libFuzzer target: the PCX decoder on any bytes. A decode either fails with a code or gives exactly
// width x height pixels within the pixel limit, and agrees with the header reading.
#include "PcxDecode.h"

#include <cstdint>
#include <cstdlib>

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TPcxInfo info;
    const TPcxResult head = PcxInfo(data, size, info);
    TPcxImage image;
    int calls = 0;
    const TPcxResult r = PcxDecode(data, size, image, [&](int percent) {
        Require(percent >= 0 && percent <= 100);
        return ++calls < 1000;
    });
    if (head != TPcxResult::Ok) Require(r == head);
    if (r == TPcxResult::Ok) {
        Require(head == TPcxResult::Ok);
        Require(image.Info.Width == info.Width && image.Info.Height == info.Height);
        const uint64_t pixels = static_cast<uint64_t>(info.Width) * static_cast<uint64_t>(info.Height);
        Require(pixels <= kPcxMaxPixels && image.Pixels.size() == pixels);
    }
    return 0;
}
