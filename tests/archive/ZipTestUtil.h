// Shared helpers of the zip engine tests: running peers, building archives, reading items back.
#pragma once

#include "AbZipKit.h"
#include "RefusedPasswords.h"
#include "Workspace.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Runs a shell command (peers get standard input from /dev/null and a time limit); its exit code.
inline int RunCmd(const std::string& cmd) {
    int rc = std::system(("timeout 60 bash -c '" + cmd + "' </dev/null >/dev/null 2>&1").c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Bytes that compress well, and bytes that do not.
inline std::string TextBytes(size_t n, unsigned seed = 1) {
    std::string s;
    const char* words[] = {"thistle ", "brook ", "archive ", "zip ", "deflate ", "window\n", "drawer "};
    while (s.size() < n)
        s += words[((seed = seed * 1103515245u + 12345u) >> 16) % 7];
    s.resize(n);
    return s;
}
inline std::string RandomBytes(size_t n, unsigned seed = 7) {
    std::string s(n, '\0');
    for (char& c : s)
        c = char((seed = seed * 1103515245u + 12345u) >> 16);
    return s;
}

// An archive written byte by byte, for names as other tools store them: stored items whose names,
// flags and extra fields are taken as they are.
struct TRawItem {
    TRawItem(std::string n, uint16_t f = 0, std::string x = {}, std::string d = "x")
        : name(std::move(n)), flags(f), extra(std::move(x)), data(std::move(d)) {}
    std::string name; // the stored bytes
    uint16_t flags;
    std::string extra;
    std::string data;
};
inline std::string RawZip(const std::vector<TRawItem>& items) {
    std::string out, dir;
    for (const TRawItem& it : items) {
        std::string common; // the fields local and central headers share, from "version needed"
        AbPutU16(common, 10);
        AbPutU16(common, it.flags);
        AbPutU16(common, cmStored);
        AbPutU16(common, 0);
        AbPutU16(common, 0x21); // 1980-01-01
        AbPutU32(common, AbCrc32(0, it.data.data(), it.data.size()));
        AbPutU32(common, uint32_t(it.data.size()));
        AbPutU32(common, uint32_t(it.data.size()));
        AbPutU16(common, uint16_t(it.name.size()));
        AbPutU16(common, uint16_t(it.extra.size()));
        AbPutU32(dir, Ab_ZipCentralDirectorySignature);
        AbPutU16(dir, 20);
        dir += common;
        AbPutU16(dir, 0); // comment
        AbPutU16(dir, 0); // disk
        AbPutU16(dir, 0); // internal attributes
        AbPutU32(dir, 0); // external attributes
        AbPutU32(dir, uint32_t(out.size()));
        dir += it.name + it.extra;
        AbPutU32(out, Ab_ZipLocalFileHeaderSignature);
        out += common + it.name + it.extra + it.data;
    }
    const uint32_t dirStart = uint32_t(out.size());
    out += dir;
    AbPutU32(out, Ab_ZipEndCentralDirectorySignature);
    AbPutU32(out, 0);
    AbPutU16(out, uint16_t(items.size()));
    AbPutU16(out, uint16_t(items.size()));
    AbPutU32(out, uint32_t(dir.size()));
    AbPutU32(out, dirStart);
    AbPutU16(out, 0);
    return out;
}

// The name fields of every local and central header in an archive (in file order).
struct THeaderName {
    bool central;
    uint16_t flags;
    uint16_t madeBy; // central headers only
    std::string name;
};
inline std::vector<THeaderName> HeaderNames(const std::string& zip) {
    std::vector<THeaderName> out;
    const auto* p = reinterpret_cast<const unsigned char*>(zip.data());
    for (size_t at = 0; at + 46 <= zip.size();) {
        const uint32_t sig = AbGetU32(p + at);
        if (sig == Ab_ZipLocalFileHeaderSignature) {
            size_t n = AbGetU16(p + at + 26), x = AbGetU16(p + at + 28);
            out.push_back({false, AbGetU16(p + at + 6), 0, zip.substr(at + 30, n)});
            at += 30 + n + x + AbGetU32(p + at + 18);
        } else if (sig == Ab_ZipCentralDirectorySignature) {
            size_t n = AbGetU16(p + at + 28), x = AbGetU16(p + at + 30), c = AbGetU16(p + at + 32);
            out.push_back({true, AbGetU16(p + at + 8), AbGetU16(p + at + 4), zip.substr(at + 46, n)});
            at += 46 + n + x + c;
        } else {
            break;
        }
    }
    return out;
}

// C:\DOCS.ZIP holding docs/a.txt (text) and docs/sub/b.bin (random), both encrypted with "s3cret";
// the sources stay under C:\SRC.
// The wrong passwords the extractor's tests type. A wrong password passes the format's one-byte
// check once in 256 (the encryption header's random bytes differ in every archive) and then fails
// later and otherwise; those tests count the prompts, so each must be refused at the check.
inline const char* const kWrongPasswords[] = {"wrong", "no", "x", "y", "z", "w", "v", "u"};

// C:\DOCS.ZIP: docs\a.txt and docs\sub\b.bin under the password "s3cret".
inline void MakeDocsArchive(TWorkspace& ws) {
    ws.MakeFile("C:\\SRC\\docs\\a.txt", TextBytes(40000));
    ws.MakeFile("C:\\SRC\\docs\\sub\\b.bin", RandomBytes(20000));
    for (int round = 0; round < 20; ++round) {
        std::filesystem::remove(ws.Host("C:\\DOCS.ZIP"));
        {
            TAbZipKit kit;
            kit.Password = "s3cret";
            kit.BaseDirectory = "C:\\SRC";
            kit.StoreOptions |= soRecurse;
            kit.SetFileName("C:\\DOCS.ZIP");
            kit.AddMatching("docs\\*");
        }
        if (PasswordsRefused("C:\\DOCS.ZIP", kWrongPasswords)) return;
    }
    ADD_FAILURE() << "no archive refusing every wrong password at the check in 20 tries";
}

// Decodes an item into memory (password check, Inflate, CRC check).
inline std::string ItemBytes(TAbZipArchive& archive, TAbZipItem* item) {
    TAbMemoryStream out;
    archive.ExtractItemToStream(item, out);
    return out.Bytes();
}

// Collects per-item failures reported by a kit.
struct TFailures {
    struct TOne {
        std::string name;
        TAbProcessType type;
        TAbErrorClass errorClass;
        int code;
    };
    std::vector<TOne> list;
    void Attach(TAbArchiveSettings& s) {
        s.OnProcessItemFailure = [this](TAbObject*, TAbArchiveItem* item, TAbProcessType type,
                                        TAbErrorClass ec, int code) {
            auto* zi = dynamic_cast<TAbZipItem*>(item);
            list.push_back({zi ? zi->FileName : std::string(), type, ec, code});
        };
    }
};
