// Rejoining a split set (SplitSet.h): the work of Jointack.exe and of "thistle join", apart from how
// they ask and tell.
//
// The table is read from the end of the executable. The destination folder is asked for unless
// given (and made when missing). The pieces are looked for beside the executable, each under the
// executable's name with its number (SETUP.001, SETUP.002, ...); a piece that is not there, or
// whose size is not the size the set gives it (a short piece, or one of another set), is asked for
// by name: the user inserts the disk that holds it or names the folder where it is. The pieces are
// decoded to exactly the joined size, each file is written to a temporary file in the destination,
// and only when every byte has been decoded and the stream ended exactly where the table says are
// the files renamed to their names (replacing files of those names). Anything wrong leaves no
// partial file under a real name. Then the file chosen to run, if any, is started.
//
// The LZH stream carries no check value: a damaged byte is found only when it makes the stream end
// elsewhere than at its recorded size, which it does almost always; a change that keeps the stream's
// length decodes to wrong bytes unnoticed.
#pragma once

#include "SplitSet.h"

#include <string>

class TRejoinUi {
public:
    virtual ~TRejoinUi() = default;
    // The folder to write the files to, as the user gives it (Windows or host path); false cancels.
    virtual bool AskDestination(const TSplitTable& table, std::string& folder) = 0;
    // The piece `name` (number `number` of `count`) is missing from `folder` or is not whole
    // (`problem` says which). The user inserts the disk that holds it, or names the folder where it is
    // (`folder` in/out, Windows or host path); false gives up.
    virtual bool AskPiece(const std::string& name, int number, int count, const std::string& problem,
                          std::string& folder) = 0;
    // Called as the work goes on (bytes of the joined size written); false cancels.
    virtual bool Progress(uint64_t done, uint64_t total) = 0;
    // The outcome; `ok` when the files were rejoined.
    virtual void Report(const std::string& text, bool ok) = 0;
    // Starts the file chosen to run after rejoining (a Windows path).
    virtual void Run(const std::string& path) = 0;
};

enum : int { kRejoinOk = 0, kRejoinFailed = 1, kRejoinCancelled = 2 };

// The table at the end of the split executable at the Windows path `exe`. ESplitError when it
// carries none or a damaged one; EInOutError when it cannot be read.
TSplitTable ReadSplitTable(const std::string& exe);

// Rejoins the set whose executable is `exe` (a Windows path) into `destination` (asked of `ui`
// when empty). Returns one of the codes above; every outcome but a cancelled destination question
// is reported through `ui`.
int RunRejoin(const std::string& exe, std::string destination, TRejoinUi& ui);

// Asking and telling on the terminal: a missing piece is looked for in `PiecesFolder` first (when
// given), then asked for on standard input (a folder, or an empty line after inserting the disk;
// the end of input gives up); the report goes to standard output (or standard error on a failure).
// Run only names the file to run; Jointack.exe starts it.
class TConsoleRejoinUi : public TRejoinUi {
public:
    std::string PiecesFolder;

    bool AskDestination(const TSplitTable& table, std::string& folder) override;
    bool AskPiece(const std::string& name, int number, int count, const std::string& problem,
                  std::string& folder) override;
    bool Progress(uint64_t done, uint64_t total) override;
    void Report(const std::string& text, bool ok) override;
    void Run(const std::string& path) override;
};
