// The rename dialog.
#include "Rename.h"

#include "ErrorReport.h"
#include "Glyphs.h"
#include "Help.h"
#include "Modal.h"
#include "ModalResult.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {

// Upper bound on the length of the read-only "&From:" field only; the "&To:" field gets no such
// limit.
constexpr int kMaxName = 255;

// The widget is sized to its layout first, so the offset of half its width and height comes from
// its final size; with no primary screen it stays where it is.
void CentreOnScreen(QWidget& w) {
    w.adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        w.move(screen->availableGeometry().center() - QPoint(w.width() / 2, w.height() / 2));
}

} // namespace

TRenameOneDialog::TRenameOneDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("RenameOneDialog");
    setWindowTitle(QStringLiteral("Rename"));
    // A fixed-size window with only a title and a close button; the layout's SetFixedSize
    // constraint below also keeps it from being resized.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    Prompt1 = new QLabel(QStringLiteral("&From:"), this);
    FName1 = new QLineEdit(this);
    // The old name is shown but cannot be edited, and ClickFocus keeps it out of the Tab order, so
    // Tab moves between the new name and the buttons.
    FName1->setReadOnly(true);
    FName1->setMaxLength(kMaxName);
    FName1->setFocusPolicy(Qt::ClickFocus);
    Prompt1->setBuddy(FName1);
    Prompt2 = new QLabel(QStringLiteral("&To:"), this);
    // The new name is not cut to fit: a name too long is refused with a message when it is used.
    FName2 = new QLineEdit(this);
    Prompt2->setBuddy(FName2);
    for (QLineEdit* e : {FName1, FName2})
        e->setMinimumWidth(320);
    Prompt1->setObjectName("Prompt1");
    FName1->setObjectName("FName1");
    Prompt2->setObjectName("Prompt2");
    FName2->setObjectName("FName2");

    OkButton = new QPushButton(GlyphOk(), QStringLiteral("Ok"), this);
    CancelButton = new QPushButton(GlyphCancel(), QStringLiteral("Cancel"), this);
    BitBtn1 = new QPushButton(GlyphHelp(), QStringLiteral("&Help"), this);
    OkButton->setObjectName("OkButton");
    CancelButton->setObjectName("CancelButton");
    BitBtn1->setObjectName("BitBtn1");
    // No button becomes the default just by holding the focus, so Return presses Ok only while
    // FName2Change has made it the default.
    for (QPushButton* b : {OkButton, CancelButton, BitBtn1}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(80);
    }

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(14, 14, 14, 12);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    grid->addWidget(Prompt1, 0, 0);
    grid->addWidget(FName1, 0, 1);
    grid->addWidget(Prompt2, 1, 0);
    grid->addWidget(FName2, 1, 1);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch();
    row->addWidget(OkButton);
    row->addWidget(CancelButton);
    row->addWidget(BitBtn1);
    grid->addLayout(row, 2, 0, 1, 2);
    grid->setRowMinimumHeight(2, 36);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // Every edit of the new name, whether typed or set by SetName, checks again whether Ok may be
    // pressed.
    connect(FName2, &QLineEdit::textChanged, this, [this] { FName2Change(); });
    connect(OkButton, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // Help shows its topic and leaves the dialog open.
    connect(BitBtn1, &QPushButton::clicked, this, [] { ShowHelpTopic(201); });
    // Runs once while the field is still empty, so the dialog starts with Ok disabled and not the
    // default.
    FName2Change();
    CentreOnScreen(*this);
}

void TRenameOneDialog::SetName(const QString& name) {
    FName1->setText(name);
    FName2->setText(name);
    FName2->deselect();
    // end(false) puts the caret after the last character without selecting, so typing adds to the
    // old name.
    FName2->end(false);
    // Ok's state follows the old name, so an empty old name leaves Ok disabled until something is
    // typed.
    FName2Change();
    FName2->setFocus();
}

void TRenameOneDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Showing a dialog hands its focus widget a focus-in "by Tab" after this event, which selects
    // the whole field; the new name starts unselected with the cursor at its end, so the selection
    // is dropped once the showing is done.
    FName2->setFocus(Qt::OtherFocusReason);
    // Queued, so the lambda runs after the pending focus-in that would otherwise select the whole
    // text.
    QMetaObject::invokeMethod(
        this,
        [this] {
            FName2->deselect();
            FName2->end(false);
        },
        Qt::QueuedConnection);
}

void TRenameOneDialog::FName2Change() {
    // Any character counts, so a name made only of spaces still enables Ok; only an empty field
    // disables it.
    const bool any = !FName2->text().isEmpty();
    OkButton->setEnabled(any);
    OkButton->setDefault(any);
}

bool AskNewName(std::string& name) {
    try {
        // The dialog lives only inside this block, so it is destroyed on every path, a thrown
        // exception included.
        TRenameOneDialog dialog;
        dialog.SetName(QString::fromStdString(name));
        // Any result other than mrOk returns before `name` is touched.
        if (ExecModal(dialog) != mrOk) return false;
        name = dialog.FName2->text().toStdString();
        return true;
    } catch (...) {
        ShowErrorReport(std::current_exception());
        return false;
    }
}
