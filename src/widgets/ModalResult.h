// Modal results of the system's dialogs: what ExecModal returns for the dialogs that end with
// QDialog::done(<result>) (the message dialogs, the rename and new-directory dialogs, ...).
#pragma once

enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
};
