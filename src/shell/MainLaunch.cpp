// The main window's launching: the Run button and "&Run...", the file windows' Launch service,
// the association dialog, the launcher's hooks, and the help files, which open only through the
// launcher and only while running programs is allowed.
#include "Associate.h"
#include "FileOps.h"
#include "Help.h"
#include "HelpTopics.h"
#include "HostPath.h"
#include "Launch.h"
#include "Main.h"
#include "MessageDialogs.h"
#include "ShellMenu.h"
#include "WinPath.h"

namespace {

// The shell namespace folders this program can show itself (class ids upper-cased).
constexpr const char* kRecycleBinId = "{645FF040-5081-101B-9F08-00AA002F954E}";
constexpr const char* kMyComputerId = "{20D04FE0-3AEA-1069-A2D8-08002B30309D}";

} // namespace

void TMainForm::Launch(const std::string& path, bool confirm) {
    if (!Policy.AllowRun) return;
    if (confirm) {
        Settings.LastProgram = path;
        ShowRunDialog();
        return;
    }
    ::Launch(path, false, false);
}

void TMainForm::ShowRunDialog() {
    if (!Policy.AllowRun) return;
    ::ShowRunDialog(Settings.LastProgram, BarredDrives, FileWindowHost().FileExtMask);
}

void TMainForm::RunSelected() {
    if (!Policy.AllowRun) return;
    TChildForm* w = ActiveFileWindow();
    if (!w) {
        ShowRunDialog();
        return;
    }
    TTreeFileList& l = *w->TreeFileList1;
    const int index = l.ItemIndex();
    if (index < 0 || index >= l.Count()) return;
    // An entry of an archive is no file of the disk: it cannot be started.
    if (!l.Selected(index) || l.IsZipFile()) {
        ShowRunDialog();
        return;
    }
    TItemInfo info;
    l.GetItemInfo(index, info);
    Launch(info.Path, Settings.ConfirmRun);
}

void TMainForm::ShowAssociations() {
    TAssociateDialog dialog(BarredDrives, this);
    dialog.Run();
}

bool TMainForm::OpenNamespacePath(const std::string&, const std::string& params) {
    const std::string id = Plat::UpperCase(params.substr(params.find("::") + 2, 38));
    if (id == kRecycleBinId) {
        ViewRecycleBin();
        return true;
    }
    if (id == kMyComputerId && Policy.AllowNew) return newBtnClick() != nullptr;
    return false;
}

// "Using Thistlebrook on this system": drive letters, attributes, the Trash, where settings live.
void TMainForm::WindowsHelpClick() {
    ShowHelpPage(kHelpDesktopPage);
}

void TMainForm::InstallLaunchHooks() {
    TLaunchHooks& hooks = LaunchHooks();
    hooks.OpenNamespace = [this](const std::string& program, const std::string& params) {
        return OpenNamespacePath(program, params);
    };
    hooks.OpenFolder = [this](const std::string& folder) {
        if (!Policy.AllowNew || !OpenFileWindow(TemplatePlan(folder)))
            ShowAlert("Error", LaunchErrorText(folder));
    };
    hooks.Started = [this] {
        if (Settings.MinimizeOnRun) showMinimized();
    };
    // The shell's "&Open" of a file in a context menu starts it as the launcher does.
    Plat::SetOpenFileHandler([](const std::string& winPath) { ::Launch(winPath, false, false); });
    SetDialogHelpKey(true);
}

void TMainForm::RemoveLaunchHooks() {
    LaunchHooks() = TLaunchHooks{};
    Plat::SetOpenFileHandler({});
    SetDialogHelpKey(false);
}
