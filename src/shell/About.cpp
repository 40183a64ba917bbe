// The About box.
#include "About.h"

#include "Art.h"
#include "FileOps.h"
#include "Glyphs.h"
#include "Help.h"
#include "MessageDialogs.h"
#include "Modal.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TSplashForm::TSplashForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SplashForm"));
    setWindowTitle(QStringLiteral("About..."));
    auto* top = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    Image1 = new QLabel(this);
    Image1->setPixmap(ThistlePicture());
    row->addWidget(Image1, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    ProductName = new QLabel(QStringLiteral("Thistlebrook"), this);
    QFont big = ProductName->font();
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    ProductName->setFont(big);
    // The version and date, with "\r" between them, pass through MessageText before the label
    // shows them.
    Version = new QLabel(MessageText("Version: 2.0b\rJanuary 17, 1998"), this);
    texts->addWidget(ProductName);
    texts->addWidget(Version);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    top->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OKButton = new QPushButton(GlyphOk(), QStringLiteral("OK"), this);
    OKButton->setDefault(true);
    HelpBtn = new QPushButton(GlyphHelp(), QStringLiteral("&Help"), this);
    buttons->addWidget(OKButton);
    buttons->addWidget(HelpBtn);
    top->addLayout(buttons);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    // Help opens topic 211 without calling accept, so the About box stays open behind the help.
    connect(HelpBtn, &QPushButton::clicked, this, [] { ShowHelpTopic(211); });
}

void ShowAboutBox(QWidget* parent, int busyMs) {
    {
        TSplashForm about(parent);
        ExecModal(about);
    }
    // A zero or negative busyMs skips both the wait and the cursor change.
    if (busyMs <= 0) return;
    // The override cursor is pushed and popped around the Delay, so the cursor the caller had
    // comes back afterwards.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Delay(static_cast<uint32_t>(busyMs));
    QApplication::restoreOverrideCursor();
}
