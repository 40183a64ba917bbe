// thistle password: the stored form of the start-up and set-up passwords, for administrators' scripts.
//
//   thistle password scramble [--escaped]     reads a password, writes the value to store
//   thistle password unscramble [--escaped]   reads a stored value, writes the password and a line end
//   thistle password hash                     reads a password, writes the hash for the machine policy
//
// scramble reads one line from standard input (a final "\n" or "\r\n" is dropped, so `echo` works)
// and writes the stored value as its raw bytes; an empty password gives an empty value (no password).
// unscramble reads the raw bytes of a stored value, exactly as the registry holds them.
//
// With --escaped both sides speak the escapes of `thistle reg` instead of raw bytes, so a script can
// pass a value between the two tools through the shell:
//   thistle reg set 'HKCU\Software\Galdermoor\Thistlebrook' FMDLL "$(echo secret | thistle password
//       scramble --escaped)"
//   thistle reg get 'HKCU\Software\Galdermoor\Thistlebrook' FMDLL | thistle password unscramble --escaped
// scramble --escaped prints "\\" for a backslash and \xHH for every byte that is not printable ASCII,
// then a line end; unscramble --escaped reads what `reg get` prints (\\ \n \r \t \xHH, any other
// backslash standing for itself) and drops the line end that ends it.
//
// hash makes the value for FMDLL or FMDllId in the machine policy (MachinePolicy.h): a salted Argon2id
// hash of the upper-cased password, which cannot be turned back into the password.
#include "Thistle.h"

#include "EncryptPass.h"
#include "PasswordHash.h"

namespace Thistle {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Escape(std::string_view bytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        if (b == '\\')
            out += "\\\\";
        else if (b >= 0x20 && b < 0x7F)
            out += char(b);
        else
            out += std::string{'\\', 'x', kHex[b >> 4], kHex[b & 15]};
    }
    return out;
}

std::string Unescape(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            const char e = text[i + 1];
            if (e == '\\' || e == 'n' || e == 'r' || e == 't') {
                out += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : '\\';
                ++i;
                continue;
            }
            if (e == 'x' && i + 3 < text.size() && HexValue(text[i + 2]) >= 0 && HexValue(text[i + 3]) >= 0) {
                out += char(HexValue(text[i + 2]) * 16 + HexValue(text[i + 3]));
                i += 3;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// Drops one final "\n" or "\r\n".
std::string WithoutLineEnd(std::string text) {
    if (text.ends_with('\n')) text.pop_back();
    if (text.ends_with('\r')) text.pop_back();
    return text;
}

int RunPassword(const TArgs& args) {
    if (args.size() == 1 && args[0] == "hash") {
        const std::string password = WithoutLineEnd(ReadStdin());
        if (password.empty()) throw EUsage("hash needs a password on standard input");
        WriteStdout(HashPassword(password) + "\n");
        return kExitOk;
    }
    if (args.empty() || args.size() > 2 || (args[0] != "scramble" && args[0] != "unscramble"))
        throw EUsage("takes 'scramble', 'unscramble' (optionally with --escaped) or 'hash'");
    if (args.size() == 2 && args[1] != "--escaped")
        throw EUsage("unknown option '" + args[1] + "' (only --escaped)");
    const bool escaped = args.size() == 2;
    const std::string input = ReadStdin();
    if (args[0] == "scramble") {
        const std::string stored = ScramblePassword(WithoutLineEnd(input));
        WriteStdout(escaped ? Escape(stored) + "\n" : stored);
    } else {
        const std::string stored = escaped ? Unescape(WithoutLineEnd(input)) : input;
        WriteStdout(UnscramblePassword(stored) + "\n");
    }
    return kExitOk;
}

const TRegisterVerb regPassword{
    {"password", "password scramble|unscramble [--escaped] | password hash",
     "the stored form of the start-up and set-up passwords (values FMDLL, FMDllId): standard input to "
     "standard output, raw bytes or, with --escaped, the escapes of thistle reg; hash: the Argon2id "
     "value for the machine policy",
     RunPassword}};

} // namespace
} // namespace Thistle
