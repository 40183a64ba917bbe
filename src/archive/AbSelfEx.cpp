// Self-extracting archives: an executable stub followed by an archive whose offsets count the stub.
#include "AbArchive.h"

#include <cstring>

void BuildExtractorArchive(TAbStream& stub, TAbStream& zip, TAbStream& output) {
    // The stub must be an executable: "MZ" (Windows) or an ELF program.
    unsigned char head[4] = {0, 0, 0, 0};
    stub.Seek(0, 0);
    size_t got = stub.Read(head, 4);
    bool isExe = (got >= 2 && head[0] == 'M' && head[1] == 'Z') || (got == 4 && std::memcmp(head,
                                                                                            "\x7f"
                                                                                            "ELF",
                                                                                            4) == 0);
    if (!isExe) throw EAbZipInvalidStub();

    // The archive must begin with "PK" and have an end record; read it and its directory.
    zip.Seek(0, 0);
    got = zip.Read(head, 4);
    if (got < 2 || head[0] != 'P' || head[1] != 'K') throw EAbZipInvalid();
    if (got == 4 && AbGetU32(head) == Ab_ZipSpannedSetSignature) throw EAbZipNoSpannedSelfExtract();
    const uint64_t size = zip.Size();
    if (size < TAbZipDirectoryFileFooter::FixedSize) throw EAbZipInvalid();
    const uint64_t span = std::min<uint64_t>(size, 2048 + 32);
    std::string tail(size_t(span), '\0');
    zip.Seek(int64_t(size - span), 0);
    zip.ReadBuffer(tail.data(), tail.size());
    const unsigned char* t = reinterpret_cast<const unsigned char*>(tail.data());
    const uint64_t lowest = size > 2044 ? size - 2044 : 0;
    uint64_t footerPos = UINT64_MAX;
    for (uint64_t p = size - TAbZipDirectoryFileFooter::FixedSize + 1; p-- > lowest;) {
        if (AbGetU32(t + size_t(p - (size - span))) == Ab_ZipEndCentralDirectorySignature) {
            footerPos = p;
            break;
        }
    }
    if (footerPos == UINT64_MAX) throw EAbZipInvalid();
    TAbZipDirectoryFileFooter footer;
    size_t at = size_t(footerPos - (size - span));
    footer.Decode(t + at, tail.size() - at);
    if (footer.DiskNumber != 0) throw EAbZipNoSpannedSelfExtract();
    if (uint64_t(footer.DirectoryOffset) + footer.DirectorySize > footerPos) throw EAbZipInvalid();

    const uint64_t stubLen = stub.Size();
    if (stubLen + size > 0xFFFFFFFFull) throw EAbZipTooLarge();
    stub.Seek(0, 0);
    output.CopyFrom(stub, stubLen);
    zip.Seek(0, 0);
    output.CopyFrom(zip, footer.DirectoryOffset);

    std::string dir(footer.DirectorySize, '\0');
    zip.Seek(footer.DirectoryOffset, 0);
    zip.ReadBuffer(dir.data(), dir.size());
    const unsigned char* p = reinterpret_cast<const unsigned char*>(dir.data());
    size_t pos = 0;
    std::string out;
    for (unsigned i = 0; i < footer.TotalEntries; ++i) {
        TAbZipDirectoryFileHeader h;
        size_t len = h.Decode(p + pos, dir.size() - pos);
        if (len == 0) throw EAbZipInvalid();
        pos += len;
        h.RelativeOffset += uint32_t(stubLen);
        out += h.Encode();
    }
    output.Write(out.data(), out.size());
    footer.DirectoryOffset += uint32_t(stubLen);
    std::string end = footer.Encode();
    output.Write(end.data(), end.size());
}
