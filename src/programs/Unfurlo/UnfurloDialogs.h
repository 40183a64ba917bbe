// The self-extractor's dialogs: the destination folder, the password prompt and the result report,
// every one run through ExecModal (so tests answer them as a user would).
//
//   TUnfurloDestDialog, caption "Extract Files": what the archive holds, an edit with the folder
//   (the working folder to start with), "Browse..." for a folder chooser, "OK" (enabled while the
//   edit is not empty) and "Cancel".
//   password prompt, caption "Password Required": the item's name, an edit showing "*" per
//   character, "OK" and "Cancel" (Cancel gives up the whole extraction).
//   report, caption "Unfurlo": the outcome, "OK"; an information box, or a warning on any failure.
#pragma once

#include "UnfurloRun.h"

#include "FolderDialog.h"

class TUnfurloDestDialog : public TFolderDialog {
    Q_OBJECT
public:
    TUnfurloDestDialog(int fileCount, unsigned long long byteCount, QWidget* parent = nullptr);
};

// The dialogs as the self-extractor's way of asking and telling.
class TUnfurloDialogUi : public TUnfurloUi {
public:
    bool AskDestination(int fileCount, unsigned long long byteCount, std::string& folder) override;
    bool AskPassword(const std::string& itemName, std::string& password) override;
    void Report(const std::string& text, bool ok) override;
};
