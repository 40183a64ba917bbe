// thistle zip: the zip archive engine from the command line.
//   zip add ARCHIVE [--method best|deflate|store] [--level normal|maximum|fast|superfast]
//                   [--password PW] [--dos] [--recurse] [--base DIR] FILE...
//   zip list ARCHIVE
//   zip extract ARCHIVE [--base DIR] [--password PW] [--flat] [MASK...]
//   zip delete ARCHIVE MASK...
//   zip rename ARCHIVE OLD NEW
//   zip test ARCHIVE [--password PW]
//   zip sfx STUB ARCHIVE OUTPUT
// Engine failures name the engine's message and its number; per-item failures are printed one a
// line and make the exit code 1.
#include "Thistle.h"

#include "AbZipKit.h"
#include "Find.h"
#include "HostPath.h"
#include "WinPath.h"

#include <cstdio>
#include <iostream>

namespace Thistle {
namespace {

// Holds the options for every sub-command. Only those passed in `allowed` can be set; the rest
// keep these defaults.
struct TOptions {
    std::vector<std::string> positional;
    std::string method = "best", level = "normal", password, base;
    bool passwordGiven = false, dos = false, recurse = false, flat = false;
};

// Reads args from index `from` onward; callers pass 1, so the archive name at index 0 is skipped.
TOptions Parse(const TArgs& args, size_t from, const std::vector<std::string>& allowed) {
    TOptions o;
    auto allow = [&](const std::string& f) {
        for (const auto& a : allowed)
            if (a == f) return;
        throw EUsage("unknown option " + f);
    };
    for (size_t i = from; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Consumes the next argument as the option's value and moves i past it. A last option with
        // no value is a usage error.
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) throw EUsage(a + " needs a value");
            return args[++i];
        };
        // Anything not starting with "--", and a bare "--", is positional, so options and names
        // may mix in any order after the archive.
        if (a.rfind("--", 0) != 0 || a == "--") {
            o.positional.push_back(a);
            continue;
        }
        // An option the sub-command does not take is rejected before any value is read.
        allow(a);
        if (a == "--method")
            o.method = value();
        else if (a == "--level")
            o.level = value();
        else if (a == "--password")
            o.password = value(), o.passwordGiven = true;
        else if (a == "--base")
            o.base = WinArg(value());
        else if (a == "--dos")
            o.dos = true;
        else if (a == "--recurse")
            o.recurse = true;
        else if (a == "--flat")
            o.flat = true;
    }
    return o;
}

const char* ProcessName(TAbProcessType t) {
    // Indexed by the enum's numeric value, so this order must match TAbProcessType.
    static const char* names[] = {"add", "delete", "extract", "freshen", "move"};
    return names[int(t)];
}

// Prints per-item failures and counts them.
struct TReporter {
    // Counted across the whole command; callers turn any non-zero count into kExitFailed.
    int failures = 0;
    void Attach(TAbZipKit& kit) {
        // The handler captures this reporter, so the reporter must outlive every kit operation
        // that can fail an item.
        kit.OnProcessItemFailure = [this](TAbObject*, TAbArchiveItem* item, TAbProcessType type,
                                          TAbErrorClass ec, int code) {
            ++failures;
            auto* zi = dynamic_cast<TAbZipItem*>(item);
            // Engine errors show the engine's own text and number; any other error class is read
            // as a system error code.
            std::string text =
                ec == ecAbbrevia
                    ? AbStrRes(code) + " (engine message " + std::to_string(code) + ")"
                    : Plat::WinErrorMessage(Plat::WinError(code)) + " (error " + std::to_string(code) + ")";
            // The name comes from the zip item, or "?" when the item is not a zip item.
            std::cerr << "thistle: " << ProcessName(type) << " " << (zi ? zi->FileName : "?") << ": " << text
                      << "\n";
        };
    }
};

// Opens an archive that must exist (the kit itself would create a missing one).
void OpenExisting(TAbZipKit& kit, const std::string& arg) {
    std::string win = WinArg(arg);
    uint32_t attr = 0;
    // The attribute lookup only checks that the archive is there; attr itself is never read.
    Check(Plat::GetFileAttributes(win, attr), win);
    kit.SetFileName(win);
}

int Add(const TArgs& args) {
    // Parsing starts after the archive; an option standing in the archive's place was already
    // refused by RunZip.
    TOptions o = Parse(args, 1, {"--method", "--level", "--password", "--dos", "--recurse", "--base"});
    if (args.empty() || o.positional.empty()) throw EUsage("needs an archive and at least one file");
    TAbZipKit kit;
    TReporter rep;
    rep.Attach(kit);
    if (o.method == "best")
        kit.CompressionMethodToUse = smBestMethod;
    else if (o.method == "deflate")
        kit.CompressionMethodToUse = smDeflated;
    else if (o.method == "store")
        kit.CompressionMethodToUse = smStored;
    else
        throw EUsage("--method is best, deflate or store");
    if (o.level == "normal")
        kit.DeflationOption = doNormal;
    else if (o.level == "maximum")
        kit.DeflationOption = doMaximum;
    else if (o.level == "fast")
        kit.DeflationOption = doFast;
    else if (o.level == "superfast")
        kit.DeflationOption = doSuperFast;
    else
        throw EUsage("--level is normal, maximum, fast or superfast");
    kit.Password = o.password;
    kit.DOSMode = o.dos;
    if (o.recurse) kit.StoreOptions |= soRecurse;
    // Without --base, names resolve against the current directory.
    kit.BaseDirectory = o.base.empty() ? Plat::GetCurrentDirectory() : o.base;
    kit.SetFileName(WinArg(args[0]));
    for (const std::string& f : o.positional) {
        // A folder named on its own stands for everything in it.
        std::string name = f;
        uint32_t attr = 0;
        // Names starting with "/" go through WinArg; others are taken as given. Either way, the
        // separators are then normalised.
        std::string full = Plat::NormalizeSeparators(f.rfind("/", 0) == 0 ? WinArg(f) : f);
        // A file named by its full path inside --base is stored by its path below the base, as
        // the same file named relative to the base would be.
        if (!o.base.empty() && Plat::IsAbsoluteWinPath(full)) {
            // Both sides end in a backslash and are compared upper-cased, so base "C:\Data" with
            // file "c:\DATA\sub\a.txt" leaves "sub\a.txt". A name equal to the base itself is left
            // whole.
            std::string base = Plat::NormalizeSeparators(o.base);
            if (base.back() != '\\') base += '\\';
            if (full.size() > base.size() &&
                Plat::UpperCase(full.substr(0, base.size())) == Plat::UpperCase(base))
                full.erase(0, base.size());
        }
        // Set on each pass, so the folder check and AddMatching resolve relative names against the
        // base.
        Plat::SetCurrentDirectory(kit.BaseDirectory);
        // GetFileAttributes returns 0 on success. A folder becomes "folder\*" with recursion on,
        // and recursion stays on for the names after it.
        if (Plat::GetFileAttributes(full, attr) == 0 && (attr & Plat::faDirectory)) {
            full += "\\*";
            kit.StoreOptions |= soRecurse;
        }
        kit.AddMatching(full);
    }
    // Nothing is written to the archive file until this call.
    kit.SaveChanges();
    return rep.failures ? kExitFailed : kExitOk;
}

int List(const TArgs& args) {
    if (args.size() != 1) throw EUsage("needs an archive");
    TAbZipKit kit;
    OpenExisting(kit, args[0]);
    for (int i = 0; i < kit.ItemCount(); ++i) {
        TAbZipItem* it = kit.ItemAt(i);
        char line[160];
        uint16_t d = it->LastModFileDate, t = it->LastModFileTime;
        std::string method = it->CompressionMethod == cmStored ? "Stored"
                             : it->CompressionMethod == cmDeflated
                                 ? "Deflated"
                                 : "method-" + std::to_string(it->CompressionMethod);
        // The DOS date and time are unpacked from bit fields: year from 1980 in bits 9..15, month
        // in 5..8, day in 0..4; hour in 11..15, minute in 5..10, halved seconds in 0..4. Time
        // 0x6C2F prints 13:33:30. Only the low byte of the external attributes is shown.
        std::snprintf(line, sizeof line, "\t%u\t%u\t%s\t%08X\t%04u-%02u-%02u %02u:%02u:%02u\t0x%02X",
                      it->CompressedSize, it->UncompressedSize, method.c_str(), it->CRC32, 1980u + (d >> 9),
                      (d >> 5) & 15u, d & 31u, t >> 11, (t >> 5) & 63u, (t & 31u) * 2,
                      it->ExternalFileAttributes & 0xFF);
        std::cout << it->FileName << line << (it->IsEncrypted() ? "\tencrypted" : "") << "\n";
    }
    return kExitOk;
}

int Extract(const TArgs& args) {
    TOptions o = Parse(args, 1, {"--base", "--password", "--flat"});
    if (args.empty()) throw EUsage("needs an archive");
    TAbZipKit kit;
    TReporter rep;
    rep.Attach(kit);
    kit.Password = o.password;
    kit.BaseDirectory = o.base.empty() ? Plat::GetCurrentDirectory() : o.base;
    // --flat drops eoRestorePath, so items land in the base folder without their stored paths.
    kit.ExtractOptions = o.flat ? eoCreateDirs : eoCreateDirs | eoRestorePath;
    OpenExisting(kit, args[0]);
    // With no masks, every item is extracted.
    if (o.positional.empty()) o.positional.push_back("*");
    for (const std::string& m : o.positional)
        kit.ExtractMatching(m);
    return rep.failures ? kExitFailed : kExitOk;
}

int Delete(const TArgs& args) {
    if (args.size() < 2) throw EUsage("needs an archive and at least one mask");
    TAbZipKit kit;
    OpenExisting(kit, args[0]);
    // Each mask is applied in turn; the deletions reach the file only through SaveChanges.
    for (size_t i = 1; i < args.size(); ++i)
        kit.DeleteMatching(args[i]);
    kit.SaveChanges();
    return kExitOk;
}

int Rename(const TArgs& args) {
    if (args.size() != 3) throw EUsage("needs an archive, the old and the new name");
    TAbZipKit kit;
    TReporter rep;
    rep.Attach(kit);
    OpenExisting(kit, args[0]);
    // FindFile gives a negative index for an absent name, which is reported in the same form as
    // the engine's messages.
    int i = kit.Archive()->FindFile(args[1]);
    if (i < 0) throw EFailed(args[1] + ": " + AbStrRes(AbFileNotFound) + " (engine message 25)");
    kit.RenameItem(kit.ItemAt(i), args[2]);
    kit.SaveChanges();
    return rep.failures ? kExitFailed : kExitOk;
}

int Test(const TArgs& args) {
    TOptions o = Parse(args, 1, {"--password"});
    if (args.empty() || !o.positional.empty()) throw EUsage("needs an archive");
    TAbZipKit kit;
    // The password is set before opening, so encrypted items can be decoded during the test.
    kit.Password = o.password;
    OpenExisting(kit, args[0]);
    int failures = 0;
    for (int i = 0; i < kit.ItemCount(); ++i) {
        TAbZipItem* it = kit.ItemAt(i);
        // Folders carry no data and are skipped.
        if (it->IsDirectory()) continue;
        // Decoded data is counted, not kept: a sink stream.
        struct TSink : TAbStream {
            // Reads and seeks yield nothing and writes are dropped; the extraction only needs
            // somewhere to decode into.
            size_t Read(void*, size_t) override { return 0; }
            void Write(const void*, size_t) override {}
            uint64_t Seek(int64_t, int) override { return 0; }
            uint64_t Size() override { return 0; }
        } sink;
        try {
            // Each item is tested on its own; a failure is printed and counted, and the loop goes
            // on.
            kit.Archive()->ExtractItemToStream(it, sink);
        } catch (const EAbException& e) {
            ++failures;
            std::cout << it->FileName << ": " << AbErrorLine(e) << "\n";
        } catch (const std::exception& e) {
            ++failures;
            std::cout << it->FileName << ": " << e.what() << "\n";
        }
    }
    // The summary is always printed, and any failure gives kExitFailed.
    std::cout << (failures ? std::to_string(failures) + " item(s) failed" : "No errors") << "\n";
    return failures ? kExitFailed : kExitOk;
}

int Sfx(const TArgs& args) {
    if (args.size() != 3) throw EUsage("needs a stub, an archive and an output file");
    TAbFileStream stub(WinArg(args[0]), Plat::faccRead, Plat::fshRead, Plat::fcOpenExisting);
    TAbFileStream zip(WinArg(args[1]), Plat::faccRead, Plat::fshRead, Plat::fcOpenExisting);
    TAbFileStream out(WinArg(args[2]), Plat::faccWrite, Plat::fshNone, Plat::fcCreateAlways);
    try {
        BuildExtractorArchive(stub, zip, out);
    } catch (...) {
        // The output is closed first because its stream still holds the file open. It is then
        // deleted so no partial file is left, and the error is rethrown.
        out.File().Close();
        Plat::DeleteFile(WinArg(args[2]));
        throw;
    }
    return kExitOk;
}

int RunZip(const TArgs& args) {
    if (args.empty()) throw EUsage("needs a sub-command: add, list, extract, delete, rename, test, sfx");
    // rest drops the sub-command, so each handler sees the archive, or the stub for sfx, at index
    // 0.
    TArgs rest(args.begin() + 1, args.end());
    // Options follow the archive: an option in its place would be taken for the archive's name.
    if (!rest.empty() && rest[0].rfind("--", 0) == 0)
        throw EUsage("the " + std::string(args[0] == "sfx" ? "stub" : "archive") + " comes first, then " +
                     rest[0]);
    try {
        const std::string& sub = args[0];
        if (sub == "add") return Add(rest);
        if (sub == "list") return List(rest);
        if (sub == "extract") return Extract(rest);
        if (sub == "delete") return Delete(rest);
        if (sub == "rename") return Rename(rest);
        if (sub == "test") return Test(rest);
        if (sub == "sfx") return Sfx(rest);
        throw EUsage("unknown sub-command " + sub);
    } catch (const EAbException& e) {
        // Engine errors and file errors leave as EFailed carrying their message and number, like
        // the other failures.
        throw EFailed(AbErrorLine(e));
    } catch (const EAbInOutError& e) {
        throw EFailed(std::string(e.what()) + " (error " + std::to_string(e.Code) + ")");
    }
}

// Ties the zip verb, its usage line and its help text to RunZip.
const TRegisterVerb reg{
    {"zip", "zip add|list|extract|delete|rename|test|sfx ARCHIVE ...",
     "zip archives: add [--method M] [--level L] [--password PW] [--dos] [--recurse] [--base DIR] "
     "FILE..., list, extract [--base DIR] [--password PW] [--flat] [MASK...], delete MASK..., "
     "rename OLD NEW, test [--password PW], sfx STUB ARCHIVE OUTPUT",
     RunZip}};

} // namespace
} // namespace Thistle
