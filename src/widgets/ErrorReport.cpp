// The shared error report and the file error texts.
#include "ErrorReport.h"

#include "InOutError.h"
#include "MessageDialogs.h"

#include <QCoreApplication>
#include <new>
#include <optional>

namespace {

// Empty until the title is first captured; after that it never changes.
std::optional<std::string> gTitle;

// Fixed texts, so ShowErrorReport still has something to show when building another text fails for
// lack of memory.
const char* const kOutOfMemory =
    "There is not enough memory to complete\rthe requested operation! Try closing\r"
    "unused applications or reconfiguring\rWindows to free additional memory.";
const char* const kBadRelease =
    "Unable to release allocated memory! Memory\rmay have been corrupted by another "
    "application.";

} // namespace

std::string ErrorText(uint32_t number) {
    switch (number) {
    case 0:
        // An empty text makes ShowError show nothing.
        return {};
    case 1:
        return "Invalid DOS function!";
    case 2:
        return "File not found!";
    case 3:
        return "Invalid filename or directory!";
    case 4:
        return "Too many files open!";
    case 5:
        return "Access denied! The file is set to Read Only, is currently in use by another\r\n"
               "application or the disk has been write protected.";
    case 6:
        return "Invalid file handle!";
    case 8:
        return "Not enough memory!";
    case 12:
        return "Invalid file access code!";
    case 15:
        return "Invalid drive!";
    case 16:
        return "Cannot remove current directory.";
    case 19:
    // Some numbers share a text, for example 19 and 150, and 101 and 112.
    case 150:
        return "Disk is write protected!";
    case 30:
        return "The disk that you are currently trying to use contains an error.\r\n"
               "This is usually caused by bad sectors on the disk itself.";
    case 31:
        return "Disk is unformatted.";
    case 32:
        return "File is currently being used by the system.";
    case 100:
        return "Disk read error! File may be damaged.";
    case 101:
    case 112:
        return "The disk is full!";
    case 106:
        return "Invalid file format!";
    case 152:
        return "The drive is empty! Please insert~a diskette and try again.";
    case 154:
        return "CRC error in data!";
    case 156:
        return "Disk seek error!";
    case 157:
        return "Unknown media type!";
    case 158:
        return "Sector not found!";
    case 159:
        return "The printer is out of paper!";
    case 160:
        return "Device write fault!";
    case 161:
        return "Device read fault!";
    case 162:
        return "Hardware failure!";
    case 10001:
        return "Unable to create temporary file! Check\rdirectory settings under Preferences in\r"
               "the Options menu.";
    default:
        // The numbers the table does not name keep the platform's own wording.
        if (std::string text = Plat::KnownWinErrorMessage(number); !text.empty()) return text;
        return "Unknown Error #" + std::to_string(number);
    }
}

std::string ErrorReportText(const std::exception& error) {
    // The checks run from the most specific case; EInvalidPointer's own message is replaced by
    // kBadRelease, and only other exceptions fall through to what().
    if (auto* io = dynamic_cast<const EInOutError*>(&error)) return ErrorText(io->ErrorCode);
    if (dynamic_cast<const std::bad_alloc*>(&error)) return kOutOfMemory;
    if (dynamic_cast<const EInvalidPointer*>(&error)) return kBadRelease;
    return error.what();
}

std::string ErrorReportText(std::exception_ptr error) {
    // A null pointer gives an empty text, so nothing is shown.
    if (!error) return {};
    try {
        // Rethrowing recovers the exception's type; something not derived from std::exception gets
        // the generic text.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return ErrorReportText(e);
    } catch (...) {
        return "An unexpected error occurred.";
    }
}

void ShowErrorReport(std::exception_ptr error) {
    std::string text;
    try {
        // Building the text can itself run out of memory, in which case the fixed text is used
        // instead. Other exceptions thrown here propagate.
        text = ErrorReportText(error);
    } catch (const std::bad_alloc&) {
        text = kOutOfMemory;
    }
    ShowError(text);
}

void ShowErrorReport(const std::exception& error) {
    ShowError(ErrorReportText(error));
}

void CaptureErrorTitle() {
    // The first call wins, so later changes to the application name do not affect the report
    // title.
    if (!gTitle) gTitle = QCoreApplication::applicationName().toStdString();
}

const std::string& ErrorTitle() {
    // The title is captured lazily if the program did not do so at start.
    CaptureErrorTitle();
    return *gTitle;
}

void ShowError(const std::string& text) {
    if (text.empty()) return;
    ShowAlert(ErrorTitle(), text);
}
