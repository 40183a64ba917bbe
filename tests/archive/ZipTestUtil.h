// Shared helpers of the zip engine tests: running peers, building archives, reading items back.
#pragma once

#include "AbZipKit.h"
#include "Workspace.h"

#include <cstdlib>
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
        s += words[(seed = seed * 1103515245u + 12345u) >> 16 & 7 % 7];
    s.resize(n);
    return s;
}
inline std::string RandomBytes(size_t n, unsigned seed = 7) {
    std::string s(n, '\0');
    for (char& c : s)
        c = char((seed = seed * 1103515245u + 12345u) >> 16);
    return s;
}

// C:\DOCS.ZIP holding docs/a.txt (text) and docs/sub/b.bin (random), both encrypted with "s3cret";
// the sources stay under C:\SRC.
inline void MakeDocsArchive(TWorkspace& ws) {
    ws.MakeFile("C:\\SRC\\docs\\a.txt", TextBytes(40000));
    ws.MakeFile("C:\\SRC\\docs\\sub\\b.bin", RandomBytes(20000));
    TAbZipKit kit;
    kit.Password = "s3cret";
    kit.BaseDirectory = "C:\\SRC";
    kit.StoreOptions |= soRecurse;
    kit.SetFileName("C:\\DOCS.ZIP");
    kit.AddMatching("docs\\*");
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
        s.OnProcessItemFailure = [this](TObject*, TAbArchiveItem* item, TAbProcessType type, TAbErrorClass ec,
                                        int code) {
            auto* zi = dynamic_cast<TAbZipItem*>(item);
            list.push_back({zi ? zi->FileName : std::string(), type, ec, code});
        };
    }
};
