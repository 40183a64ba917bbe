// thistle fileop: the shell file operation from the command line (copy, move, delete, rename, wipe).
#include "Thistle.h"

#include "ShellFileOp.h"

#include <cstdio>
#include <iostream>

namespace Thistle {
namespace {

// Answers without asking: questions by the options, failures skip or cancel; progress printed on
// request, one line per call.
class TCommandLineUi : public Plat::TFileOpUi {
public:
    // The answer to every replace-file and replace-folder question; --no-replace sets it to false.
    bool replace = true;
    // When set, a failure whose question offers a Skip button is skipped. Without that button, or
    // without this option, every failure cancels the whole operation.
    bool skipFailures = false;
    bool printProgress = false;

    // Prints items, overall bytes and current-file bytes as done/total pairs, then the source
    // path. It always returns true, so printing never stops the operation.
    bool Progress(const Plat::TFileOpProgress& p) override {
        if (printProgress) {
            std::printf("%llu/%llu %llu/%llu %llu/%llu %s\n", static_cast<unsigned long long>(p.itemsDone),
                        static_cast<unsigned long long>(p.itemsTotal),
                        static_cast<unsigned long long>(p.bytesDone),
                        static_cast<unsigned long long>(p.bytesTotal),
                        static_cast<unsigned long long>(p.fileBytesDone),
                        static_cast<unsigned long long>(p.fileBytesTotal), p.from.c_str());
            std::fflush(stdout);
        }
        return true;
    }
    Plat::TFileOpAnswer Ask(const Plat::TFileOpQuestion& q) override {
        if (q.kind == Plat::fqFailure) {
            // The failure is printed before answering. That is why RunFileOp can return exit 1
            // without a second message when the result carries one.
            std::cerr << "thistle fileop: " << q.message << "\n";
            return skipFailures && (q.buttons & Plat::fobSkip) ? Plat::foaSkip : Plat::foaCancel;
        }
        if (q.kind == Plat::fqReplaceFile || q.kind == Plat::fqReplaceFolder)
            return replace ? Plat::foaYes : Plat::foaNo;
        // Every other kind of question is answered yes.
        return Plat::foaYes;
    }
};

// args[0] is "wipe". stoi accepts a leading number, so "3x" gives 3, and throws only for
// non-numeric or out-of-range text. Files are wiped in order, and the first failure stops the run.
int RunWipe(const TArgs& args) {
    if (args.size() < 3) throw EUsage("wipe takes the number of passes and at least one file");
    int passes = 0;
    try {
        passes = std::stoi(args[1]);
    } catch (const std::exception&) {
        throw EUsage("the number of passes must be a number");
    }
    for (size_t i = 2; i < args.size(); ++i)
        Check(Plat::WipeFile(WinArg(args[i]), passes), args[i]);
    return kExitOk;
}

int RunFileOp(const TArgs& args) {
    if (args.empty()) throw EUsage("names no operation");
    const std::string& op = args[0];
    if (op == "wipe") return RunWipe(args);
    Plat::TFileOpRequest req;
    // By default the operation does not confirm and shows only simple progress.
    req.flags = Plat::fofSimpleProgress | Plat::fofNoConfirmation | Plat::fofNoConfirmMkdir;
    TCommandLineUi ui;
    std::vector<std::string> paths;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--trash") {
            req.flags |= Plat::fofAllowUndo;
        } else if (a == "--no-replace") {
            ui.replace = false;
            // --no-replace both makes Ask answer no and turns confirmation back on, so the replace
            // decision goes through ui.
            req.flags &= ~Plat::fofNoConfirmation;
        } else if (a == "--skip-failures") {
            ui.skipFailures = true;
        } else if (a == "--progress") {
            ui.printProgress = true;
        } else if (a.starts_with("--")) {
            throw EUsage("unknown option " + a);
        } else {
            paths.push_back(a);
        }
    }
    if (op == "copy" || op == "move") {
        if (paths.size() < 2) throw EUsage(op + " takes sources and a destination folder");
        req.func = op == "copy" ? Plat::foCopy : Plat::foMove;
        // The last path is the destination folder and the rest are sources, so "copy a b C:\OUT"
        // copies a and b into C:\OUT.
        req.destination = WinArg(paths.back());
        paths.pop_back();
    } else if (op == "delete") {
        if (paths.empty()) throw EUsage("delete takes at least one source");
        req.func = Plat::foDelete;
    } else if (op == "rename") {
        if (paths.size() != 2) throw EUsage("rename takes a source and its new name");
        req.func = Plat::foRename;
        // The new name is stored as given, without WinArg, unlike every other path.
        req.destination = paths.back();
        paths.pop_back();
    } else {
        throw EUsage("unknown operation " + op);
    }
    for (const std::string& p : paths)
        req.sources.push_back(WinArg(p));
    req.progressTitle = op;
    Plat::TFileOpResult r = Plat::ShellFileOperation(req, ui);
    // Success needs both a zero error and no abort; anything else exits 1.
    if (r.error == 0 && !r.aborted) return kExitOk;
    if (!r.message.empty()) return kExitFailed; // said already, when it was asked
    // Any other failure gets this generic message, which main prints before exiting 1.
    throw EFailed("the operation did not complete");
}

const TRegisterVerb reg{
    {"fileop",
     "fileop copy|move [--no-replace] [--skip-failures] [--progress] SOURCE... FOLDER | "
     "fileop delete [--trash] [--skip-failures] [--progress] SOURCE... | fileop rename SOURCE NEWNAME | "
     "fileop wipe PASSES FILE...",
     "the shell's file operation: copies and moves folders and files (replacing unless --no-replace), "
     "deletes for good or to the Trash, renames; wipe overwrites files with \"0\" PASSES times",
     RunFileOp}};

} // namespace
} // namespace Thistle
