// "&Encrypt file" and "&Decrypt file": every selected file of the active file window encrypted or
// decrypted in place with one password (CryptFile.h), with a progress window that can cancel.
#include "Main.h"

#include "CryptFile.h"
#include "EncryptPassForm.h"
#include "ErrorReport.h"
#include "FileOpWindow.h"
#include "PathAccess.h"

namespace {

// The selected directory and file entries of a list, in list order, by full name.
std::vector<TItemInfo> SelectedEntries(const TTreeFileList& list) {
    std::vector<TItemInfo> entries;
    TItemInfo info;
    for (int cursor = 0; list.NextSelected(cursor, info);)
        if (info.Kind == 'F' || info.Kind == 'D') entries.push_back(info);
    return entries;
}

} // namespace

void TMainForm::EncryptSelection(bool encrypt) {
    if (!Policy.AllowEncrypt) return;
    TChildForm* window = ActiveFileWindow();
    if (!window) return;
    TTreeFileList& list = *window->TreeFileList1;
    if (list.IsZipFile() || list.ItemIndex() < 0) return;
    // No preview may hold a selected file open while it is replaced.
    PreviewFile(*window, "");
    const std::vector<TItemInfo> entries = SelectedEntries(list);
    for (const TItemInfo& e : entries)
        CheckDriveAllowed(e.Path, list);
    std::string password;
    if (!AskCryptPassword(encrypt, this, password)) return;

    uint64_t total = 0, before = 0;
    for (const TItemInfo& e : entries)
        if (e.Kind == 'F') total += uint64_t(std::max<int64_t>(e.Size, 0));
    Plat::TFileOpProgress progress;
    progress.title = encrypt ? "Encrypting..." : "Decrypting...";
    progress.func = static_cast<Plat::TFileOpFunc>(0);
    progress.itemsTotal = entries.size();
    progress.bytesTotal = total;
    TWindowedFileOpUi ui(this, encrypt ? QStringLiteral("Encrypt Files") : QStringLiteral("Decrypt Files"));

    window->Watch().Stop();
    try {
        for (const TItemInfo& e : entries) {
            progress.from = e.Path;
            progress.fileBytesTotal = uint64_t(std::max<int64_t>(e.Size, 0));
            progress.fileBytesDone = 0;
            progress.bytesDone = before;
            if (!ui.Progress(progress)) break;
            CryptFile(e.Path, password, encrypt, Settings.Encrypt, [&](uint64_t done) {
                progress.fileBytesDone = done;
                progress.bytesDone = before + std::min(done, progress.fileBytesTotal);
                return ui.Progress(progress);
            });
            before += progress.fileBytesTotal;
            ++progress.itemsDone;
        }
    } catch (const EOperationCancelled&) {
        // The file in hand stays as it was; those done before it stay done.
    } catch (...) {
        AfterFileOperation(window);
        throw;
    }
    AfterFileOperation(window);
}
