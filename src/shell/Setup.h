// TSetupDialog ("Preferences"): the administrator's one place for the look of the file lists and
// drawers, the two passwords, the temporary folder, the confirmations, the delete behaviour and
// the whole access policy (the Allow flags, the drives, the hidden file types).
//
// Five pages: "Appearance" (a live preview list of the current folder and a preview drawer),
// "Password Protection", "Directories/Encryption", "Confirm Actions" and "Limit Features".
//
// What takes effect when:
//   as edited      the two passwords (stored scrambled on the main window at once) and the drive
//                  flags ("Disable this drive" changes the main window's drive-access list and
//                  writes that drive's flag to the store at once); "Cancel" keeps these
//   on "OK"        everything else, in this order: the encryption index and the delete key; the
//                  template list's look and list permissions; the confirmations, the Allow flags,
//                  the wipe settings and the temporary folder; the drawer font; the hidden file
//                  types; every open file window's look; the drive flags written to the store
//                  (the main window then publishes the policy and the open windows follow it)
// "OK" refuses a password of one or two characters ("Invalid Password") and a temporary folder
// that is not an existing folder on an allowed drive; the dialog then stays open.
//
// A value the machine policy fixes is shown disabled with a tooltip saying so and is never
// changed by the dialog; a password it fixes is shown as an empty, disabled field.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TColorGrid;
class TMainForm;
class TQXButton;
class TTreeFileList;

// The help context of each page, in page order.
inline constexpr std::array<int, 5> kSetupHelpContexts = {215, 216, 217, 218, 219};

// The text of the refused password.
inline constexpr const char* kInvalidPasswordText =
    "File Manager passwords must be more than two characters in length.\rThe longer the password the "
    "better, try including both numbers and letters";

// ---- the hidden file types ----
// The entries of a FileExtMask (".EXE|.BAT|"), in order, without empty ones.
std::vector<std::string> MaskEntries(const std::string& mask);
// The file types offered under "Hide File Types", upper-cased, sorted and each once: the
// extensions known to HKEY_CLASSES_ROOT (its first 1000 subkeys that begin with "."), those of the
// desktop's shared MIME database, and whatever `mask` already hides.
std::vector<std::string> KnownFileTypes(const std::string& mask);

// ---- the drives ----
// The letters of the drives the system has (removable, fixed, remote, CD-ROM, RAM disk), as "X:".
std::vector<std::string> SetupDriveNames();

class TSetupDialog : public QDialog {
    Q_OBJECT
public:
    // Builds the dialog over the main window's settings and shows them (the form outlives it).
    explicit TSetupDialog(TMainForm& form, QWidget* parent = nullptr);

    QTabWidget* PageControl;
    // ---- "Appearance" ----
    TTreeFileList* TreeFileList1;
    QLabel* WindowTitle;
    QComboBox* ElementList;
    TColorGrid* ColorGrid;
    QComboBox *ComboBox2, *TextCaseBox, *ComboBox3;
    QSpinBox *SpinEdit2, *SpinEdit3;
    TQXButton* QXButton1;
    // ---- "Password Protection" ----
    QLineEdit *PasswordEdit, *FMPassEdit;
    QLabel *LockOpen, *LockClosed, *SafeOpen, *SafeClosed;
    // ---- "Directories/Encryption" ----
    QLabel* TempDirLabel;
    QLineEdit* TempDirBox;
    QPushButton* TempDirBrowse;
    QCheckBox* UseDOSTemp;
    QComboBox *ComboBox4, *ComboBox5;
    // ---- "Confirm Actions" ----
    QCheckBox *CopyMoveBtn, *DelRecycleBtn, *RunBtn, *ArchiveBtn, *WipeBtn;
    QRadioButton *DelKeyIsDelete, *DelKeyIsRecycle;
    QSpinBox* SpinEdit1;
    // ---- "Limit Features" ----
    QComboBox* ComboBox1;
    QCheckBox* DisableDriveBtn;
    // The seventeen "Disable" boxes, in the order of kAllowFlags (AccessPolicy.h).
    std::array<QCheckBox*, 17> AllowBoxes{};
    QListWidget* OvcCheckList1;
    // ---- buttons ----
    QPushButton *OKBtn, *CancelBtn, *HelpBtn;

    // The "Disable" box of an Allow flag by its stored name ("AllowDelete").
    QCheckBox* AllowBox(const std::string& flagName) const;

    // ---- handlers ----
    void ElementListChange();
    void ColorGridChange();
    void FontChange();
    void CabFontChange();
    void TextCaseBoxChange();
    void PreviewDblClick();
    void PasswordEdited(QLineEdit* field);
    void UseDOSTempClick();
    void TempDirBrowseClick();
    void ComboBox1Change();
    void DisableDriveBtnClick();
    void OKBtnClick();
    void HelpBtnClick();

    // The settings of the dialog put into force on the main window (after "OK" validated them).
    void Apply();

private:
    QWidget* BuildAppearancePage();
    QWidget* BuildPasswordPage();
    QWidget* BuildDirectoriesPage();
    QWidget* BuildConfirmPage();
    QWidget* BuildLimitPage();
    void ShowSettings();
    void ShowAppearance();
    void ShowPasswords();
    void ShowHiddenTypes();
    void ShowLocks();
    void ApplyTemplate();
    void ApplySettings();
    // Marks the controls of the values the machine policy fixes.
    void ShowMachineFixed();
    bool PasswordsValid();
    bool TempDirValid();
    int DriveIndex() const; // the drive chosen in ComboBox1 (0 = A:), -1 for none

    TMainForm& form_;
    bool showing_ = false; // settings are being shown: the edit handlers do nothing
    QString cabFontShown_; // the drawer font shown at opening
};

// "Set &Preferences..." past its gate: the dialog over `form`; true when "OK" applied it. An
// error while the dialog is built or applied is shown and gives false.
bool RunSetupDialog(TMainForm& form);
