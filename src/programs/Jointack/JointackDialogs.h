// The rejoiner's dialogs, every one run through ExecModal (so tests answer them as a user would):
//   "Rejoin Files"   what the set holds and the folder to write it to (TFolderDialog)
//   "Insert Disk"    a piece that is missing or not whole, by name: insert the disk that holds it
//                    and press OK, or name the folder where it is (TFolderDialog)
//   "Rejoining"      a progress window with "Cancel" while the pieces are decoded
//   "Jointack"       the outcome, an information box, or a warning on any failure
// The chosen file is started through the desktop's open action.
#pragma once

#include "Rejoin.h"

#include <QPointer>

class QProgressDialog;

class TJointackDialogUi : public TRejoinUi {
public:
    ~TJointackDialogUi() override;
    bool AskDestination(const TSplitTable& table, std::string& folder) override;
    bool AskPiece(const std::string& name, int number, int count, const std::string& problem,
                  std::string& folder) override;
    bool Progress(uint64_t done, uint64_t total) override;
    void Report(const std::string& text, bool ok) override;
    void Run(const std::string& path) override;

private:
    QPointer<QProgressDialog> progress_;
};
