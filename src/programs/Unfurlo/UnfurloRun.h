// The self-extractor's work, apart from how it asks and tells.
//
// A self-extracting archive is Unfurlo.Exe with a zip archive appended whose offsets count the
// program's own bytes (BuildExtractorArchive). Run, it opens its own file as an archive behind an
// executable stub (the smallest local header offset is the program's length), asks for a
// destination folder unless one was given, extracts every item with its stored path, and reports
// the result. Passwords are asked for as the engine asks: a wrong one is asked for again, up to the
// engine's retries per item; giving up at a password prompt ends the whole extraction.
#pragma once

#include <string>

// How the self-extractor asks and tells: dialogs (UnfurloDialogs.h) or the terminal.
class TUnfurloUi {
public:
    virtual ~TUnfurloUi() = default;
    // The folder to extract into, as the user gave it (a host path or a Windows path); false when
    // the user cancels. `fileCount` and `byteCount` describe the archive.
    virtual bool AskDestination(int fileCount, unsigned long long byteCount, std::string& folder) = 0;
    // The next password to try for the encrypted item `itemName`; false when the user gives up.
    virtual bool AskPassword(const std::string& itemName, std::string& password) = 0;
    // The outcome: what was extracted, and every failure; `ok` when nothing failed.
    virtual void Report(const std::string& text, bool ok) = 0;
};

// Exit codes of the program.
enum : int { kUnfurloOk = 0, kUnfurloFailed = 1, kUnfurloCancelled = 2 };

// Extracts the archive appended to the program at `selfHostPath` into `destination` (asked of `ui`
// when empty), trying `password` first for encrypted items. Returns one of the exit codes above;
// a cancelled destination writes nothing and reports nothing.
int RunUnfurlo(const std::string& selfHostPath, std::string destination, const std::string& password,
               TUnfurloUi& ui);
