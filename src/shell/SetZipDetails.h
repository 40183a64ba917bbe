// TSetZipDetailsForm ("Set Archive File Details"): which columns the active archive window shows.
// The boxes map to the zip detail flags: zdCompSize, zdOrigSize, zdCompPcnt, zdDate, zdTime, zdAttr;
// the name (zdName) always shows.
#pragma once

#include <QDialog>
#include <cstdint>

class QCheckBox;
class QPushButton;
class TBalloon;

class TSetZipDetailsForm : public QDialog {
    Q_OBJECT
public:
    explicit TSetZipDetailsForm(QWidget* parent = nullptr);

    TBalloon* Balloon1;
    QCheckBox *CheckBox2, *CheckBox3, *CheckBox4, *CheckBox5, *CheckBox1, *CheckBox6;
    QPushButton *OKBtn, *CancelBtn, *HelpBtn;

    // The boxes from detail flags (bit n = TZipDetailItems n), and back (zdName always set).
    void SetDetails(uint32_t bits);
    uint32_t Details() const;
};

// Shows the form for `bits`; on OK `bits` becomes the chosen flags and the result is true.
bool AskArchiveDetails(uint32_t& bits);
