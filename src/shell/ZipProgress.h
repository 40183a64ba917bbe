// TZipProgressForm: the progress window of every archive command ("Progress"): the progress of the
// item being worked on (Gauge1, Label1 "File Progress : NAME") and of the whole archive (Gauge2,
// Label2), and an Abort button. Always on top, centred, modal to the application while it shows
// (the command processes events to keep it live, and nothing else may start meanwhile).
//
// Two flags go with it: Active (the archive gauge follows the engine only while it is set) and
// Aborted (set by Abort, Escape or the close box; the command's event answers pass it to the engine).
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class TZipProgressForm : public QDialog {
    Q_OBJECT
public:
    explicit TZipProgressForm(QWidget* owner = nullptr);

    QProgressBar* Gauge1; // file progress
    QProgressBar* Gauge2; // archive progress
    QLabel* Label1;
    QLabel* Label2;
    QPushButton* AbortBtn;

    bool Active = false;
    bool Aborted = false;

    // "File Progress : " and the item's stored name.
    void ShowItem(const std::string& storedName, int percent);
    void ShowArchive(int percent);

public slots:
    void reject() override; // Escape and the close box are Abort
};
