// The services the main window gives its file windows. Those this build does not have yet tell the
// user so (ServiceMissing) and do nothing else.
#include "Main.h"

// ---------------------------------------------------------------- not built yet

void TMainForm::Launch(const std::string&, bool) {
    ServiceMissing("Run");
}
