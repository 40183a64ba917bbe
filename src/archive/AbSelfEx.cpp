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
    const uint64_t footerPos = AbFindEndRecord(zip);
    std::string record(size_t(std::min<uint64_t>(zip.Size() - footerPos, 22 + 0xFFFF)), '\0');
    zip.Seek(int64_t(footerPos), 0);
    zip.ReadBuffer(record.data(), record.size());
    TAbZipDirectoryFileFooter footer;
    footer.Decode(reinterpret_cast<const unsigned char*>(record.data()), record.size());
    if (footer.DiskNumber != 0) throw EAbZipNoSpannedSelfExtract();
    if (uint64_t(footer.DirectoryOffset) + footer.DirectorySize > footerPos) throw EAbZipInvalid();

    const uint64_t stubLen = stub.Size();
    if (stubLen + zip.Size() > 0xFFFFFFFFull) throw EAbZipTooLarge();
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
        // The header is copied as it is (its name in whatever encoding it has), the offset raised.
        std::string bytes(dir, pos, len);
        pos += len;
        std::string offset;
        AbPutU32(offset, h.RelativeOffset + uint32_t(stubLen));
        bytes.replace(42, 4, offset);
        out += bytes;
    }
    output.Write(out.data(), out.size());
    footer.DirectoryOffset += uint32_t(stubLen);
    std::string end = footer.Encode();
    output.Write(end.data(), end.size());
}
