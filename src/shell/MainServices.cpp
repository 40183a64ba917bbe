// The services the main window gives its file windows. Those this build does not have yet tell the
// user so (ServiceMissing) and do nothing else.
#include "Main.h"

// ---------------------------------------------------------------- not built yet

void TMainForm::Launch(const std::string&, bool) {
    ServiceMissing("Run");
}

void TMainForm::OpenArchiveWindow(const std::string&) {
    ServiceMissing("Open archive");
}

void TMainForm::AddToArchive(TChildForm&, const std::string&, TTreeFileList&, const std::string&) {
    ServiceMissing("Add to archive");
}

void TMainForm::ExtractSelection(TChildForm&, TTreeFileList&, const std::string&, bool) {
    ServiceMissing("Extract");
}

void TMainForm::ZipSelection(TChildForm&) {
    ServiceMissing("Archive");
}

void TMainForm::UnzipSelection(TChildForm&) {
    ServiceMissing("Extract");
}

void TMainForm::DeleteFromArchive(TChildForm&) {
    ServiceMissing("Delete");
}

void TMainForm::RenameInArchive(TChildForm&) {
    ServiceMissing("Rename");
}
