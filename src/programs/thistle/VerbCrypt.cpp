// thistle crypt encrypt|decrypt --password PW [--cipher N] FILE...: the file manager's "Encrypt
// file" and "Decrypt file" from the command line, with the same code (CryptFile.h).
#include "Thistle.h"

#include "CryptFile.h"
#include "InOutError.h"

#include <iostream>

namespace Thistle {
namespace {

// After the mode, --password and --cipher each consume the next argument, and every other word is
// a file name.
int RunCrypt(const TArgs& args) {
    if (args.empty() || (args[0] != "encrypt" && args[0] != "decrypt"))
        throw EUsage("takes 'encrypt' or 'decrypt' first");
    const bool encrypt = args[0] == "encrypt";
    std::string password;
    bool havePassword = false;
    int cipher = 0;
    std::vector<std::string> files;
    for (size_t i = 1; i < args.size(); ++i) {
        // When --password or --cipher is the last argument, it has no value and falls through to
        // become a file name.
        if (args[i] == "--password" && i + 1 < args.size()) {
            password = args[++i];
            havePassword = true;
        } else if (args[i] == "--cipher" && i + 1 < args.size()) {
            const std::string& n = args[++i];
            if (n.size() != 1 || n[0] < '0' || n[0] > '9')
                throw EUsage("the cipher choice is one digit, 0 to 9");
            // The digit 0 to 9 is passed to CryptFile unchanged; 0 is the default.
            cipher = n[0] - '0';
        } else {
            files.push_back(args[i]);
        }
    }
    // A missing password and an explicitly empty one are both bad usage.
    if (!havePassword || password.empty()) throw EUsage("needs a non-empty --password");
    if (files.empty()) throw EUsage("names no file");
    int failed = 0;
    for (const std::string& f : files) {
        // WinArg is outside the try, so a file that maps to no drive throws EFailed and stops the
        // run, leaving later files unprocessed.
        const std::string win = WinArg(f);
        try {
            // CryptFile's EInOutError is reported and counted, and the loop goes on with the next
            // file.
            const TCryptOutcome r = CryptFile(win, password, encrypt, cipher);
            // Every outcome other than coDone is printed as skipped.
            std::cout << (r == coDone ? (encrypt ? "encrypted " : "decrypted ") : "skipped   ") << win
                      << "\n";
        } catch (const EInOutError& e) {
            std::cerr << "thistle crypt: " << ErrorLine(win, e.ErrorCode) << "\n";
            ++failed;
        }
    }
    // Exit 1 when at least one file failed, even if others succeeded.
    return failed ? kExitFailed : kExitOk;
}

const TRegisterVerb regCrypt{{"crypt", "crypt encrypt|decrypt --password PW [--cipher N] FILE...",
                              "encrypts or decrypts files in place as the file manager does (files already "
                              "so are skipped); hides contents from casual eyes, not from an attacker",
                              RunCrypt}};

} // namespace
} // namespace Thistle
