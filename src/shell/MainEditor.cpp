// The main window's side of the text editor: "Create New &Text File" and the file windows' Edit
// service. Both are the editor flag's commands; every file goes through the barred-drive check
// before an editor window reads it.
#include "EditFile.h"
#include "ErrorReport.h"
#include "Main.h"

void TMainForm::NewTextFileClick() {
    if (!Policy.AllowEdit) return;
    TEditForm::NewWindow(this);
}

void TMainForm::OpenEditor(const std::string& path) {
    if (!Policy.AllowEdit) return;
    // One window per file: a file that cannot be opened is reported and the next one still opens.
    try {
        TEditForm::OpenWindow(this, path);
    } catch (...) {
        ShowErrorReport(std::current_exception());
    }
}
