// "&Split file across Drive...".
#include "Main.h"

void TMainForm::SplitFiles() {
    ServiceMissing("Split file across Drive");
}
