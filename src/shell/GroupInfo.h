// TGroupInfoForm: "Change File Attributes", the attributes and the date and time of the selected
// entries of a file window at once. Each attribute box shows the third, undecided state when some but
// not all entries have the attribute; undecided leaves each entry's own bit as it is.
#pragma once

#include "TreeFILELIST.h"

#include <QDateTime>
#include <QDialog>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TGroupInfoForm : public QDialog {
    Q_OBJECT
public:
    explicit TGroupInfoForm(QWidget* parent = nullptr);

    QLabel* Prompt;
    QCheckBox *FArchive, *FReadOnly, *FSystem, *FHidden;
    QCheckBox *DateCheck, *TimeCheck; // "Change &Date to:", "Change &Time to:"
    QLineEdit *FDate, *FTime;
    QPushButton *OkButton, *CancelButton, *HelpButton;

    // Fills the dialog from the selected entries of `list`; `informOnly` (attributes may not be
    // changed): the boxes are disabled, the date and time are hidden and only "Ok" is left.
    void Prepare(const TTreeFileList& list, bool informOnly);
    // The date and time the user asked for (nothing: leave them); false with the message when a
    // field edited and checked does not read as a date or time.
    bool ReadDateTime(std::optional<QDate>& date, std::optional<QTime>& time, std::string& error) const;

    // The date form of the field ("dd/MM/yy" or "MM/dd/yy", after the system's short date).
    static QString DateForm();
};

// "Change &File Date/Time" on the selection of `list`: the dialog, then the new attributes and dates
// applied entry by entry. `informOnly` as above. Errors are shown; nothing throws.
void ChangeFileAttributes(QWidget* owner, TTreeFileList& list, bool informOnly);

// The new attributes of an entry: each box checked sets its bit, unchecked clears it, undecided
// keeps it; the directory bit is always removed.
uint32_t GroupAttributes(uint32_t old, Qt::CheckState archive, Qt::CheckState readOnly, Qt::CheckState system,
                         Qt::CheckState hidden);
