// The new-archive dialog.
#include "NewZip.h"

#include "ChildServices.h"
#include "ErrorReport.h"
#include "Glyphs.h"
#include "Guard.h"
#include "Help.h"
#include "Modal.h"
#include "ModalResult.h"
#include "WinPath.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// Finds where the file name starts: just after the last backslash, slash or colon, or at 0 when
// there is none. Only a dot at or after that point counts as an extension, so a dot inside a
// folder name is never cut away.
std::string WithExtension(const std::string& path, const std::string& ext) {
    const size_t nameStart =
        path.find_last_of("\\/:") == std::string::npos ? 0 : path.find_last_of("\\/:") + 1;
    const size_t dot = path.rfind('.');
    // Example with ".ZIP": "C:\a.b\file" has its last separator at 6 and its dot at 4, and 4 < 7,
    // so ".ZIP" is appended to give "C:\a.b\file.ZIP". "C:\x\data.txt" gives "C:\x\data.ZIP", and
    // "file." gives "file.ZIP".
    if (dot == std::string::npos || dot < nameStart) return path + ext;
    return path.substr(0, dot) + ext;
}

// The dialog only gathers values. AskNewArchive fills these public widgets before ExecModal and
// reads them back afterwards, so the field names are part of its interface.
TZipCreateForm::TZipCreateForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ZipCreateForm"));
    setWindowTitle(QStringLiteral("Create ZIP Archive"));
    Label1 = new QLabel(
        QStringLiteral(
            "Please enter the name of the Zip file you wish to create in the space provided below."),
        this);
    Label1->setWordWrap(true);
    FName = new QLineEdit(this);
    FName->setObjectName(QStringLiteral("FName"));
    FName->setMinimumWidth(340);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setToolTip(QStringLiteral("Choose the directory of the archive"));
    auto* methodLabel = new QLabel(QStringLiteral("Compression &Method:"), this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The item order is the Method index. AskNewArchive stores currentIndex() directly in
    // settings.Method, so 0, 1 and 2 must keep meaning these three items in this order.
    ComboBox1->addItems({"Best Fit", "Deflate File", "No Compression"});
    methodLabel->setBuddy(ComboBox1);
    DosModeBtn = new QCheckBox(
        QStringLiteral("Save in &Short file name mode (for compatibility with older versions)"), this);
    DosModeBtn->setObjectName(QStringLiteral("DosModeBtn"));
    PasswordBox = new QCheckBox(QStringLiteral("Compress files using this &password:"), this);
    PasswordBox->setObjectName(QStringLiteral("PasswordBox"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(254);
    UnfurloBtn = new QCheckBox(QStringLiteral("Create Self-&Extracting Zip file"), this);
    UnfurloBtn->setObjectName(QStringLiteral("UnfurloBtn"));
    OKBtn = new QPushButton(GlyphOk(), QStringLiteral("OK"), this);
    CancelBtn = new QPushButton(GlyphCancel(), QStringLiteral("Cancel"), this);
    HelpBtn = new QPushButton(GlyphHelp(), QStringLiteral("&Help"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    // With auto-default off, a focused Cancel or Help does not take over Enter. Only OK, made the
    // default just below, answers Enter.
    for (QPushButton* b : {OKBtn, CancelBtn, HelpBtn}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(80);
    }
    OKBtn->setDefault(true);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(14, 12, 14, 12);
    box->addWidget(Label1);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(FName, 1);
    nameRow->addWidget(SpeedButton1);
    box->addLayout(nameRow);
    auto* methodRow = new QHBoxLayout;
    methodRow->addWidget(methodLabel);
    methodRow->addWidget(ComboBox1, 1);
    box->addLayout(methodRow);
    box->addWidget(DosModeBtn);
    box->addWidget(PasswordBox);
    box->addWidget(Edit1);
    box->addWidget(UnfurloBtn);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(OKBtn);
    row->addWidget(CancelBtn);
    row->addWidget(HelpBtn);
    box->addLayout(row);

    // Typing a password checks the box exactly when there is one.
    connect(Edit1, &QLineEdit::textEdited, this,
            [this](const QString& t) { PasswordBox->setChecked(!t.isEmpty()); });
    // The folder chooser runs inside GuardHandler, like the other handlers in these files, instead
    // of being called directly from the signal.
    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { GuardHandler([this] { SpeedButton1Click(); }); });
    // The three buttons end the dialog with mrOk or mrCancel. AskNewArchive checks ExecModal's
    // result against mrOk only, so any other ending counts as a cancel.
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(HelpBtn, &QPushButton::clicked, this, [] { ShowHelpTopic(204); });
    FName->setFocus();
}

// The selector opens at the parent folder of whatever is typed. If it is cancelled, the field
// stays as it was. Otherwise the chosen folder is joined with the typed file name, or with
// "Untitled.ZIP" when the field names no file.
void TZipCreateForm::SpeedButton1Click() {
    const std::string path = FName->text().toStdString();
    std::string dir = Plat::WinParent(path);
    // dir is passed in as the starting folder and read back afterwards as the folder the user
    // chose.
    if (!FileWindowServices().RunDirectorySelector("Enter a directory to place Archive File", dir)) return;
    std::string name = Plat::WinFileName(path);
    if (name.empty()) name = "Untitled.ZIP";
    FName->setText(QString::fromStdString(Plat::WinJoin(dir, name)));
}

// The form is filled from settings. Nothing is written back to settings unless the dialog ends
// with OK and a non-blank name, so a cancel leaves every field of the caller's settings unchanged.
bool AskNewArchive(TNewArchiveSettings& settings) {
    try {
        TZipCreateForm form;
        form.FName->setText(QString::fromStdString(settings.Path));
        // The clamp keeps an out-of-range stored method from selecting nothing: 5 selects item 2,
        // and -1 selects item 0.
        form.ComboBox1->setCurrentIndex(std::clamp(settings.Method, 0, 2));
        form.DosModeBtn->setChecked(settings.ShortNames);
        form.UnfurloBtn->setChecked(settings.SelfExtracting);
        form.PasswordBox->setChecked(!settings.Password.empty());
        form.Edit1->setText(QString::fromStdString(settings.Password));
        if (ExecModal(form) != mrOk) return false;
        const std::string path = form.FName->text().trimmed().toStdString();
        // A name that is empty or only spaces counts as a cancel. The function returns false
        // before any setting is changed.
        if (path.empty()) return false;
        // Any typed extension is replaced, so "backup.rar" is stored as "backup.ZIP" and "backup"
        // as "backup.ZIP".
        settings.Path = WithExtension(path, ".ZIP");
        settings.Method = form.ComboBox1->currentIndex();
        settings.ShortNames = form.DosModeBtn->isChecked();
        settings.SelfExtracting = form.UnfurloBtn->isChecked();
        // When the password box is unchecked, settings.Password keeps the value it came in with;
        // it is not emptied.
        if (form.PasswordBox->isChecked()) settings.Password = form.Edit1->text().toStdString();
        return true;
    } catch (...) {
        ShowErrorReport(std::current_exception());
        return false;
    }
}
