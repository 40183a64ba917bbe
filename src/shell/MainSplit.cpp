// "&Split file across Drive...": the split dialog, the wait window (live, with a Cancel button) while
// the set is written, a new disk asked for before each piece on a removable drive, and the report.
#include "Home.h"
#include "Main.h"

#include "Find.h"
#include "MessageDialogs.h"
#include "Modal.h"
#include "SplitDisk.h"
#include "SplitSet.h"
#include "Temp.h"
#include "WaitForm.h"
#include "WinPath.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSpinBox>

namespace {

// This is shown when SiblingProgram finds no stub beside the program; \r marks line breaks here,
// as in the other messages.
const char* const kStubMissing =
    "Jointack.Exe file not found. Make sure that this file\ris located in the Same "
    "directory as the file manager.\rIf Jointack.Exe does not exist you may have to "
    "reinstall.";
const char* const kAborted = "The Split file feature has been aborted.";

// The split's way of asking and telling: the wait window kept live, disks asked for in a question.
class TWindowedSplitUi : public TSplitUi {
public:
    explicit TWindowedSplitUi(TWaitForm& wait) : wait_(wait) {}
    // Status updates and event processing are limited to one every 40 ms, and the first call
    // always gets through because the timer is not yet valid. Cancelled is still read on every
    // call, so the result turns false as soon as Cancel is pressed.
    bool Pump(const std::string& status) override {
        if (!last_.isValid() || last_.elapsed() >= 40) {
            wait_.SetStatus(QString::fromStdString(status));
            // processEvents keeps the wait window painted and lets its Cancel button be clicked
            // while the set is written.
            QApplication::processEvents();
            last_.start();
        }
        return !wait_.Cancelled();
    }
    bool NextDisk(const TDiskRequest& r) override {
        // The wait window is hidden so it cannot cover the question, and it is shown again
        // whatever the answer. Any Problem comes first, followed by a blank line. A typical
        // request reads "piece 2 of 3, ... bytes in drive A:".
        wait_.hide();
        const bool ok = AskOkCancel(
            "Split file", (r.Problem.empty() ? std::string() : r.Problem + "\r\r") +
                              "Please insert the disk for " + Plat::WinFileName(r.Path) + " (piece " +
                              std::to_string(r.Number) + " of " + std::to_string(r.Count) + ", " +
                              std::to_string(r.Bytes) + " bytes) in drive " +
                              std::string(1, Plat::DriveLetterOf(r.Path)) + ": and press OK.");
        wait_.show();
        return ok;
    }

private:
    TWaitForm& wait_;
    QElapsedTimer last_;
};

} // namespace

void TMainForm::SplitFiles() {
    // Splitting is allowed by the same policy flag as Copy Disk.
    if (!Policy.AllowDiskCopy) return;
    TSplitForm form(this);
    form.HiddenExtensions = Settings.FileExtMask;
    form.Barred = BarredDrives;
    std::string folder = "C:\\";
    std::vector<std::string> files;
    if (TChildForm* window = ActiveFileWindow()) {
        // Whatever the active window's pane shows is released before its files are gathered.
        PreviewFile(*window, "");
        const TTreeFileList& list = *window->TreeFileList1;
        // An archive listing contributes no files and leaves the folder at C:\. From a directory
        // listing, only plain files ('F') of the selection are taken, and directories are skipped.
        if (!list.IsZipFile()) {
            TItemInfo info;
            for (int cursor = 0; list.NextSelected(cursor, info);)
                if (info.Kind == 'F') files.push_back(info.Path);
            // The folder is the parent of the current item when there is one, otherwise the list's
            // directory. The default output name, Setup.Exe, goes in that folder.
            folder =
                list.ItemIndex() >= 0 ? Plat::WinParent(list.EntryPath(list.ItemIndex())) : list.Directory();
        }
    }
    form.SplitEdit->setText(QString::fromStdString(Plat::WinJoin(folder, "Setup.Exe")));
    form.SetFiles(files);
    if (ExecModal(form) != QDialog::Accepted) return;

    TSplitJob job;
    job.Files = form.Files();
    job.Capacity = uint64_t(form.SpinEdit1->value());
    job.RunChoice = form.ComboBox1->currentIndex();
    job.Output = SplitOutputName(form.SplitEdit->text().trimmed().toStdString());
    job.TempDir = Settings.TempDir.empty() ? Plat::GetTempPath() : Settings.TempDir;
    job.StubHost = Plat::SiblingProgram("Jointack.exe");
    // If no stub was found, the split stops before anything is asked or written.
    if (job.StubHost.empty()) return ShowAlert("Error", kStubMissing);
    uint32_t attr = 0;
    // An existing output file is overwritten only after the user answers Yes; any other answer
    // reports the abort.
    if (Plat::GetFileAttributes(job.Output, attr) == Plat::kErrSuccess &&
        !AskYesNo("File already exists", job.Output + "\r already exists on the system, Overwrite?"))
        return ShowAlert("Abort", kAborted);

    TWaitForm wait(this);
    wait.SetCancellable(true);
    wait.show();
    // ui holds the wait window by reference, and both locals outlive the WriteSplitSet call.
    TWindowedSplitUi ui(wait);
    TSplitResult result;
    try {
        result = WriteSplitSet(job, ui);
    } catch (const EOperationCancelled&) {
        // On cancellation the wait window closes, the abort is reported and the listings are read
        // again, just as after a success.
        wait.hide();
        ShowAlert("Abort", kAborted);
        RefreshAll();
        return;
    }
    wait.hide();
    // The report names the executable first, then each piece on its own line.
    std::string text = "The files have been successfully split into:\r\r" + result.Executable;
    for (const std::string& piece : result.Pieces)
        text += "\r" + piece;
    ShowAlert("Split file", text);
    RefreshAll();
}
