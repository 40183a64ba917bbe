// The OK, Cancel and Help row of a dialog.
#include "DialogButtons.h"

#include "Glyphs.h"
#include "Help.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

// The buttons are parented to the dialog, which owns them; the returned layout only arranges them,
// and `buttons` receives their pointers.
QHBoxLayout* OkCancelHelpRow(QDialog* dialog, int helpTopic, TOkCancelHelp& buttons) {
    auto* row = new QHBoxLayout;
    // The leading stretch takes the spare width, pushing the buttons to the right end.
    row->addStretch(1);
    buttons.Ok = new QPushButton(GlyphOk(), QStringLiteral("OK"), dialog);
    buttons.Ok->setDefault(true);
    buttons.Cancel = new QPushButton(GlyphCancel(), QStringLiteral("Cancel"), dialog);
    buttons.Help = new QPushButton(GlyphHelp(), QStringLiteral("&Help"), dialog);
    for (QPushButton* b : {buttons.Ok, buttons.Cancel, buttons.Help})
        row->addWidget(b);
    QObject::connect(buttons.Ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(buttons.Cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // helpTopic is captured by value, and Help leaves the dialog open.
    QObject::connect(buttons.Help, &QPushButton::clicked, dialog, [helpTopic] { ShowHelpTopic(helpTopic); });
    return row;
}
