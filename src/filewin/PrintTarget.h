// A print dialog lets the user print into a file anywhere on the host: that file is held to the
// barred drives like every other path (PathAccess.h). Call after the dialog was accepted.
#pragma once

#include "PathAccess.h"

#include <QPrinter>

inline void CheckPrintTarget(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat)
        CheckHostPathAllowed(printer.outputFileName().toStdString());
}
