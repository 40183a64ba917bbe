// The fixture of the shell file operation's tests: a workspace with a second file system as drive D:
// (a folder under /dev/shm), a private Trash, and a scripted caller.
#pragma once

#include "ShellFileOp.h"
#include "Workspace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The caller's side, scripted: answers taken in turn (then `fallback`), every question and progress
// call kept.
class TScriptUi : public Plat::TFileOpUi {
public:
    std::deque<Plat::TFileOpAnswer> answers;
    Plat::TFileOpAnswer fallback = Plat::foaYes;
    std::vector<Plat::TFileOpQuestion> asked;
    std::vector<Plat::TFileOpProgress> progress;
    std::function<bool(const Plat::TFileOpProgress&)> cancelWhen;

    bool Progress(const Plat::TFileOpProgress& p) override {
        progress.push_back(p);
        return !(cancelWhen && cancelWhen(p));
    }
    Plat::TFileOpAnswer Ask(const Plat::TFileOpQuestion& q) override {
        asked.push_back(q);
        if (answers.empty()) return fallback;
        Plat::TFileOpAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
};

// A folder on another file system than the workspace (tmpfs), made before the workspace names it.
class TOtherFileSystem {
public:
    TOtherFileSystem() {
        std::string pattern = "/dev/shm/tbfileop.XXXXXX";
        if (!mkdtemp(pattern.data())) pattern = ProcessScratchFolder("other");
        root = pattern;
    }
    ~TOtherFileSystem() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::string root;
};

// The names below a host folder, recursively, as "a", "a/b" (sorted); links not followed.
inline std::vector<std::string> HostTree(const std::string& host) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(host, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        out.push_back(std::filesystem::relative(it->path(), host).string());
    std::sort(out.begin(), out.end());
    return out;
}

// Nothing of ours is left in a folder: no temporary names.
inline bool NoTemporaries(const std::string& host) {
    for (const std::string& name : HostTree(host))
        if (name.find(".~tb") != std::string::npos) return false;
    return true;
}

class FileOpTest : public ::testing::Test {
protected:
    FileOpTest() : ws("D:=" + other.root + ",3,OTHER") {
        setenv("XDG_DATA_HOME", (ws.Root() + "/c/home/share").c_str(), 1);
    }
    ~FileOpTest() override { unsetenv("XDG_DATA_HOME"); }

    Plat::TFileOpResult Run(Plat::TFileOpFunc func, std::vector<std::string> sources, const std::string& dest,
                            uint32_t flags = Plat::fofSimpleProgress, Plat::TFileOpLayer* layer = nullptr) {
        Plat::TFileOpRequest req;
        req.func = func;
        req.sources = std::move(sources);
        req.destination = dest;
        req.flags = flags;
        req.progressTitle = "Test";
        return Plat::ShellFileOperation(req, ui, layer);
    }

    TOtherFileSystem other;
    TWorkspace ws;
    TScriptUi ui;
};
