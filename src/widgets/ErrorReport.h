// The shared error report: every handler of the program shows what it caught through
// ShowErrorReport, and every plain error text through ShowError.
//
//   file I/O error (EInOutError)   the fixed text of its Windows error number (ErrorText)
//   out of memory (std::bad_alloc) the out-of-memory text
//   a failed release of memory     the corrupted-memory text (EInvalidPointer)
//   anything else                  the exception's own message
// An empty text shows nothing; any other text goes to the alert dialog, titled with the
// application's title as it was when it was first read (CaptureErrorTitle, at program start).
#pragma once

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>

// A release of memory failed (memory may have been corrupted).
class EInvalidPointer : public std::runtime_error {
public:
    EInvalidPointer() : std::runtime_error("Invalid pointer operation") {}
};

// The fixed text of a file error number ("" for 0); a number the table does not name has the
// platform's own message for it, and only a number the platform never gives "Unknown Error #<n>".
std::string ErrorText(uint32_t number);

// The text the error report shows for an exception.
std::string ErrorReportText(std::exception_ptr error);
std::string ErrorReportText(const std::exception& error);

// Shows an exception caught by a handler (inside a catch block: ShowErrorReport(std::current_exception())).
void ShowErrorReport(std::exception_ptr error);
void ShowErrorReport(const std::exception& error);

// Shows a text in the alert dialog with the error title; nothing for an empty text.
void ShowError(const std::string& text);

// Reads the application's title once and keeps it as the title of error reports. The program calls
// this before it sets its own title; when it was not called, the first report reads it.
void CaptureErrorTitle();
const std::string& ErrorTitle();
