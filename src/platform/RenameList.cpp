// The rename list (WinInit.Ini) and its lines carried out at the next start.
#include "RenameList.h"

#include "FileMeta.h"
#include "Files.h"
#include "Find.h"
#include "HostPath.h"
#include "Profile.h"
#include "ShortName.h"
#include "WinPath.h"

namespace Plat {

namespace {

// In append mode the file is opened or created and written at its end; otherwise it is emptied
// first. Close runs even after a failure, and the first error is returned ahead of Close's own.
WinError WriteText(const std::string& path, const std::string& text, bool append) {
    TFile f;
    WinError e = f.Open(path, faccWrite, fshRead, append ? fcOpenAlways : fcCreateAlways);
    if (e == kErrSuccess && append) e = f.Seek(0, soFromEnd);
    if (e == kErrSuccess) e = f.Write(text.data(), text.size());
    const WinError closed = f.Close();
    return e != kErrSuccess ? e : closed;
}

// The entry of `folder` whose short name is `shortName` (without case); "" when none.
std::string EntryWithShortName(const std::string& folder, const std::string& shortName) {
    // Scans every entry of the folder and compares the last component of its short path with
    // shortName; the first match is returned.
    TFindHandle find;
    TFindData d;
    for (WinError e = find.First(WinJoin(folder, "*"), d); e == kErrSuccess; e = find.Next(d)) {
        std::string s;
        if (GetShortPathName(WinJoin(folder, d.name), s) == kErrSuccess &&
            SameName(WinFileName(s), shortName))
            return d.name;
    }
    return {};
}

} // namespace

// Empty when the Windows folder is unknown; ApplyPendingRenames then does nothing.
std::string RenameListPath() {
    const std::string windows = GetWindowsDirectory();
    return windows.empty() ? std::string() : WinJoin(windows, "WinInit.Ini");
}

WinError StartRenameList(const std::string& listPath) {
    return WriteText(listPath, "[Rename]\r\n", false);
}

// Both paths are shortened before anything is written, so a failure of either leaves the list
// unchanged.
WinError AddPendingRename(const std::string& listPath, const std::string& target, const std::string& source) {
    std::string shortTarget, shortSource;
    WinError e = GetShortPathName(target, shortTarget);
    if (e == kErrSuccess) e = GetShortPathName(source, shortSource);
    if (e != kErrSuccess) return e;
    return WriteText(listPath, shortTarget + "=" + shortSource + "\r\n", true);
}

// Walks from the drive root. A component that exists as written is kept; otherwise it is looked up
// as a short name. With a folder whose short name is LONGNA~1, "C:\LONGNA~1\X.TXT" becomes
// "C:\Long name\X.TXT".
std::string LongPathOf(const std::string& shortPath) {
    const std::string full = FullWinPath(shortPath);
    const std::vector<std::string> parts = WinComponents(full);
    if (parts.empty()) return full;
    std::string path = parts[0] + "\\";
    for (size_t i = 1; i < parts.size(); ++i) {
        std::string next = WinJoin(path, parts[i]);
        if (!Resolve(next).exists) {
            const std::string name = EntryWithShortName(path, parts[i]);
            if (name.empty()) return full;
            next = WinJoin(path, name);
        }
        path = next;
    }
    return path;
}

// Lines whose action fails are kept in their original text, and the list is rewritten with only
// those lines. It is deleted when none remain. A line whose source is missing is dropped, not
// kept. The target "NUL" deletes the source.
int ApplyPendingRenames(const std::string& listPath) {
    if (listPath.empty() || !Resolve(listPath).exists) return 0;
    int done = 0;
    std::string kept;
    for (const auto& [target, source] : GetPrivateProfileSection("Rename", listPath)) {
        const std::string from = LongPathOf(source);
        if (!Resolve(from).exists) continue; // carried out before, or never written
        WinError e = kErrSuccess;
        if (SameName(target, "NUL")) {
            e = DeleteFile(from);
        } else {
            const std::string to = LongPathOf(target);
            e = ReplaceFile(from, to);
        }
        if (e == kErrSuccess)
            ++done;
        else
            kept += target + "=" + source + "\r\n";
    }
    if (kept.empty())
        DeleteFile(listPath);
    else
        WriteText(listPath, "[Rename]\r\n" + kept, false);
    return done;
}

} // namespace Plat
