// The About box: the product's name and version, its picture and a help button.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class TSplashForm : public QDialog {
    Q_OBJECT
public:
    explicit TSplashForm(QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* ProductName;
    QLabel* Version;
    QPushButton* OKButton;
    QPushButton* HelpBtn;
};

// Shows the About box; afterwards the hourglass shows for `busyMs` milliseconds (3 seconds in the
// program) while the program waits.
void ShowAboutBox(QWidget* parent, int busyMs = 3000);
