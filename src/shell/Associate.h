// The association dialog ("Associate"): the system's association table (extension -> program) of
// HKEY_CLASSES_ROOT, listed, edited, added to and deleted from.
//
// The table's rules are free functions over the registry, for tests without pixels:
//   - the list: every key of HKEY_CLASSES_ROOT (the first 1000) whose name begins with "." and whose
//     file type (the key's default value, or the extension itself upper-cased) has a non-empty
//     "<type>\shell\open\command"; sorted by extension, upper-cased;
//   - applying (extension, program): a file type already opened by that program is reused; the
//     extension's old key goes (after the replace question); the new key names the reused type, or
//     holds "shell\open\command" = program + " %1" itself; one registry batch, so a failure changes
//     nothing;
//   - deleting: the extension's key goes, and its file type's key too unless another extension still
//     uses that type (so deleting ".LOG" never takes ".TXT"'s program away).
#pragma once

#include "Selector.h"
#include "WinError.h"

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;

struct TAssociation {
    std::string Ext;      // ".TXT"
    std::string FileType; // "txtfile", or the extension itself
    std::string Command;  // "\"C:\APPS\EDIT.EXE\" %1"
};

std::vector<TAssociation> ReadAssociations();

// The program part of a command: the quoted part with its quotes when it holds a double quote,
// else the text before the first space.
std::string ProgramPart(const std::string& command);

enum class TApplyResult { applied, declined, failed };
// `ext` with its point, upper-cased (".DOC"). `askReplace` is asked when the extension's key
// exists (empty: replaced without asking).
TApplyResult ApplyAssociation(const std::vector<TAssociation>& list, const std::string& ext,
                              const std::string& program, const std::function<bool()>& askReplace);

Plat::WinError DeleteAssociation(const std::vector<TAssociation>& list, const TAssociation& association);

class TAssociateDialog : public QDialog {
    Q_OBJECT
public:
    // `barred`: the drives the edit dialog's file selector keeps away.
    explicit TAssociateDialog(const TBarredDrives& barred, QWidget* parent = nullptr);

    QLabel* Note;
    QTreeWidget* ListBox1; // its header has the sections "File Ext" and "Associated Application"
    QPushButton* AddBtn;
    QPushButton* EditBtn;
    QPushButton* DeleteBtn;
    QPushButton* DoneBtn;
    QPushButton* HelpBtn;

    const std::vector<TAssociation>& List() const { return list_; }
    // The list read again; the top row and the selected row kept where they still exist.
    void BuildList();
    void UpdateButtons();
    void AddBtnClick();
    void EditBtnClick();
    void DeleteBtnClick();
    // Shows the dialog modally.
    int Run();

private:
    // The edit dialog's answer applied; `oldExt` is empty when adding.
    void Apply(const std::string& ext, const std::string& program, bool ask);

    TBarredDrives barred_;
    std::vector<TAssociation> list_;
};
