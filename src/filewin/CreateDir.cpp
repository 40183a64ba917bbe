// The new-directory dialog.
#include "CreateDir.h"

#include "ErrorReport.h"
#include "Glyphs.h"
#include "Help.h"
#include "Modal.h"
#include "ModalResult.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// Builds a fixed-size dialog whose layout sets its size, wires the three buttons and centres the
// dialog on the primary screen.
TDirForm::TDirForm(QWidget* parent) : QDialog(parent) {
    setObjectName("DirForm");
    setWindowTitle(QStringLiteral("Create Directory Folder"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    Label1 = new QLabel(
        QStringLiteral("In the space provided below, please enter the name of the directory folder "
                       "that you wish to create. If the directories leading up to the specified "
                       "directory do not exist, they will also be created."),
        this);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);
    Label1->setFixedWidth(380);
    Label2 = new QLabel(QStringLiteral("Folder to Create:"), this);
    Label2->setObjectName("Label2");
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Label2->setBuddy(Edit1);

    OkButton = new QPushButton(GlyphOk(), QStringLiteral("OK"), this);
    CancelButton = new QPushButton(GlyphCancel(), QStringLiteral("Cancel"), this);
    HelpButton = new QPushButton(GlyphHelp(), QStringLiteral("&Help"), this);
    OkButton->setObjectName("OkButton");
    CancelButton->setObjectName("CancelButton");
    HelpButton->setObjectName("HelpButton");
    // Auto-default is turned off on every button so that only OK is the default, and Enter in the
    // edit box confirms instead of pressing whichever button last had focus.
    for (QPushButton* b : {OkButton, CancelButton, HelpButton}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(80);
    }
    OkButton->setDefault(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 12);
    column->setSpacing(6);
    column->addWidget(Label1);
    column->addSpacing(6);
    column->addWidget(Label2);
    column->addWidget(Edit1);
    column->addSpacing(8);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch();
    row->addWidget(OkButton);
    row->addWidget(CancelButton);
    row->addWidget(HelpButton);
    column->addLayout(row);
    // With Label1 fixed at 380 pixels wide, the wrapped text has a known height, so the fixed-size
    // constraint makes the dialog exactly as large as its contents.
    column->setSizeConstraint(QLayout::SetFixedSize);

    connect(OkButton, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(HelpButton, &QPushButton::clicked, this, [] { ShowHelpTopic(209); });
    Edit1->setFocus();
    // The size is settled first so that width() and height() are final when the dialog is centred
    // in the screen's available area; with no primary screen the dialog stays where it is.
    adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

bool AskNewDirectory(std::string& path) {
    try {
        TDirForm dialog;
        dialog.Edit1->setText(QString::fromStdString(path));
        // Any result other than mrOk, whether from Cancel, Escape or the close box, leaves `path`
        // untouched.
        if (ExecModal(dialog) != mrOk) return false;
        path = dialog.Edit1->text().toStdString();
        return true;
    } catch (...) {
        // The dialog lives inside the try block, so it is already destroyed when the error report
        // appears.
        ShowErrorReport(std::current_exception());
        return false;
    }
}
