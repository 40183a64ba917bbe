// The host of the file windows and the services of a program that has none.
#include "ChildServices.h"

#include "FileEntry.h"
#include "MessageDialogs.h"

TFileWindowHost& FileWindowHost() {
    // The host is built once, on the first call. DriveAllowed would otherwise start all false from
    // its {} initializer, so it is filled with true here and every drive starts allowed.
    static TFileWindowHost host = [] {
        TFileWindowHost h;
        h.DriveAllowed.fill(true);
        return h;
    }();
    return host;
}

TFileWindowServices& FileWindowServices() {
    static TNoFileWindowServices none;
    // When no server is set, the static fallback answers. Callers therefore always get a usable
    // reference and never test for null.
    TFileWindowServices* s = FileWindowHost().Services;
    return s ? *s : none;
}

void ServiceMissing(const std::string& command) {
    ShowAlert("Not available",
              "The command \"" + command + "\" is not available in this build of Thistlebrook.");
}

// Each of the four enumerators has its name. Any other integer stored in the enum falls through to
// the generic name.
const char* FileOperationName(TFileOperation op) {
    switch (op) {
    case foMove:
        return "Move";
    case foCopy:
        return "Copy";
    case foDelete:
        return "Delete";
    case foRename:
        return "Rename";
    }
    return "File operation";
}

void TNoFileWindowServices::CopyOrMoveSelection(TTreeFileList&, const std::string&, bool move) {
    // The move flag decides which command the alert names.
    ServiceMissing(move ? "Move" : "Copy");
}
void TNoFileWindowServices::DeleteSelection(TTreeFileList&, bool) {
    ServiceMissing("Delete");
}
void TNoFileWindowServices::RunFileOperation(TFileOperation op, const std::vector<std::string>&,
                                             const std::string&, bool) {
    ServiceMissing(FileOperationName(op));
}
bool TNoFileWindowServices::RunDirectorySelector(const std::string&, std::string&) {
    ServiceMissing("Select directory");
    // Returning false makes callers take the selector as cancelled, so no directory is used.
    return false;
}
void TNoFileWindowServices::OpenEditor(const std::string&) {
    ServiceMissing("Edit");
}
void TNoFileWindowServices::Launch(const std::string&, bool) {
    ServiceMissing("Run");
}
void TNoFileWindowServices::OpenArchiveWindow(const std::string&) {
    ServiceMissing("Open archive");
}
void TNoFileWindowServices::AddToArchive(TChildForm&, const std::string&, TTreeFileList&,
                                         const std::string&) {
    ServiceMissing("Add to archive");
}
void TNoFileWindowServices::ExtractSelection(TChildForm&, TTreeFileList&, const std::string&, bool) {
    ServiceMissing("Extract");
}
void TNoFileWindowServices::ZipSelection(TChildForm&) {
    ServiceMissing("Archive");
}
void TNoFileWindowServices::UnzipSelection(TChildForm&) {
    ServiceMissing("Extract");
}
void TNoFileWindowServices::DeleteFromArchive(TChildForm&) {
    ServiceMissing("Delete");
}
void TNoFileWindowServices::RenameInArchive(TChildForm&) {
    ServiceMissing("Rename");
}
void TNoFileWindowServices::ListArchive(TChildForm&) {
    ServiceMissing("List archive");
}
void TNoFileWindowServices::PreviewFile(TChildForm&, const std::string&) {
    // No preview: the pane stays empty, as it is for a file it cannot show.
}

void OpenListedFile(const std::string& path, int icon) {
    // Only the archive icon class opens an archive window. Every other class goes to the launcher
    // with the host's ConfirmRun setting.
    if (icon == FileEntry::icArchive)
        FileWindowServices().OpenArchiveWindow(path);
    else
        FileWindowServices().Launch(path,
                                    FileWindowHost().ConfirmRun); // the exact name: twins in case differ
}
