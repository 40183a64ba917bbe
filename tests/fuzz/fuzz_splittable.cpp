// libFuzzer target: reading the table at the end of a split executable, as the rejoiner reads its own
// file (the last 11 bytes first, then the file records before them).
//
// Input: the end of an executable. A table that reads encodes back to the same bytes, and every
// name it yields is a plain file name that stays inside the destination folder.
#include "SplitSet.h"

#include <cstdlib>
#include <string>

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    try {
        const TSplitTable t = DecodeSplitTable(input);
        Require(!t.Files.empty() && t.Files.size() <= kSplitMaxFiles);
        Require(t.RunChoice >= 0 && size_t(t.RunChoice) <= t.Files.size());
        uint64_t sum = 0;
        for (const TSplitRecord& r : t.Files) {
            Require(!r.Name.empty() && r.Name.size() <= kSplitNameMax);
            Require(r.Name.find_first_of("\\/:") == std::string::npos && r.Name != "." && r.Name != "..");
            sum += r.Size;
        }
        Require(sum == t.UncompressedSize);
        // The records are read back as written, apart from the unused bytes after each name.
        Require(DecodeSplitTable(EncodeSplitTable(t)) == t);
    } catch (const ESplitError&) {
    }
    return 0;
}
