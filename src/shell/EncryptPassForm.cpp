// The password dialog of file encryption.
#include "EncryptPassForm.h"

#include "Guard.h"
#include "Help.h"
#include "Modal.h"
#include "Passdlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The `encrypt` flag picks the caption, the last word of the prompt and which padlock shows;
// HelpButtonClick later reads the caption back to choose its topic.
TEncryptPassForm::TEncryptPassForm(bool encrypt, QWidget* parent) : QDialog(parent) {
    setObjectName("EncryptPassForm");
    setWindowTitle(encrypt ? QStringLiteral("Encrypt Files") : QStringLiteral("Decrypt Files"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // Both padlocks are always made and share one grid cell spanning three rows; the visibility
    // set just below decides which one is seen.
    LockOpen = PadlockLabel(this, "LockOpen", false);
    LockClosed = PadlockLabel(this, "LockClosed", true);
    LockOpen->setVisible(encrypt);
    LockClosed->setVisible(!encrypt);
    Label2 = new QLabel(QStringLiteral("Please enter the password that you wish to use for %1.")
                            .arg(encrypt ? QStringLiteral("Encryption") : QStringLiteral("Decryption")),
                        this);
    Label2->setObjectName("Label2");
    Label2->setWordWrap(true);
    Label2->setFixedWidth(300);
    Password = new QLineEdit(this);
    Password->setObjectName("Password");
    Password->setMaxLength(255);
    Label2->setBuddy(Password);
    NoteLabel = new QLabel(QString::fromLatin1(kCryptStrengthNote), this);
    NoteLabel->setObjectName("NoteLabel");
    NoteLabel->setWordWrap(true);
    NoteLabel->setFixedWidth(300);
    QFont small = NoteLabel->font();
    // The note is drawn at nine tenths of the label's own font size: a 10-point font becomes 9
    // points.
    small.setPointSizeF(small.pointSizeF() * 0.9);
    NoteLabel->setFont(small);
    // Only the entry and the note itself get the strength note as their tooltip.
    for (QWidget* w : {static_cast<QWidget*>(Password), static_cast<QWidget*>(NoteLabel)})
        w->setToolTip(QString::fromLatin1(kCryptStrengthNote));

    auto* top = new QGridLayout;
    top->setHorizontalSpacing(12);
    top->addWidget(LockOpen, 0, 0, 3, 1, Qt::AlignTop);
    top->addWidget(LockClosed, 0, 0, 3, 1, Qt::AlignTop);
    top->addWidget(Label2, 0, 1);
    top->addWidget(Password, 1, 1);
    top->addWidget(NoteLabel, 2, 1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 12);
    column->addLayout(top);
    column->addSpacing(6);
    column->addLayout(PasswordButtonRow(this, OKBtn, CancelBtn, HelpButton));

    // OK follows the entry: any text enables it, and clearing the field disables it again.
    connect(Password, &QLineEdit::textChanged, this,
            [this](const QString& text) { OKBtn->setEnabled(!text.isEmpty()); });
    // The click handler checks the text once more, so an empty entry never accepts the dialog,
    // whatever state the button is in.
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        if (!Password->text().isEmpty()) accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] { GuardHandler([&] { HelpButtonClick(); }); });
}

std::string TEncryptPassForm::Entry() const {
    return Password->text().toStdString();
}

void TEncryptPassForm::HelpButtonClick() {
    // The topic is chosen by comparing the caption set in the constructor; any other caption,
    // "Decrypt Files" included, gives 214.
    ShowHelpTopic(windowTitle() == QLatin1String("Encrypt Files") ? 213 : 214);
}

bool AskCryptPassword(bool encrypt, QWidget* parent, std::string& password) {
    TEncryptPassForm form(encrypt, parent);
    if (ExecModal(form) != QDialog::Accepted) return false;
    password = form.Entry();
    // Accepting already needs text; the check still turns an empty password into a refusal, and
    // `password` is overwritten only after an accept.
    return !password.empty();
}
