// A small delivered set for the installer's tests: made by the packer from a few files of known
// bytes, in a workspace whose desktop folders ($XDG_DATA_HOME) lie on its drive C:.
#pragma once

#include "InstallPack.h"

#include "Workspace.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

inline std::string Noise(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = char(rng() & 0xFF);
    return s;
}

class InstallFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_DATA_HOME");
        oldData_ = old ? old : "";
        hadData_ = old != nullptr;
        setenv("XDG_DATA_HOME", ws.MakeDir("C:\\DATA").c_str(), 1);
    }
    void TearDown() override {
        if (hadData_)
            setenv("XDG_DATA_HOME", oldData_.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }

    // A delivered set in `set` (Windows path on C:); returns the installer's Windows path.
    std::string Pack(const std::string& set, int volumes, const std::string& main = {}) {
        TPackJob job;
        job.InstallerHost = ws.MakeFile("C:\\BUILD\\Install", "INSTALLER PROGRAM");
        job.MainHost = ws.MakeFile("C:\\BUILD\\Brookwyn.Exe", main.empty() ? mainBytes : main);
        for (const auto& [name, bytes] : files)
            job.Files.push_back({name, ws.MakeFile("C:\\BUILD\\" + name, bytes)});
        job.OutputFolder = ws.Host(set);
        job.Volumes = volumes;
        PackInstallation(job);
        return set + "\\Install";
    }
    // The names in a folder of the workspace.
    std::set<std::string> Names(const std::string& winFolder) {
        std::set<std::string> names;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(ws.Host(winFolder), ec))
            names.insert(e.path().filename().string());
        return names;
    }

    TWorkspace ws;
    const std::string mainBytes = Noise(9000, 1);
    const std::vector<std::pair<std::string, std::string>> files = {{"USER.LIB", "the delivered library"},
                                                                    {"Brookwyn.HLP", "<html>help</html>"},
                                                                    {"Tool.exe", Noise(3000, 2)}};

private:
    std::string oldData_;
    bool hadData_ = false;
};
