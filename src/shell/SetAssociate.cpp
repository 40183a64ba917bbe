// The edit dialog of one association.
#include "SetAssociate.h"

#include "DialogButtons.h"
#include "Filesel.h"
#include "Guard.h"
#include "WinPath.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TAssociateEditDialog::TAssociateEditDialog(const QString& caption, const TBarredDrives& barred,
                                           QWidget* parent)
    : QDialog(parent), barred_(barred) {
    setObjectName(QStringLiteral("AssociateEditDialog"));
    setWindowTitle(caption);
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    FileExt = new QLineEdit(this);
    FileExt->setObjectName(QStringLiteral("FileExt"));
    // Three characters is the limit typed here; Extension() adds the leading point itself.
    FileExt->setMaxLength(3);
    FileExt->setMaximumWidth(60);
    AppPath = new QLineEdit(this);
    AppPath->setObjectName(QStringLiteral("AppPath"));
    AppPath->setMaxLength(128);
    AppPath->setMinimumWidth(300);
    BrowseBtn = new QPushButton(QStringLiteral("&Browse..."), this);
    BrowseBtn->setObjectName(QStringLiteral("BrowseBtn"));
    auto* extLabel = new QLabel(QStringLiteral("File &Extension:"), this);
    extLabel->setBuddy(FileExt);
    auto* appLabel = new QLabel(QStringLiteral("&Application Path:"), this);
    appLabel->setBuddy(AppPath);
    grid->addWidget(extLabel, 0, 0);
    grid->addWidget(FileExt, 0, 1, Qt::AlignLeft);
    grid->addWidget(appLabel, 1, 0);
    grid->addWidget(AppPath, 1, 1);
    grid->addWidget(BrowseBtn, 1, 2);
    top->addLayout(grid);
    TOkCancelHelp okRow;
    top->addLayout(OkCancelHelpRow(this, 202, okRow));
    OKBtn = okRow.Ok;
    CancelBtn = okRow.Cancel;
    HelpBtn = okRow.Help;
    // Both fields re-check OK on every change, including the setText that BrowseBtnClick makes.
    connect(FileExt, &QLineEdit::textChanged, this, [this] { EditChange(); });
    connect(AppPath, &QLineEdit::textChanged, this, [this] { EditChange(); });
    // The browse handler runs inside GuardHandler rather than being called directly.
    connect(BrowseBtn, &QPushButton::clicked, this, [this] { GuardHandler([&] { BrowseBtnClick(); }); });
    // This is run once here so OK starts disabled while either field is still empty.
    EditChange();
}

void TAssociateEditDialog::EditChange() {
    // Text made only of whitespace counts as empty.
    OKBtn->setEnabled(!FileExt->text().trimmed().isEmpty() && !AppPath->text().trimmed().isEmpty());
}

void TAssociateEditDialog::BrowseBtnClick() {
    // Starts in the folder of the program named now (its quotes taken off).
    std::string current = AppPath->text().trimmed().toStdString();
    // A quoted command such as "\"C:\Tools\app.exe\" /x" becomes C:\Tools\app.exe, the text
    // between the first two quotes. With no closing quote, everything after the opening quote is
    // kept.
    if (current.size() >= 2 && current.front() == '"') current = current.substr(1, current.find('"', 1) - 1);
    // An empty field gives the selector an empty start folder.
    std::string dir = current.empty() ? std::string() : Plat::WinParent(current);
    std::string mask = "*.EXE *.COM *.PIF *.BAT *.SH", file;
    // On success the chosen path is written back in quotes, so a path with spaces stays one
    // argument.
    if (RunFileSelector("Select an Application", dir, mask, {}, barred_, true, false, file))
        AppPath->setText(QString::fromStdString("\"" + file + "\""));
}

std::string TAssociateEditDialog::Extension() const {
    // A point typed in front is the extension's own.
    QString text = FileExt->text().trimmed();
    // Every leading point is removed, so "..doc" gives ".DOC". An empty field, or one holding only
    // points, gives just ".".
    while (text.startsWith(QLatin1Char('.')))
        text.remove(0, 1);
    return "." + Plat::UpperCase(text.toStdString());
}

std::string TAssociateEditDialog::Program() const {
    // The text is returned as typed apart from trimming, quotes included.
    return AppPath->text().trimmed().toStdString();
}
