// TSetSpecialForm: the drawer dialog ("Special File Folder"). Page "Folder" says what the drawer
// opens (a directory, or one of the seventeen special folders) and its caption; page "Attributes" its
// file mask, its three bars and its appearance.
#pragma once

#include "Config.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TMainForm;

// The names of the special folders in the order of their index (0 "Control Panel" .. 16 "Templates").
inline constexpr int kSpecialFolderCount = 17;
const char* SpecialFolderName(int index);

class TSetSpecialForm : public QDialog {
    Q_OBJECT
public:
    explicit TSetSpecialForm(TMainForm* form);

    QTabWidget* PageControl1;
    QRadioButton *RadioButton1, *RadioButton2;
    QLineEdit *Edit1, *Edit2, *MaskEdit;
    QPushButton* BrowseBtn;
    QComboBox* ComboBox1;
    QCheckBox *accessDriveBtn, *AccessDirBtn, *CheckBox1;
    QRadioButton *FaceCabinet, *FacePlain, *FaceTransparent; // RadioGroup1 "Appearance"

    void LoadFrom(const TDrawerRecord& drawer);
    // Writes the fields back; the place on the bar is kept.
    void StoreTo(TDrawerRecord& drawer) const;
    void BrowseBtnClick();

private:
    TMainForm* form_;
};
