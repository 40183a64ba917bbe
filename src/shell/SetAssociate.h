// The edit dialog of one association ("Add Association", "Edit Association"): the extension and
// the program that opens it.
#pragma once

#include "Selector.h"

#include <QDialog>
#include <string>

class QLineEdit;
class QPushButton;

class TAssociateEditDialog : public QDialog {
    Q_OBJECT
public:
    TAssociateEditDialog(const QString& caption, const TBarredDrives& barred, QWidget* parent = nullptr);

    QLineEdit* FileExt; // at most 3 characters
    QLineEdit* AppPath; // at most 128 characters
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    QPushButton* BrowseBtn;

    void EditChange();
    void BrowseBtnClick();
    // "." + the upper-cased text of FileExt (".DOC" for "doc").
    std::string Extension() const;
    std::string Program() const;

private:
    TBarredDrives barred_;
};
