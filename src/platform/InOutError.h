// The I/O exception of the system's code: a file operation failed with a Windows error number.
//
// Emulates: the run-time library's I/O error exception, which carries the platform's file error
// number (the shared error report turns the number into its fixed text). The platform layer itself
// never throws; engines, models and dialogs raise this from a platform result with CheckIO.
#pragma once

#include "WinError.h"

#include <stdexcept>
#include <string>

class EInOutError : public std::runtime_error {
public:
    // `message` is for logs and tools; the program's dialogs show the text of `ErrorCode` instead.
    explicit EInOutError(Plat::WinError code, const std::string& message = {})
        : std::runtime_error(message.empty() ? DefaultMessage(code) : message), ErrorCode(code) {}

    Plat::WinError ErrorCode;

private:
    static std::string DefaultMessage(Plat::WinError code) {
        return "I/O error " + std::to_string(code) + ": " + Plat::WinErrorMessage(code);
    }
};

// Throws EInOutError when a platform call failed (any number but 0); passes success through.
inline void CheckIO(Plat::WinError err) {
    if (err != Plat::kErrSuccess) throw EInOutError(err);
}

// The same with the path or operation named in the message (the error number is what dialogs show).
inline void CheckIO(Plat::WinError err, const std::string& what) {
    if (err != Plat::kErrSuccess)
        throw EInOutError(err, what + ": I/O error " + std::to_string(err) + " (" +
                                   Plat::WinErrorMessage(err) + ")");
}
