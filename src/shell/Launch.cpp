// The launcher and the run dialog.
#include "Launch.h"

#include "ChildServices.h"
#include "DialogButtons.h"
#include "Filesel.h"
#include "Guard.h"
#include "MessageDialogs.h"
#include "Modal.h"
#include "PathAccess.h"
#include "ShellExecute.h"
#include "TreeFILELIST.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The number of milliseconds StartPlanned waits for a started program to become ready for input
// before it drops the busy cursor.
int LaunchReadyWaitMs = 5000;

// One hook set for the whole program, created on first use; a hook may be left empty, and Launch
// checks before calling each one.
TLaunchHooks& LaunchHooks() {
    static TLaunchHooks hooks;
    return hooks;
}

std::string LaunchErrorText(const std::string& commandLine) {
    return "An Error has occurred attempting to execute\r" + commandLine;
}

namespace {

// The rules of the published policy: barred drives (by the real place a path names) and hidden
// file types.
Plat::TLaunchRules PolicyRules() {
    const TFileWindowHost& host = FileWindowHost();
    Plat::TLaunchRules rules;
    // The policy values are copied into the closures, so the rules keep what the host held when
    // they were built.
    rules.PathAllowed = [allowed = host.DriveAllowed](const std::string& winPath) {
        return BarredDriveOf(winPath, allowed) == 0;
    };
    rules.TypeHidden = [mask = host.FileExtMask](const std::string& name) {
        return IsHiddenFileType(name, mask);
    };
    return rules;
}

bool StartPlanned(const Plat::TLaunchPlan& plan, const std::string& commandLine, int show) {
    // A copy, so the plan stays const and only this start gets the show command.
    Plat::TProcessStart start = plan.start;
    start.showCommand = show;
    int pid = 0;
    if (Plat::StartProcess(start, pid) != Plat::kErrSuccess) {
        ShowAlert("Error", LaunchErrorText(commandLine));
        return false;
    }
    // The busy cursor until the program is ready; the window keeps drawing, the user's input waits.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // While waiting, events other than user input are processed, so the window repaints while
    // clicks and keys queue until the wait ends.
    Plat::WaitForInputIdle(pid, LaunchReadyWaitMs,
                           [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    QApplication::restoreOverrideCursor();
    return true;
}

} // namespace

bool Launch(const std::string& commandLine, bool minimized, bool maximized) {
    // When the policy bars running programs, nothing is shown and false is returned.
    if (!PolicyAllows(&TAccessPolicy::AllowRun)) return false;
    const Plat::TLaunchPlan plan = Plat::PlanLaunch(commandLine, PolicyRules());
    const TLaunchHooks& hooks = LaunchHooks();
    bool done = false;
    switch (plan.kind) {
    // A plan refused by the rules returns false without a message.
    case Plat::TLaunchKind::refused:
        return false;
    case Plat::TLaunchKind::failed:
        ShowAlert("Error", LaunchErrorText(commandLine));
        return false;
    case Plat::TLaunchKind::namespacePath:
        // A namespace path needs the OpenNamespace hook; a missing hook and a false result are
        // both reported as an error.
        done = hooks.OpenNamespace && hooks.OpenNamespace(plan.program, plan.params);
        if (!done) ShowAlert("Error", LaunchErrorText(commandLine));
        return done;
    case Plat::TLaunchKind::folder:
        if (!hooks.OpenFolder) {
            ShowAlert("Error", LaunchErrorText(commandLine));
            return false;
        }
        // A folder is handed to OpenFolder and counts as done; Started is not called for it.
        hooks.OpenFolder(plan.folder);
        return true;
    case Plat::TLaunchKind::start:
        // Minimized wins when both flags are set.
        done = StartPlanned(plan, commandLine,
                            minimized   ? Plat::swShowMinimized
                            : maximized ? Plat::swShowMaximized
                                        : Plat::swShowNormal);
        break;
    }
    // Only the start case falls through to here, so Started runs only after a process was started.
    if (done && hooks.Started) hooks.Started();
    return done;
}

// ---------------------------------------------------------------- the run dialog

TLaunchForm::TLaunchForm(const TBarredDrives& barred, const std::string& hiddenTypes, QWidget* parent)
    : QDialog(parent), barred_(barred), hiddenTypes_(hiddenTypes) {
    setObjectName(QStringLiteral("LaunchForm"));
    setWindowTitle(QStringLiteral("Run Program"));
    auto* top = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("&Command:"), this);
    auto* row = new QHBoxLayout;
    Command = new QLineEdit(this);
    Command->setObjectName(QStringLiteral("Command"));
    Command->setMinimumWidth(320);
    label->setBuddy(Command);
    BrowseBtn = new QPushButton(QStringLiteral("&Browse..."), this);
    BrowseBtn->setObjectName(QStringLiteral("BrowseBtn"));
    row->addWidget(Command, 1);
    row->addWidget(BrowseBtn);
    top->addWidget(label);
    top->addLayout(row);
    MinimizeBox = new QCheckBox(QStringLiteral("Run &Minimized"), this);
    MinimizeBox->setObjectName(QStringLiteral("MinimizeBox"));
    MaximizeBox = new QCheckBox(QStringLiteral("Run Maximized"), this);
    MaximizeBox->setObjectName(QStringLiteral("MaximizeBox"));
    top->addWidget(MinimizeBox);
    top->addWidget(MaximizeBox);
    TOkCancelHelp okRow;
    top->addLayout(OkCancelHelpRow(this, 223, okRow));
    OKBtn = okRow.Ok;
    CancelBtn = okRow.Cancel;
    HelpBtn = okRow.Help;
    connect(Command, &QLineEdit::textChanged, this, [this] { CommandChange(); });
    connect(MinimizeBox, &QCheckBox::clicked, this, [this] { MinimizeBoxClick(); });
    connect(MaximizeBox, &QCheckBox::clicked, this, [this] { MaximizeBoxClick(); });
    connect(BrowseBtn, &QPushButton::clicked, this, [this] { GuardHandler([&] { BrowseBtnClick(); }); });
    // Called once so that OK starts disabled while the command is empty.
    CommandChange();
}

void TLaunchForm::CommandChange() {
    OKBtn->setEnabled(!Command->text().isEmpty());
}

// A click on either box sets the other to the opposite of the clicked one.
void TLaunchForm::MinimizeBoxClick() {
    // Ticking Run Minimized clears Run Maximized and unticking it ticks Run Maximized, so after
    // any click exactly one of the two is ticked.
    MaximizeBox->setChecked(!MinimizeBox->isChecked());
}

void TLaunchForm::MaximizeBoxClick() {
    MinimizeBox->setChecked(!MaximizeBox->isChecked());
}

void TLaunchForm::BrowseBtnClick() {
    std::string dir, mask = "*.EXE *.BAT *.COM *.PIF *.LNK *.SH *.DESKTOP", file;
    // The picked file replaces the command only when the selector returns true; the mask offers
    // program, script and shortcut file types.
    if (RunFileSelector("Select a Program", dir, mask, hiddenTypes_, barred_, true, false, file))
        Command->setText(QString::fromStdString(file));
}

bool ShowRunDialog(std::string& lastProgram, const TBarredDrives& barred, const std::string& hiddenTypes) {
    if (!PolicyAllows(&TAccessPolicy::AllowRun)) return false;
    TLaunchForm form(barred, hiddenTypes, QApplication::activeWindow());
    form.Command->setText(QString::fromStdString(lastProgram));
    form.Command->selectAll();
    if (ExecModal(form) != QDialog::Accepted) return false;
    // The command is kept for the next opening before the launch runs, and true is returned
    // whatever Launch reports.
    lastProgram = form.Command->text().toStdString();
    Launch(lastProgram, form.MinimizeBox->isChecked(), form.MaximizeBox->isChecked());
    return true;
}
