// libFuzzer target: opening an archive from memory, decoding every item (passwords, Inflate, CRC),
// and rewriting it after a rename. Every failure must be one of the engine's exceptions.
#include "AbArchive.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

// Decoded bytes are counted and dropped, so a lying item cannot exhaust memory.
struct TSink : TAbStream {
    uint64_t bytes = 0;
    size_t Read(void*, size_t) override { return 0; }
    void Write(const void*, size_t count) override { bytes += count; }
    uint64_t Seek(int64_t, int) override { return bytes; }
    uint64_t Size() override { return bytes; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TAbArchiveSettings settings;
    settings.Password = "pw";
    settings.PasswordRetries = 2;
    settings.OnNeedPassword = [](TAbObject*, std::string& pw) { pw = "pw2"; };
    try {
        TAbZipArchive archive(
            std::make_unique<TAbMemoryStream>(std::string(reinterpret_cast<const char*>(data), size)),
            &settings);
        for (int i = 0; i < archive.Count(); ++i) {
            TSink sink;
            try {
                archive.ExtractItemToStream(archive.ItemAt(i), sink);
            } catch (const EAbException&) {
            } catch (const EAbInOutError&) {
            }
            if (sink.bytes > archive.ItemAt(i)->UncompressedSize) __builtin_trap(); // a bomb got through
        }
        if (archive.Count() > 0) {
            archive.RenameItem(archive.ItemAt(0), "renamed.txt");
            archive.SaveChanges();
            TAbZipArchive again(
                std::make_unique<TAbMemoryStream>(static_cast<TAbMemoryStream&>(archive.Stream()).Bytes()),
                nullptr);
            if (again.Count() != archive.Count()) __builtin_trap(); // a save that lost items
        }
    } catch (const EAbException&) {
    } catch (const EAbInOutError&) {
    }
    return 0;
}
