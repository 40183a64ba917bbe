// libFuzzer target: reading the file table at the end of the installer, with its check block.
//
// Input: the end of an installer. A table that reads holds plain file names whose records lie one
// after another and end at the total, names no more than three volumes, and encodes back to itself.
#include "FuzzRequire.h"
#include "InstallTable.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    try {
        const TInstallTable t = DecodeInstallTable(input);
        uint64_t next = t.Records.empty() ? t.Total : t.Records.front().Offset;
        for (const TInstallRecord& r : t.Records) {
            Require(!r.Name.empty() && r.Name.size() <= kInstallNameMax);
            Require(r.Name.find_first_of("\\/:") == std::string::npos && r.Name != "." && r.Name != "..");
            Require(r.Offset == next);
            next = uint64_t(r.Offset) + r.Size;
        }
        Require(next == t.Total && t.MainSize() <= t.Total);
        Require(t.VolumeCount() >= 1 && t.VolumeCount() <= kInstallMaxVolumes);
        Require(DecodeInstallTable(EncodeInstallTable(t)) == t);
    } catch (const EInstallError&) {
    }
    return 0;
}
