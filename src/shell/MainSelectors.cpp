// The selectors as the main window offers them to the file windows: with the main window's barred
// drives, and no folder created on request.
#include "Dirsel.h"
#include "Main.h"

bool TMainForm::RunDirectorySelector(const std::string& prompt, std::string& dir) {
    return ::RunDirectorySelector(prompt, dir, false, BarredDrives);
}
