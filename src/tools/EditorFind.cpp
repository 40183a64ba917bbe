// The editor's find dialog and the shared find settings.
#include "EditorFind.h"

#include "EditSearch.h"
#include "Help.h"
#include "Modal.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Created on first call and kept until the program ends, so every caller edits the same settings.
TFindSettings& SharedFindSettings() {
    static TFindSettings settings;
    return settings;
}

namespace {

// Builds a titled box with two stacked radio buttons and hands them back through the references;
// sharing one parent makes them exclusive, so the pair acts as one choice.
QGroupBox* Group(QWidget* parent, const char* name, const QString& title, QRadioButton*& first,
                 const QString& firstCaption, QRadioButton*& second, const QString& secondCaption) {
    auto* group = new QGroupBox(title, parent);
    group->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(group);
    first = new QRadioButton(firstCaption, group);
    second = new QRadioButton(secondCaption, group);
    layout->addWidget(first);
    layout->addWidget(second);
    return group;
}

} // namespace

TFindDialog::TFindDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FindDialog"));
    setWindowTitle(QStringLiteral("Find Text"));
    auto* grid = new QGridLayout(this);
    SearchText = new QLineEdit(this);
    SearchText->setObjectName(QStringLiteral("SearchText"));
    // Both edits accept at most one character less than kMaxSearchText.
    SearchText->setMaxLength(static_cast<int>(kMaxSearchText) - 1);
    ReplaceText = new QLineEdit(this);
    ReplaceText->setObjectName(QStringLiteral("ReplaceText"));
    ReplaceText->setMaxLength(static_cast<int>(kMaxSearchText) - 1);
    auto* searchLabel = new QLabel(QStringLiteral("&Text to Find:"), this);
    searchLabel->setBuddy(SearchText);
    auto* replaceLabel = new QLabel(QStringLiteral("&Replace With:"), this);
    replaceLabel->setBuddy(ReplaceText);
    grid->addWidget(searchLabel, 0, 0);
    grid->addWidget(SearchText, 0, 1, 1, 2);
    grid->addWidget(replaceLabel, 1, 0);
    grid->addWidget(ReplaceText, 1, 1, 1, 2);
    DirectionGroup = Group(this, "DirectionGroup", QStringLiteral("Direction"), ForwardButton,
                           QStringLiteral("&Forward"), BackwardButton, QStringLiteral("&Backward"));
    OriginGroup = Group(this, "OriginGroup", QStringLiteral("Origin"), FromCursorButton,
                        QStringLiteral("From &Cursor"), EntireFileButton, QStringLiteral("&Entire file"));
    grid->addWidget(DirectionGroup, 2, 0, 1, 2);
    grid->addWidget(OriginGroup, 2, 2);
    MatchCase = new QCheckBox(QStringLiteral("&Match Case"), this);
    MatchCase->setObjectName(QStringLiteral("MatchCase"));
    WholeWords = new QCheckBox(QStringLiteral("&Whole Words Only"), this);
    WholeWords->setObjectName(QStringLiteral("WholeWords"));
    grid->addWidget(MatchCase, 3, 0, 1, 2);
    grid->addWidget(WholeWords, 4, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    // Auto-default is off for every button so Enter activates only FindButton, the one made
    // default below.
    auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    FindButton = button("FindButton", QStringLiteral("Find"));
    FindButton->setDefault(true);
    ReplaceBtn = button("ReplaceBtn", QStringLiteral("Replace All"));
    CancelButton = button("CancelButton", QStringLiteral("Cancel"));
    HelpButton = button("HelpButton", QStringLiteral("&Help"));
    grid->addLayout(buttons, 5, 0, 1, 3);
    // Any edit in either field re-evaluates which of Find and Replace All may be pressed.
    connect(SearchText, &QLineEdit::textChanged, this, &TFindDialog::UpdateButtons);
    connect(ReplaceText, &QLineEdit::textChanged, this, &TFindDialog::UpdateButtons);
    // Find and Replace All both accept the dialog; replaceAll_ records which one it was, and Store
    // copies it into the settings.
    connect(FindButton, &QPushButton::clicked, this, [this] {
        replaceAll_ = false;
        accept();
    });
    connect(ReplaceBtn, &QPushButton::clicked, this, [this] {
        replaceAll_ = true;
        accept();
    });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [] { ShowHelpTopic(221); });
    // With both fields still empty, Find and Replace All start disabled.
    UpdateButtons();
}

// Loads the settings into the controls; a Direction or Origin of 1 picks the second button, any
// other value the first.
void TFindDialog::Prepare(const TFindSettings& s) {
    SearchText->setText(QString::fromStdString(s.SearchText));
    ReplaceText->setText(QString::fromStdString(s.ReplaceText));
    MatchCase->setChecked(s.MatchCase);
    WholeWords->setChecked(s.WholeWords);
    (s.Direction == 1 ? BackwardButton : ForwardButton)->setChecked(true);
    (s.Origin == 1 ? EntireFileButton : FromCursorButton)->setChecked(true);
    replaceAll_ = s.ReplaceAll;
    // Selecting the old search text lets typing replace it at once.
    SearchText->selectAll();
    SearchText->setFocus();
    UpdateButtons();
}

// Reads the controls back; only the second button of each group gives 1, so the stored values are
// always 0 or 1.
void TFindDialog::Store(TFindSettings& s) const {
    s.SearchText = SearchText->text().toStdString();
    s.ReplaceText = ReplaceText->text().toStdString();
    s.MatchCase = MatchCase->isChecked();
    s.ReplaceAll = replaceAll_;
    s.WholeWords = WholeWords->isChecked();
    s.Direction = BackwardButton->isChecked() ? 1 : 0;
    s.Origin = EntireFileButton->isChecked() ? 1 : 0;
}

// Find depends only on the search text and Replace All only on the replacement text, so Replace
// All can be pressed with an empty search text.
void TFindDialog::UpdateButtons() {
    FindButton->setEnabled(!SearchText->text().isEmpty());
    ReplaceBtn->setEnabled(!ReplaceText->text().isEmpty());
}

// Cancel or closing leaves the settings untouched and returns false.
bool RunFindDialog(TFindSettings& settings, QWidget* parent) {
    TFindDialog dialog(parent);
    dialog.Prepare(settings);
    if (ExecModal(dialog) != QDialog::Accepted) return false;
    dialog.Store(settings);
    // Settings are already written back here, so a Replace All with an empty search text stores
    // them yet still returns false.
    return !settings.SearchText.empty();
}
