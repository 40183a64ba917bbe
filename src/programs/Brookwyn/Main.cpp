// Brookwyn.Exe: the Thistlebrook file manager.
#include "ErrorReport.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Error reports keep the title the application had before it names itself.
    CaptureErrorTitle();
    QApplication::setApplicationName(QStringLiteral("Brookwyn"));
    QMainWindow frame;
    frame.setWindowTitle(QStringLiteral("Thistlebrook"));
    frame.resize(800, 600);
    frame.show();
    return QApplication::exec();
}
