// TFindDialog ("Find Text"): the search and replacement texts and options of the editor windows, and
// the find settings all editor windows share for as long as the program runs.
//
// "Find" is enabled exactly while the search text is not empty, "Replace All" exactly while the
// replacement text is not empty. "Find" writes the settings back; "Replace All" writes them back
// with the Replace All flag set; Cancel leaves them as they were. Help topic 221.
#pragma once

#include <QDialog>
#include <string>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The shared find settings; they start empty, forward, from the cursor.
struct TFindSettings {
    std::string SearchText, ReplaceText;
    bool ReplaceAll = false;
    bool MatchCase = false;
    bool WholeWords = false;
    int Direction = 0; // 0 forward, 1 backward
    int Origin = 0;    // 0 from the cursor, 1 the entire file
};
TFindSettings& SharedFindSettings();

class TFindDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFindDialog(QWidget* parent = nullptr);

    QLineEdit *SearchText, *ReplaceText;
    QGroupBox *DirectionGroup, *OriginGroup;
    QRadioButton *ForwardButton, *BackwardButton, *FromCursorButton, *EntireFileButton;
    QCheckBox *MatchCase, *WholeWords;
    QPushButton *ReplaceBtn, *FindButton, *CancelButton, *HelpButton;

    void Prepare(const TFindSettings& settings);
    void Store(TFindSettings& settings) const;
    void UpdateButtons();

private:
    bool replaceAll_ = false;
};

// Runs the find dialog over `settings`; true when confirmed with a search text (the settings are
// then written back).
bool RunFindDialog(TFindSettings& settings, QWidget* parent = nullptr);
