// The self-extractor's work: open its own archive, ask, extract, report.
#include "UnfurloRun.h"

#include "AbArchive.h"
#include "HostPath.h"
#include "WinPath.h"

#include <memory>

int RunUnfurlo(const std::string& selfHostPath, std::string destination, const std::string& password,
               TUnfurloUi& ui) {
    // An empty result means the host path maps to no drive, so the archive cannot be opened.
    const std::string self = Plat::ToWinPath(selfHostPath);
    if (self.empty()) {
        ui.Report("The program " + selfHostPath + " lies on no drive.", false);
        return kUnfurloFailed;
    }
    TAbArchiveSettings settings;
    settings.ExtractOptions = eoCreateDirs | eoRestorePath;
    settings.Password = password;
    int failures = 0, extracted = 0;
    std::string failureText, currentItem;
    // Counts each failure and adds a line "name: message". Abbrevia's own codes use its string
    // table; any other code is read as a Windows error.
    settings.OnProcessItemFailure = [&](TAbObject*, TAbArchiveItem* item, TAbProcessType, TAbErrorClass ec,
                                        int code) {
        ++failures;
        // An item that is not a zip item is named "?".
        auto* zi = dynamic_cast<TAbZipItem*>(item);
        failureText += "\n" + (zi ? zi->FileName : std::string("?")) + ": " +
                       (ec == ecAbbrevia ? AbStrRes(code) : Plat::WinErrorMessage(Plat::WinError(code)));
    };
    settings.OnNeedPassword = [&](TAbObject*, std::string& newPassword) {
        // Giving up ends the extraction as a cancel; the engine removes the item's partial file.
        if (!ui.AskPassword(currentItem, newPassword)) throw EAbUserAbort();
    };

    std::unique_ptr<TAbZipArchive> archive;
    try {
        // Opens the program's own file read-only and lets others read and write it meanwhile.
        auto stream =
            std::make_unique<TAbFileStream>(self, Plat::faccRead, Plat::fshReadWrite, Plat::fcOpenExisting);
        archive = std::make_unique<TAbZipArchive>(std::move(stream), &settings);
    } catch (const EAbZipInvalid&) {
        // A stub without an archive (or a damaged one) has no end record to find.
    } catch (const std::exception& e) {
        ui.Report(AbErrorLine(e), false);
        return kUnfurloFailed;
    }
    // The archive must belong to an executable stub and hold at least one item.
    if (!archive || !archive->IsExecutable() || archive->Count() == 0) {
        ui.Report("This program carries no archive to extract.", false);
        return kUnfurloFailed;
    }

    int files = 0;
    unsigned long long bytes = 0;
    // Only files count: folders add neither to the file count nor to the bytes.
    for (int i = 0; i < archive->Count(); ++i)
        if (!archive->ItemAt(i)->IsDirectory()) ++files, bytes += archive->ItemAt(i)->UncompressedSize;
    // A destination from the command line skips the question; declining it returns the cancel
    // code.
    if (destination.empty() && !ui.AskDestination(files, bytes, destination)) return kUnfurloCancelled;
    const std::string dest = Plat::WinPathFromCommandLine(destination);
    // Empty when the destination maps to no drive.
    if (dest.empty()) {
        ui.Report("The folder " + destination + " lies on no drive.", false);
        return kUnfurloFailed;
    }
    settings.BaseDirectory = dest;

    bool cancelled = false;
    try {
        for (int i = 0; i < archive->Count(); ++i) {
            TAbZipItem* item = archive->ItemAt(i);
            // Set before extracting, so a password prompt names the item being extracted.
            currentItem = item->FileName;
            int before = failures;
            archive->ExtractItem(item);
            // An item counts as extracted only when no failure was reported during its extraction
            // and it is not a folder.
            if (failures == before && !item->IsDirectory()) ++extracted;
        }
    } catch (const EAbUserAbort&) {
        // A cancelled password prompt ends the loop; later items are left unextracted.
        cancelled = true;
    } catch (const std::exception& e) {
        ui.Report(AbErrorLine(e), false);
        return kUnfurloFailed;
    }
    std::string text =
        std::to_string(extracted) + " of " + std::to_string(files) + " file(s) extracted to " + dest;
    if (cancelled) {
        // A cancel still reports the count so far and any failures met before it.
        ui.Report("Extraction cancelled. " + text + failureText, false);
        return kUnfurloCancelled;
    }
    if (failures) {
        ui.Report(text + "; " + std::to_string(failures) + " failed:" + failureText, false);
        return kUnfurloFailed;
    }
    ui.Report(text + ".", true);
    return kUnfurloOk;
}
