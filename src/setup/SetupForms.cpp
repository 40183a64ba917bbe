// The installer's windows and the order of its steps.
#include "SetupForms.h"

#include "HostPath.h"
#include "InstallFinish.h"
#include "LicenceText.h"
#include "MessageDialogs.h"
#include "Modal.h"
#include "RenameList.h"
#include "ShellExecute.h"
#include "Sound.h"
#include "WinPath.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The private message a work dialog posts itself when it opens, so that it is drawn before its
// work starts.
constexpr QEvent::Type kStartWork = QEvent::Type(32000);

// Every Cancel that can end the installation asks this through AskTerminate, and acts only on Yes.
const char* const kTerminateQuestion = "Do you really want to terminate the Setup program?";

// A label, then the rest of a dialog's contents, then the buttons.
QVBoxLayout* Column(QDialog* dialog, const QString& text) {
    // The layout takes the dialog as its parent and so becomes the dialog's layout. Callers add
    // their widgets below the label and then the buttons last.
    auto* column = new QVBoxLayout(dialog);
    auto* label = new QLabel(text, dialog);
    label->setWordWrap(true);
    label->setMinimumWidth(380);
    column->addWidget(label);
    return column;
}

QPushButton* Button(QDialogButtonBox* box, const QString& text, QDialogButtonBox::ButtonRole role) {
    return box->addButton(text, role);
}

QLineEdit* Edit(QDialog* dialog, QVBoxLayout* column, const char* name, const std::string& text) {
    auto* edit = new QLineEdit(QString::fromStdString(text), dialog);
    edit->setObjectName(name);
    edit->setMaxLength(255);
    column->addWidget(edit);
    return edit;
}

QDialogButtonBox* Buttons(QDialog* dialog, QVBoxLayout* column) {
    auto* box = new QDialogButtonBox(dialog);
    column->addWidget(box);
    // The box's accepted and rejected signals go to accept() and reject(), which the dialogs
    // override. So OK, Enter, Cancel and Esc all pass through their checks.
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

// The progress frame: a filled share and "N%" in the middle.
class TPercentBar : public QWidget {
public:
    explicit TPercentBar(QWidget* parent) : QWidget(parent) { setFixedHeight(22); }
    void Set(int percent) {
        percent_ = percent;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRect frame = rect().adjusted(0, 0, -1, -1);
        p.fillRect(frame, palette().base());
        // The filled width is frame.width() * percent / 100. For example, a 300-pixel frame at 40%
        // fills 120 pixels.
        p.fillRect(QRect(frame.left(), frame.top(), frame.width() * percent_ / 100, frame.height()),
                   QColor(0, 0, 160));
        p.setPen(palette().text().color());
        p.drawRect(frame);
        // From 50% the dark fill reaches the centred text, so the text turns white there.
        p.setPen(percent_ >= 50 ? Qt::white : palette().text().color());
        p.drawText(frame, Qt::AlignCenter, QString("%1%").arg(percent_));
    }

private:
    int percent_ = 0;
};

// The logo: a thistle beside the product's name, drawn in a 204 x 66 box.
void DrawLogo(QPainter& p, const QRect& box) {
    // save and restore leave the caller's painter as it was, since the background keeps drawing
    // with it.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(230, 230, 230), 2));
    p.setBrush(QColor(20, 40, 110));
    p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 10, 10);
    const QPoint head(box.left() + 36, box.top() + 26);
    p.setPen(QPen(QColor(60, 160, 60), 3));
    p.drawLine(head + QPoint(0, 10), QPoint(head.x(), box.bottom() - 6));
    p.setBrush(QColor(150, 70, 190));
    p.setPen(Qt::NoPen);
    for (int i = -3; i <= 3; ++i)
        p.drawEllipse(head + QPoint(i * 4, -std::abs(i) * 2 - 8), 3, 9);
    p.setBrush(QColor(60, 160, 60));
    p.drawEllipse(head, 12, 10);
    QFont font("Times New Roman");
    font.setPixelSize(24);
    font.setBold(true);
    font.setItalic(true);
    p.setFont(font);
    p.setPen(QColor(255, 255, 0));
    p.drawText(box.adjusted(58, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, "Thistlebrook");
    p.restore();
}

void EndSetup(TInstallState& state, int result, QDialog& dialog) {
    // A result of 0 also clears the continue flag, so nothing later treats the setup as still
    // running.
    if (result == 0) state.Continue = false;
    dialog.done(result);
}

} // namespace

// ------------------------------------------------------------------ background

TSetupBackground::TSetupBackground(const QString& product) : title_(product + " Installation") {
    setWindowTitle("Installation");
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QColor TSetupBackground::ShadowFor(const QColor& title) {
    // This is a brightness weighting of the title colour. For yellow, 0.3 x 255 + 0.59 x 255 =
    // 226.95, which is above 127, so the shadow is black.
    return 0.3 * title.red() + 0.59 * title.green() + 0.11 * title.blue() > 127 ? Qt::black : Qt::white;
}

void TSetupBackground::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(0, 0, 255));
    gradient.setColorAt(1, Qt::black);
    p.fillRect(rect(), gradient);
    QFont font("Times New Roman");
    font.setPixelSize(44);
    font.setWeight(QFont::Black);
    font.setItalic(true);
    p.setFont(font);
    const QColor yellow(255, 255, 0);
    const int ascent = QFontMetrics(font).ascent();
    p.setPen(ShadowFor(yellow));
    // The shadow is drawn first, 2 pixels right and 3 down, so the yellow title lies over it.
    p.drawText(24, 28 + ascent, title_);
    p.setPen(yellow);
    p.drawText(22, 25 + ascent, title_);
    // The 204 x 66 logo is centred across the window, with its bottom edge 72 pixels above the
    // window's bottom.
    DrawLogo(p, QRect((width() - 204) / 2, height() - 72 - 66, 204, 66));
}

void TSetupBackground::closeEvent(QCloseEvent* event) {
    event->accept();
    // Closing the background window ends the event loop with exit code 1.
    QCoreApplication::exit(1);
}

// ------------------------------------------------------------------ dialogs

bool AskTerminate(const TInstallState& state) {
    return AskYesNo("Exit " + state.Product, kTerminateQuestion);
}

TLicenceDialog::TLicenceDialog(const TInstallState& state) : state_(state) {
    setWindowTitle("Licence Agreement");
    QVBoxLayout* column = Column(this, "Please read the licence agreement. You must accept it to install " +
                                           QString::fromStdString(state.Product) + ".");
    auto* text = new QPlainTextEdit(kLicenceText, this);
    text->setReadOnly(true);
    text->setMinimumSize(480, 260);
    column->addWidget(text);
    Accept = new QCheckBox("I &accept the terms of the licence agreement", this);
    column->addWidget(Accept);
    QDialogButtonBox* box = Buttons(this, column);
    NextButton = Button(box, "&Next", QDialogButtonBox::AcceptRole);
    CancelButton = Button(box, "Cancel", QDialogButtonBox::RejectRole);
    NextButton->setEnabled(false);
    // Next follows the check box directly, so it is enabled exactly while the terms are accepted.
    connect(Accept, &QCheckBox::toggled, NextButton, &QPushButton::setEnabled);
}

void TLicenceDialog::reject() {
    // The dialog closes only after Yes; No leaves it open.
    if (AskTerminate(state_)) QDialog::reject();
}

TDestinationDialog::TDestinationDialog(TInstallState& state) : state_(state) {
    setWindowTitle("Destination Directory");
    QVBoxLayout* column =
        Column(this, "Please enter the drive and directory folder where you would like " +
                         QString::fromStdString(state.Product) +
                         " to be located. To accept the default drive and directory simply press ENTER.");
    Edit104 = Edit(this, column, "Edit104", "C:\\Program Files\\" + state.Product);
    QDialogButtonBox* box = Buttons(this, column);
    OkButton = Button(box, "OK", QDialogButtonBox::AcceptRole);
    CancelButton = Button(box, "Cancel", QDialogButtonBox::RejectRole);
    OkButton->setDefault(true);
}

void TDestinationDialog::accept() {
    // At most 255 characters are taken. A text without an upper-case drive letter and colon at the
    // start gets a beep and keeps the dialog open.
    const std::string text = Edit104->text().left(255).toStdString();
    if (!DestinationTextValid(text)) {
        PlayExclamation();
        return;
    }
    const std::string dir = Plat::FullWinPath(text);
    // The full path is made and entered now. If that fails, the user is told and the dialog stays
    // open for another folder.
    if (!EnterDestination(dir)) {
        ShowAlert(state_.Product,
                  "The folder " + dir + " cannot be made or entered. Please enter another one.");
        return;
    }
    state_.DestDir = dir;
    QDialog::accept();
}

void TDestinationDialog::reject() {
    // Yes ends the dialog with 0 through EndSetup, which also clears the continue flag.
    if (AskTerminate(state_)) EndSetup(state_, 0, *this);
}

TWorkDialog::TWorkDialog(TInstallState& state, const QString& text, TWork work)
    : state_(state), work_(std::move(work)) {
    setWindowTitle("Please Stand By...");
    QVBoxLayout* column = Column(this, text);
    bar_ = new TPercentBar(this);
    column->addWidget(bar_);
    QDialogButtonBox* box = Buttons(this, column);
    CancelButton = Button(box, "Cancel", QDialogButtonBox::RejectRole);
    CancelButton->setFocus();
}

void TWorkDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CancelButton->setFocus();
    // showEvent runs again whenever the dialog is shown again. The flag makes sure the work is
    // posted only once.
    if (!started_) {
        started_ = true;
        QCoreApplication::postEvent(this, new QEvent(kStartWork));
    }
}

void TWorkDialog::customEvent(QEvent* event) {
    if (event->type() != kStartWork) return QDialog::customEvent(event);
    // The work runs inside this event handler. Its Pump calls process events, so Cancel still
    // reaches reject() while it runs. The work's 1 or 0 becomes the dialog's result.
    const int result = work_(state_, *this);
    finished_ = true;
    done(result);
}

// Cancel never closes this dialog. Before the work finishes, and while the flag is still set, Yes
// only clears the flag. After that, further presses do nothing.
void TWorkDialog::reject() {
    // The dialog stays until its work has seen the cleared flag and ends it.
    if (!finished_ && state_.Continue && AskTerminate(state_)) state_.Continue = false;
}

void TWorkDialog::Percent(int percent) {
    percent_ = percent;
    // bar_ is always created as a TPercentBar in the constructor.
    static_cast<TPercentBar*>(bar_)->Set(percent);
}

void TWorkDialog::Pump() {
    // This runs pending input, including the Cancel button, between blocks of work.
    QApplication::processEvents();
}

bool TWorkDialog::AskDisk(int number) {
    return AskOkCancel(state_.Product, "Please Insert Disk number " + std::to_string(number));
}

void TWorkDialog::WrongDisk() {
    ShowAlert("", "This is not the appropriate disk.\r\nPlease insert the correct disk and Press Enter");
}

void TWorkDialog::Failure(const std::string& text) {
    ShowAlert(state_.Product, text);
}

TGroupDialog::TGroupDialog(TInstallState& state) : state_(state) {
    setWindowTitle("Program Group");
    QVBoxLayout* column = Column(this, "Please enter the name of the program group that you would like " +
                                           QString::fromStdString(state.Product) +
                                           " to use. To accept the default, simply press ENTER.");
    Edit102 = Edit(this, column, "Edit102", state.GroupName);
    QDialogButtonBox* box = Buttons(this, column);
    OkButton = Button(box, "OK", QDialogButtonBox::AcceptRole);
    CancelButton = Button(box, "Cancel", QDialogButtonBox::RejectRole);
    OkButton->setDefault(true);
}

void TGroupDialog::accept() {
    // Surrounding spaces are dropped. An empty name, or one with characters a file name cannot
    // hold, gets a beep and keeps the dialog open.
    const std::string name = Edit102->text().left(255).trimmed().toStdString();
    // The name becomes a file name: one that cannot be one keeps the dialog open.
    if (name.empty() || Plat::HasIllegalNameChars(name)) {
        PlayExclamation();
        return;
    }
    state_.GroupName = name;
    QDialog::accept();
}

// ------------------------------------------------------------------ the steps

namespace {

bool RunStep(QDialog& dialog) {
    // Only a result of 1 counts as success: an accepted dialog, or work that ended with 1.
    return ExecModal(dialog) == 1;
}

void Finish(TInstallState& s) {
    TShortcutsMade made;
    TGroupDialog group(s);
    const bool withShortcut = RunStep(group);
    // Cancel in the group dialog skips the shortcuts. The uninstall entry is still written, with
    // `made` left empty.
    if (withShortcut) {
        made = MakeShortcuts(s);
        // An empty shortcut path means none was made, so the user is told where to start the
        // program instead.
        if (made.Shortcut.empty())
            ShowAlert(s.Product, "The shortcut could not be made in the programs folder. Start " + s.Product +
                                     " from " + Plat::WinJoin(s.DestDir, kMainProgram) + ".");
    }
    WriteUninstallEntry(s, made);
    if (!AskYesNo(s.Product, s.Product + " has been successfully installed.\r\n\r\nDo you wish to run " +
                                 s.Product + "?"))
        return;
    // MainName is the file the main program was written as. That is Brookwyn.$$$ when the old
    // program is replaced at the next start.
    const std::string program = Plat::WinJoin(s.DestDir, s.MainName);
    if (Plat::OpenFile(program) != Plat::kErrSuccess)
        ShowAlert(s.Product, "The program " + program + " could not be started.");
}

} // namespace

int RunInstall(TInstallState& s) {
    Plat::StartRenameList(s.RenameList);
    bool ok = true;
    {
        TLicenceDialog licence(s);
        ok = RunStep(licence);
    }
    // Each step runs only when every step before it ended with 1. The first failure or cancel
    // skips the rest.
    if (ok) {
        TDestinationDialog destination(s);
        ok = RunStep(destination);
    }
    if (ok) {
        TWorkDialog join(s, "Installing the " + QString::fromStdString(s.Product) + " files.", JoinVolumes);
        ok = RunStep(join);
    }
    if (ok) {
        TWorkDialog unpack(s, "Uncompressing the " + QString::fromStdString(s.Product) + " files.",
                           UnpackFiles);
        ok = RunStep(unpack);
    }
    // Any stop removes the joined file and the files this run wrote, tells the user, and returns
    // 1.
    if (!ok) {
        RemoveUnfinished(s);
        ShowAlert(s.Product, "The Installation process has been terminated.");
        return 1;
    }
    // The result is 0 once the install steps have succeeded, whatever happens to the shortcut, the
    // uninstall entry or the program start.
    Finish(s);
    return 0;
}
