// A file layer for the shell file operation's tests: the real file system, with faults on demand and
// a record of what was written.
//
// - failOn(kind, nth, err): the nth call (1-based) of that kind, and with `sticky` every later one,
//   fails with errno `err` without touching the disk.
// - crashAfter(n): after n calls that change the disk, nothing changes it any more (every such call
//   fails with EIO, as if the machine had stopped): what the disk holds then is what a crash leaves.
// - onCopyRange: called before each CopyRange (to make a source vanish or shrink midway).
// - writes / events: what was written by Write and the order of the calls that change the disk.
#pragma once

#include "FileOpLayer.h"

#include <cerrno>
#include <functional>
#include <map>
#include <string>
#include <vector>

class TFaultyFileLayer : public Plat::TFileOpLayer {
public:
    struct TFault {
        int nth = 1;
        int err = EIO;
        bool sticky = false;
        int seen = 0;
    };
    std::map<std::string, TFault> faults; // by call name ("CopyRange", "OpenRead", ...)
    long crashAfter = -1;                 // changing calls allowed before the "crash"; -1: never
    long changes = 0;
    bool crashed = false;
    bool noUnnamed = false; // as on a file system without unnamed files
    std::function<void(int calls)> onCopyRange;
    int copyRangeCalls = 0;
    std::vector<std::string> events;                 // "Truncate 0", "Write 1024", "Unlink /x", ...
    std::vector<std::pair<int, std::string>> writes; // fd and the bytes

    void FailOn(const std::string& call, int nth, int err, bool sticky = false) {
        faults[call] = TFault{nth, err, sticky, 0};
    }

    int Lstat(const std::string& p, struct stat& st) override {
        if (int e = Fault("Lstat")) return e;
        return TFileOpLayer::Lstat(p, st);
    }
    int ListFolder(const std::string& p, std::vector<Plat::TDirEntryName>& e) override {
        if (int err = Fault("ListFolder")) return err;
        return TFileOpLayer::ListFolder(p, e);
    }
    int OpenRead(const std::string& p, int& fd) override {
        if (int e = Fault("OpenRead")) return e;
        return TFileOpLayer::OpenRead(p, fd);
    }
    int OpenUnnamed(const std::string& d, mode_t m, int& fd) override {
        if (noUnnamed) return EOPNOTSUPP;
        if (int e = Change("OpenUnnamed")) return e;
        return TFileOpLayer::OpenUnnamed(d, m, fd);
    }
    int OpenNew(const std::string& p, mode_t m, int& fd) override {
        if (int e = Change("OpenNew")) return e;
        return TFileOpLayer::OpenNew(p, m, fd);
    }
    int OpenWrite(const std::string& p, int& fd) override {
        if (int e = Change("OpenWrite")) return e;
        return TFileOpLayer::OpenWrite(p, fd);
    }
    int LinkUnnamed(int fd, const std::string& p) override {
        if (int e = Change("LinkUnnamed")) return e;
        events.push_back("Link " + p);
        return TFileOpLayer::LinkUnnamed(fd, p);
    }
    int Clone(int in, int out) override {
        if (int e = Change("Clone")) return e;
        return TFileOpLayer::Clone(in, out);
    }
    int CopyRange(int in, int out, size_t n, size_t& copied) override {
        copied = 0;
        if (onCopyRange) onCopyRange(++copyRangeCalls);
        if (int e = Change("CopyRange")) return e;
        return TFileOpLayer::CopyRange(in, out, n, copied);
    }
    int Write(int fd, const void* data, size_t size, size_t& written) override {
        written = 0;
        if (int e = Change("Write")) return e;
        events.push_back("Write " + std::to_string(size));
        writes.emplace_back(fd, std::string(static_cast<const char*>(data), size));
        return TFileOpLayer::Write(fd, data, size, written);
    }
    int Truncate(int fd, off_t length) override {
        if (int e = Change("Truncate")) return e;
        events.push_back("Truncate " + std::to_string(length));
        return TFileOpLayer::Truncate(fd, length);
    }
    int SetMarks(int fd, const uint32_t* bits, mode_t mode, const struct timespec t[2]) override {
        if (int e = Change("SetMarks")) return e;
        return TFileOpLayer::SetMarks(fd, bits, mode, t);
    }
    int SyncFileSystem(const std::string& p) override {
        if (int e = Change("SyncFileSystem")) return e;
        return TFileOpLayer::SyncFileSystem(p);
    }
    int Rename(const std::string& from, const std::string& to, bool replace) override {
        if (int e = Change("Rename")) return e;
        events.push_back("Rename " + to);
        return TFileOpLayer::Rename(from, to, replace);
    }
    int Unlink(const std::string& p) override {
        if (int e = Change("Unlink")) return e;
        events.push_back("Unlink " + p);
        return TFileOpLayer::Unlink(p);
    }
    int MakeFolder(const std::string& p, mode_t m) override {
        if (int e = Change("MakeFolder")) return e;
        return TFileOpLayer::MakeFolder(p, m);
    }
    int RemoveFolder(const std::string& p) override {
        if (int e = Change("RemoveFolder")) return e;
        events.push_back("RemoveFolder " + p);
        return TFileOpLayer::RemoveFolder(p);
    }
    int MakeLink(const std::string& t, const std::string& p) override {
        if (int e = Change("MakeLink")) return e;
        return TFileOpLayer::MakeLink(t, p);
    }
    int SetFolderMarks(const std::string& p, const uint32_t* b, mode_t m,
                       const struct timespec t[2]) override {
        if (int e = Change("SetFolderMarks")) return e;
        return TFileOpLayer::SetFolderMarks(p, b, m, t);
    }
    int Chmod(const std::string& p, mode_t m) override {
        if (int e = Change("Chmod")) return e;
        return TFileOpLayer::Chmod(p, m);
    }
    uint32_t MoveToTrash(const std::string& winPath) override {
        if (int e = Change("MoveToTrash")) return e == EACCES ? 5 : 29;
        return TFileOpLayer::MoveToTrash(winPath);
    }

private:
    int Fault(const std::string& call) {
        auto it = faults.find(call);
        if (it == faults.end()) return 0;
        TFault& f = it->second;
        ++f.seen;
        return f.seen == f.nth || (f.sticky && f.seen > f.nth) ? f.err : 0;
    }
    int Change(const std::string& call) {
        if (crashed) return EIO;
        if (crashAfter >= 0 && changes >= crashAfter) {
            crashed = true;
            return EIO;
        }
        ++changes;
        return Fault(call);
    }
};
