// The shortcut, the menu entry, the uninstall entry, and removing an installation.
#include "InstallFinish.h"

#include "DesktopEntry.h"
#include "Files.h"
#include "HelpBook.h"
#include "HostPath.h"
#include "Registry.h"
#include "RenameList.h"
#include "ShellExecute.h"
#include "ShellLink.h"
#include "SpecialFolders.h"
#include "WinPath.h"

#include <filesystem>
#include <system_error>

namespace {

// The files of a delivered set, for an installation without an uninstall entry.
const char* const kDelivered[] = {kMainProgram,   kPendingMain,  "Ilanot32.dll", "Crde96v3.dll",
                                  "Unmoorex.exe", "Unfurlo.exe", "Jointack.exe"};

// Splits a ';'-separated list and drops empty pieces; the loop runs while at <= size, so the piece
// after the last ';' is taken too. For "a;;b": "a" ends at 1, the empty piece at 2 is skipped, "b"
// ends at 4 (npos clamped to the size), then at becomes 5 and the loop ends. An empty list gives
// no entries.
std::vector<std::string> SplitList(const std::string& list) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at <= list.size()) {
        const size_t end = std::min(list.find(';', at), list.size());
        if (end > at) out.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

} // namespace

std::string ApplicationsFolder() {
    return Plat::SpecialFolderHostPath(Plat::rfStartMenu);
}

// An empty or missing "programs" value counts as absent. The fallback is the applications folder
// turned into a Windows path; MakeShortcuts makes no shortcut when that comes back empty.
std::string ProgramsFolder() {
    Plat::TRegKey key;
    std::string folder;
    if (Plat::RegRoot(Plat::hkCurrentUser).OpenKey(kShellFoldersKey, key) == Plat::kErrSuccess &&
        key.QueryValue("programs", folder) == Plat::kErrSuccess && !folder.empty())
        return folder;
    return Plat::ToWinPath(ApplicationsFolder());
}

// The two attempts are independent. Each fills its field of `made` only when its file was saved,
// so a failed shortcut still allows the menu entry, and WriteUninstallEntry records only what
// exists.
TShortcutsMade MakeShortcuts(const TInstallState& s) {
    TShortcutsMade made;
    // The shortcut and the menu entry name the program's lasting name: a new program waiting to
    // replace a running one takes that name at the next start.
    const std::string program = Plat::WinJoin(s.DestDir, kMainProgram);
    const std::string folder = ProgramsFolder();
    if (!folder.empty()) {
        Plat::TShellLink link;
        link.targetPath = program;
        link.workingDir = s.DestDir;
        link.showCommand = 1;
        link.description = s.Product + " File Manager";
        const std::string path = Plat::WinJoin(folder, s.GroupName + ".LNK");
        // The folder is made first; a shortcut that cannot be saved leaves made.Shortcut empty.
        if (MakeFolders(folder) && Plat::SaveShellLink(path, link) == Plat::kErrSuccess) made.Shortcut = path;
    }
    const Plat::TResolved host = Plat::Resolve(program), dir = Plat::Resolve(s.DestDir);
    const std::string entry = ApplicationsFolder() + "/" + kDesktopEntryName;
    // The menu entry needs the program as a host path (for Exec) and a non-empty applications
    // folder; its path is noted only when the entry was saved.
    if (!host.error && !ApplicationsFolder().empty() &&
        Plat::SaveDesktopEntry(entry, {{"Type", "Application"},
                                       {"Name", s.GroupName},
                                       {"GenericName", "File Manager"},
                                       {"Comment", "The " + s.Product + " secured file manager"},
                                       {"Exec", Plat::ExecQuote(host.host)},
                                       {"Path", dir.host},
                                       {"Icon", "system-file-manager"},
                                       {"Terminal", "false"},
                                       {"Categories", "System;FileManager;Utility;"}}) == Plat::kErrSuccess)
        made.DesktopEntry = entry;
    return made;
}

bool WriteUninstallEntry(const TInstallState& s, const TShortcutsMade& made) {
    Plat::TRegKey key;
    if (Plat::RegRoot(Plat::hkLocalMachine).CreateKey(std::string(kUninstallKey) + "\\" + s.Product, key) !=
        Plat::kErrSuccess)
        return false;
    std::string files;
    // The names are joined with ';', the separator SplitList reads them back by.
    for (const std::string& f : s.Installed)
        files += (files.empty() ? "" : ";") + f;
    // Each step puts the call before `&& ok`, so every value is still written after an earlier one
    // failed; ok ends false if any write failed.
    bool ok = key.SetValue("DisplayName", s.Product) == Plat::kErrSuccess;
    ok = key.SetValue("UnInstallString", Plat::WinJoin(s.DestDir, kUninstaller)) == Plat::kErrSuccess && ok;
    ok = key.SetValue("InstallLocation", s.DestDir) == Plat::kErrSuccess && ok;
    ok = key.SetValue("Files", files) == Plat::kErrSuccess && ok;
    // Empty names are left out, so FindInstallation reads an absent value as nothing made.
    for (const auto& [name, value] :
         {std::pair{"Shortcut", made.Shortcut}, {"DesktopEntry", made.DesktopEntry}})
        if (!value.empty()) ok = key.SetValue(name, value) == Plat::kErrSuccess && ok;
    return ok;
}

TInstallation FindInstallation(const std::string& product, const std::string& folder) {
    TInstallation what;
    Plat::TRegKey key;
    if (Plat::RegRoot(Plat::hkLocalMachine).OpenKey(std::string(kUninstallKey) + "\\" + product, key) ==
        Plat::kErrSuccess) {
        std::string files;
        key.QueryValue("InstallLocation", what.Location);
        key.QueryValue("Files", files);
        key.QueryValue("Shortcut", what.Shortcut);
        key.QueryValue("DesktopEntry", what.DesktopEntry);
        what.Files = SplitList(files);
        what.Registered = true;
    }
    if (what.Location.empty()) what.Location = folder;
    // An entry without a file list is treated like no entry: the delivered names in the location
    // are used instead.
    if (what.Files.empty())
        for (const char* name : kDelivered)
            what.Files.push_back(Plat::WinJoin(what.Location, name));
    // Left behind by a stopped installation, or waiting for the next start.
    for (const char* name : {kPendingMain, kJoinedFile})
        what.Files.push_back(Plat::WinJoin(what.Location, name));
    // With the fallback list kPendingMain appears twice; RemoveInstallation's existence check
    // turns the second removal into a no-op.
    return what;
}

std::string NotRegisteredText(const std::string& product) {
    return "No installation of " + product + " is registered, so nothing was removed. A " + product +
           " installed from a package is removed with the package manager.";
}

std::vector<std::string> RemoveInstallation(const std::string& product, const TInstallation& what,
                                            bool settings) {
    std::vector<std::string> problems;
    // Paths that do not exist are skipped, so files already gone or never made add no line to the
    // report.
    auto remove = [&](const std::string& path) {
        if (!Plat::Resolve(path).exists) return;
        const Plat::WinError e = Plat::DeleteFile(path);
        if (e != Plat::kErrSuccess) problems.push_back(path + ": " + Plat::WinErrorMessage(e));
    };
    // A library or desktop file holds what the user made of it, as the installer knows (it never
    // overwrites one).
    for (const std::string& f : what.Files) {
        const std::string ext = Plat::UpperExtension(f);
        // Library and desktop files are never deleted here, so the installation folder stays
        // whenever one of them is in it.
        if (ext != ".LIB" && ext != ".DTP") remove(f);
    }
    if (!what.Shortcut.empty()) remove(what.Shortcut);
    // The menu entry is a host path, so it goes through std::filesystem rather than the
    // Windows-path DeleteFile; remove reports no error for a file that is already gone.
    if (!what.DesktopEntry.empty()) {
        std::error_code ec;
        std::filesystem::remove(what.DesktopEntry, ec);
        if (ec) problems.push_back(what.DesktopEntry + ": " + ec.message());
    }
    std::error_code ec;
    std::filesystem::remove_all(Plat::HelpPagesCacheDir(), ec); // read from the help book
    Plat::RemoveDirectory(what.Location);                       // only when empty: the user's own files stay
    const Plat::TRegKey lm = Plat::RegRoot(Plat::hkLocalMachine);
    // A key that is already gone counts as removed, so running the uninstaller twice reports
    // nothing for it.
    const Plat::WinError e = lm.DeleteKey(std::string(kUninstallKey) + "\\" + product);
    if (e != Plat::kErrSuccess && e != Plat::kErrFileNotFound)
        problems.push_back("The uninstall entry: " + Plat::WinErrorMessage(e));
    if (settings) {
        const Plat::WinError s =
            Plat::RegRoot(Plat::hkCurrentUser).DeleteKey("Software\\Galdermoor\\" + product);
        if (s != Plat::kErrSuccess && s != Plat::kErrFileNotFound)
            problems.push_back("The settings: " + Plat::WinErrorMessage(s));
    }
    return problems;
}

int InstallUnattended(TInstallState& s, const std::string& dest, const std::string& group, TInstallUi& ui) {
    Plat::StartRenameList(s.RenameList);
    const std::string dir = Plat::WinPathFromCommandLine(dest);
    // The destination must read as a drive path and be made and entered as the current folder
    // before anything is joined into it.
    if (!DestinationTextValid(dir) || !EnterDestination(dir)) {
        ui.Failure("The destination " + dest + " cannot be made or entered.");
        return 1;
    }
    s.DestDir = dir;
    // Unpacking runs only after joining returned 1; on either failure RemoveUnfinished deletes the
    // joined file and every file already given its name.
    if (JoinVolumes(s, ui) != 1 || UnpackFiles(s, ui) != 1) {
        RemoveUnfinished(s);
        return 1;
    }
    TShortcutsMade made;
    // Without a group no shortcut or menu entry is made, and the uninstall entry gets neither
    // value.
    if (!group.empty()) {
        s.GroupName = group;
        made = MakeShortcuts(s);
    }
    // The result is not checked: the run returns 0 even when the registry refused the entry.
    WriteUninstallEntry(s, made);
    return 0;
}
