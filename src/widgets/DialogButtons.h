// The row of "OK", "Cancel" and "&Help" buttons at the bottom right of a dialog.
#pragma once

class QDialog;
class QHBoxLayout;
class QPushButton;

struct TOkCancelHelp {
    QPushButton* Ok = nullptr;
    QPushButton* Cancel = nullptr;
    QPushButton* Help = nullptr;
};

// Makes the row: OK is the default button and accepts, Cancel rejects, Help shows help topic
// `helpTopic`. The caller adds the returned layout.
QHBoxLayout* OkCancelHelpRow(QDialog* dialog, int helpTopic, TOkCancelHelp& buttons);
