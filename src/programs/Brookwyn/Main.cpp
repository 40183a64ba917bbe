// Brookwyn.Exe: the Thistlebrook file manager.
#include "Main.h"
#include "ErrorReport.h"
#include "ImageLib.h"
#include "MessageDialogs.h"
#include "Password.h"
#include "RenameList.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv) {
    // Files an installation could not replace while they were in use take their places now.
    Plat::ApplyPendingRenames();
    QApplication app(argc, argv);
    // Error reports keep the title the application had before it names itself.
    CaptureErrorTitle();
    // A running copy is brought forward instead of starting a second one.
    if (BringRunningCopyForward()) return 0;
    QApplication::setApplicationName(QStringLiteral("Brookwyn"));
    // The desktop matches the windows with the menu entry the package installs, and finds the
    // program's icon in the icon theme (none when the program runs from a build folder).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.galdermoor.Thistlebrook"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("thistlebrook")));
    ImageLibStartup(QCoreApplication::applicationFilePath().toStdString());
    TMainForm form;
    form.SetSettingsStore(&RegistrySettingsStore()); // every setting: read at first showing, written at exit
    InstallStartupPasswordCheck(form);
    AlertDialog(); // one alert dialog for the whole run
    form.show();
    // A refused start-up password closes the window while it is first shown, before the event loop
    // runs to notice the last window going: the run ends here.
    if (!form.isVisible()) return 0;
    return QApplication::exec();
}
