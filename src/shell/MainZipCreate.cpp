// The Zip button: a new archive made from the selection of a file window, and the self-extracting
// archive made from it with the stub Unfurlo.Exe that lies beside the program.
#include "ArchiveWork.h"
#include "Drives.h"
#include "ErrorReport.h"
#include "FileMeta.h"
#include "Files.h"
#include "Home.h"
#include "HostPath.h"
#include "InOutError.h"
#include "Main.h"
#include "MessageDialogs.h"
#include "NewZip.h"
#include "PathAccess.h"
#include "WinPath.h"

#include <QFile>

namespace {

TAbZipSupportedMethod MethodOf(int choice) {
    switch (choice) {
    case 1:
        return smDeflated;
    case 2:
        return smStored;
    default:
        return smBestMethod;
    }
}

bool FileExists(const std::string& path) {
    uint32_t attr = 0;
    return Plat::GetFileAttributes(path, attr) == Plat::kErrSuccess && !(attr & Plat::faDirectory);
}

// A free name beside `target` for the file that replaces it once complete.
std::string TemporaryBeside(const std::string& target, const char* ext) {
    const std::string dir = Plat::WinParent(target);
    for (int n = 0;; ++n) {
        const std::string name = Plat::WinJoin(dir, "~tb" + std::to_string(n) + ext);
        uint32_t attr = 0;
        if (Plat::GetFileAttributes(name, attr) != Plat::kErrSuccess && !Plat::IsSymbolicLink(name))
            return name;
    }
}

// Removes a temporary file however the step that made it ends, unless it was put in place.
struct TTemporaryFile {
    std::string Path;
    ~TTemporaryFile() {
        if (!Path.empty()) (void)Plat::DeleteFile(Path);
    }
    void PutInPlace(const std::string& target) {
        CheckIO(Plat::ReplaceFile(Path, target), target);
        Path.clear();
    }
};

} // namespace

void MakeSelfExtractingArchive(const std::string& archive) {
    const std::string target = WithExtension(archive, ".EXE");
    if (FileExists(target) &&
        !AskYesNo("Self Extracting Archive File", target + "\r" + "already exists, Overwrite?"))
        return;
    // The stub is the program's own sibling, not a file of the user's drives: it is read from the
    // program's folder wherever that lies.
    QFile stubFile(QString::fromStdString(Plat::SiblingProgram("Unfurlo.Exe")));
    if (!stubFile.open(QIODevice::ReadOnly))
        throw EInOutError(Plat::kErrFileNotFound, "Unfurlo.Exe: " + ErrorText(Plat::kErrFileNotFound));
    const QByteArray stubBytes = stubFile.readAll();
    TAbMemoryStream stub(std::string(stubBytes.constData(), static_cast<size_t>(stubBytes.size())));
    TTemporaryFile temp{TemporaryBeside(target, ".EXE")};
    {
        TAbFileStream zip(archive, Plat::faccRead, Plat::fshRead, Plat::fcOpenExisting);
        TAbFileStream out(temp.Path, Plat::faccWrite, Plat::fshNone, Plat::fcCreateNew);
        BuildExtractorArchive(stub, zip, out);
    }
    temp.PutInPlace(target);
    // It runs like the stub it was made from.
    const Plat::TResolved made = Plat::Resolve(target);
    QFile::setPermissions(QString::fromStdString(made.host),
                          QFile::permissions(QString::fromStdString(made.host)) | QFileDevice::ExeOwner |
                              QFileDevice::ExeGroup | QFileDevice::ExeOther);
}

void TMainForm::ZipSelection(TChildForm& window) {
    if (!Policy.AllowArchive) return;
    if (window.TreeFileList1->IsZipFile()) {
        ShowAlert("Archive", "Archives are made from the files of a directory window. To put items of this "
                             "archive into a new one, extract them first.");
        return;
    }
    CreateArchiveFromSelection(window);
}

void TMainForm::CreateArchiveFromSelection(TChildForm& window) {
    TTreeFileList& l = *window.TreeFileList1;
    CreateArchiveFromList(l, l.Directory(), Plat::WinJoin(l.Directory(), "Untitled.ZIP"));
}

void TMainForm::CreateArchiveFromList(TTreeFileList& l, const std::string& dir,
                                      const std::string& initialName) {
    RunArchiveCommand([&] {
        // Taken before any question: the list may be read again while a dialog is open.
        const TAddList selection = SelectionToAdd(l, dir);
        if (selection.Empty()) return;
        TNewArchiveSettings settings;
        settings.Path = initialName;
        if (!AskNewArchive(settings)) return;
        const std::string path = Plat::FullWinPath(settings.Path);
        CheckDriveAllowed(path, l);
        if (FileExists(path) && !AskYesNo("Archive Files", path + "\r" + "already exists, Overwrite?"))
            return;
        // A new archive is made beside the old one and replaces it only once complete; on a removable
        // drive, where an archive may span several disks, it is written where it belongs.
        const bool removable =
            Plat::GetDriveType(std::string(1, Plat::DriveLetterOf(path)) + ":\\") == Plat::dtRemovable;
        TTemporaryFile temp;
        if (removable) {
            if (FileExists(path)) CheckIO(Plat::DeleteFile(path), path);
        } else {
            temp.Path = TemporaryBeside(path, ".ZIP");
        }
        {
            l.setEnabled(false);
            struct TEnable {
                QWidget* w;
                ~TEnable() { w->setEnabled(true); }
            } enable{&l};
            TArchiveWork work(this);
            work.Progress().Active = true;
            TAbZipKit& kit = work.Kit;
            kit.Password = settings.Password;
            kit.DOSMode = settings.ShortNames;
            kit.CompressionMethodToUse = MethodOf(settings.Method);
            work.Open(removable ? path : temp.Path);
            work.Progress().Active = true;
            QueueAdditions(kit, dir, selection);
            work.Close();
            if (!removable) temp.PutInPlace(path);
            work.ShowProblems("were not archived");
        }
        RefreshAll();
        if (settings.SelfExtracting) MakeSelfExtractingArchive(path);
    });
}
