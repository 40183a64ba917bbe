// thistle split / thistle join: split sets from the command line, with the file manager's and
// Jointack.exe's own code (SplitSet.h, Rejoin.h).
#include "Thistle.h"

#include "Home.h"
#include "Rejoin.h"
#include "SplitSet.h"
#include "Temp.h"

#include <filesystem>
#include <iostream>

namespace Thistle {
namespace {

// Asks for disks on the terminal.
class TConsoleSplitUi : public TSplitUi {
public:
    // Always answers true, so progress never cancels the split.
    bool Pump(const std::string&) override { return true; }
    // Prompts on standard error, so standard output holds only the written paths. A problem text
    // in the request is shown before the prompt.
    bool NextDisk(const TDiskRequest& r) override {
        if (!r.Problem.empty()) std::cerr << r.Problem << "\n";
        std::cerr << "Insert a disk for " << r.Path << " (piece " << r.Number << " of " << r.Count << ", "
                  << r.Bytes << " bytes) and press Enter: " << std::flush;
        std::string line;
        // Any line, even an empty one, means the disk is in. False comes back only when standard
        // input ends or fails.
        return static_cast<bool>(std::getline(std::cin, line));
    }
};

uint64_t Number(const std::string& text, uint64_t min, uint64_t max, const char* what) {
    uint64_t v = 0;
    // At most ten digits, so v stays far below the uint64_t limit. "" and "12x" both throw;
    // "250000" gives 250000 when it lies within min..max.
    bool ok = !text.empty() && text.size() <= 10;
    for (char c : text)
        ok = ok && c >= '0' && c <= '9', v = v * 10 + uint64_t(c - '0');
    if (!ok || v < min || v > max)
        throw EUsage(std::string(what) + " must be a whole number from " + std::to_string(min) + " to " +
                     std::to_string(max) + ", not '" + text + "'");
    return v;
}

int RunSplit(const TArgs& args) {
    TSplitJob job;
    // The stub is the Jointack.exe beside this program unless --stub names another.
    job.StubHost = Plat::SiblingProgram("Jointack.exe");
    std::vector<std::string> names;
    for (size_t i = 0; i < args.size(); ++i) {
        // Each option takes the next argument; an option at the end with nothing after it is kept
        // as a file name.
        if (args[i] == "--size" && i + 1 < args.size())
            job.Capacity = Number(args[++i], kSplitMinCapacity, kSplitMaxCapacity, "the size");
        else if (args[i] == "--run" && i + 1 < args.size())
            job.RunChoice = int(Number(args[++i], 0, kSplitMaxFiles, "the file to run"));
        else if (args[i] == "--stub" && i + 1 < args.size())
            job.StubHost = args[++i];
        else
            names.push_back(args[i]);
    }
    if (names.size() < 2) throw EUsage("needs the output and at least one file");
    // The first name is the output and all the rest are the files to pack, as in "split --size
    // 1440000 OUT a.txt b.txt".
    job.Output = SplitOutputName(WinArg(names[0]));
    for (size_t i = 1; i < names.size(); ++i)
        job.Files.push_back(WinArg(names[i]));
    job.TempDir = Plat::GetTempPath();
    TConsoleSplitUi ui;
    const TSplitResult r = WriteSplitSet(job, ui);
    // Prints the executable first and then each piece path, one per line.
    std::cout << r.Executable << "\n";
    for (const std::string& p : r.Pieces)
        std::cout << p << "\n";
    return kExitOk;
}

int RunJoin(const TArgs& args) {
    TConsoleRejoinUi ui;
    std::vector<std::string> names;
    for (size_t i = 0; i < args.size(); ++i) {
        // --pieces sets the folder where the rejoin UI looks for the pieces.
        if (args[i] == "--pieces" && i + 1 < args.size())
            ui.PiecesFolder = args[++i];
        else
            names.push_back(args[i]);
    }
    if (names.size() != 2) throw EUsage("takes the split executable and the destination folder");
    // The exit code is whatever the rejoin returns.
    return RunRejoin(WinArg(names[0]), names[1], ui);
}

const TRegisterVerb regSplit{{"split", "split --size N [--run K] [--stub JOINTACK] OUTPUT FILE...",
                              "packs the files into OUTPUT (its extension made .EXE: Jointack.exe with the "
                              "table) and numbered pieces for disks of N bytes (100000..999999999); K is the "
                              "file to start after rejoining",
                              RunSplit}};
const TRegisterVerb regJoin{{"join", "join [--pieces FOLDER] SPLITEXE DEST",
                             "rejoins the split set of SPLITEXE into the folder DEST as Jointack.exe does "
                             "(the file to run is named, not started)",
                             RunJoin}};

} // namespace
} // namespace Thistle
