// thistle reg: read and edit the registry hives from scripts.
//
//   thistle reg get HIVE\KEY [NAME]         the value NAME ("" or none: the key's default value)
//   thistle reg set HIVE\KEY [NAME VALUE]   create the key; with NAME and VALUE, set the value
//   thistle reg delete HIVE\KEY [NAME]      delete the value NAME, or the key with all its subkeys
//   thistle reg list HIVE\KEY               the subkeys as "NAME\", then the values as the hive file
//                                           writes them ("NAME"="VALUE", @ for the default value)
//
// HIVE is HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE or HKCR, HKCU, HKLM.
//
// Values are bytes (stored passwords are raw cipher bytes), so get prints them as text with
// escapes, and set reads the same escapes back:
//   \n \r \t   line feed, carriage return, tab
//   \xHH       any other byte that is not printable text (control bytes, DEL, bytes that are not
//              valid UTF-8, and the C1 controls U+0080..U+009F)
//   \\         a backslash, where a single one would read as one of the escapes above
// Any other backslash stands for itself, so paths print as they are ("C:\DATA\" stays so).
#include "Thistle.h"

#include "Registry.h"

#include <iostream>

namespace Thistle {
namespace {

using namespace Plat;

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Does `s` (already escaped text) begin with something the decoder would take as an escape after a
// backslash?
bool StartsEscape(std::string_view s) {
    if (s.empty()) return false;
    char c = s[0];
    if (c == '\\' || c == 'n' || c == 'r' || c == 't') return true;
    return c == 'x' && s.size() >= 3 && HexValue(s[1]) >= 0 && HexValue(s[2]) >= 0;
}

// The escaped form of one byte (or UTF-8 sequence) at bytes[i]; `len` is how many bytes it took.
std::string EscapePiece(std::string_view bytes, size_t i, size_t& len) {
    static const char kHex[] = "0123456789abcdef";
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    len = 1;
    if (b >= 0x80) {
        // A well-formed UTF-8 sequence other than a C1 control is printed as it is.
        for (size_t n = 2; n <= 4 && i + n <= bytes.size(); ++n) {
            std::string_view seq = bytes.substr(i, n);
            if (IsValidUtf8(seq)) {
                bool c1 = n == 2 && b == 0xC2 && static_cast<unsigned char>(bytes[i + 1]) < 0xA0;
                if (!c1) {
                    len = n;
                    return std::string(seq);
                }
                break;
            }
        }
    }
    switch (b) {
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    default:
        break;
    }
    if (b < 0x20 || b >= 0x7F) return std::string{'\\', 'x', kHex[b >> 4], kHex[b & 15]};
    return std::string(1, static_cast<char>(b));
}

// Escapes a value for printing. Decided from the end, so that a backslash is doubled exactly when
// what follows it (as printed) would otherwise read as an escape; only the first three printed
// characters after a piece matter for that.
std::string EscapeForPrint(std::string_view bytes) {
    std::vector<std::string> pieces;
    for (size_t i = 0, len = 0; i < bytes.size(); i += len)
        pieces.push_back(EscapePiece(bytes, i, len));
    std::string next; // the first printed characters after piece k
    for (size_t k = pieces.size(); k-- > 0;) {
        if (pieces[k] == "\\" && StartsEscape(next)) pieces[k] = "\\\\";
        next = (pieces[k] + next).substr(0, 3);
    }
    std::string out;
    for (const std::string& piece : pieces)
        out += piece;
    return out;
}

std::string UnescapeArg(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            char e = text[i + 1];
            if (e == '\\') {
                out += '\\';
                ++i;
                continue;
            }
            if (e == 'n' || e == 'r' || e == 't') {
                out += e == 'n' ? '\n' : e == 'r' ? '\r' : '\t';
                ++i;
                continue;
            }
            if (e == 'x' && i + 3 < text.size()) {
                int hi = HexValue(text[i + 2]), lo = HexValue(text[i + 3]);
                if (hi >= 0 && lo >= 0) {
                    out += static_cast<char>(hi * 16 + lo);
                    i += 3;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

struct TTarget {
    THive hive;
    std::string path;  // below the hive
    std::string shown; // as given, for messages
};

TTarget ParseTarget(const std::string& arg) {
    size_t cut = arg.find('\\');
    TTarget t;
    if (!HiveFromName(arg.substr(0, cut), t.hive))
        throw EUsage("'" + arg.substr(0, cut) +
                     "' is not a hive (HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, or HKCR, "
                     "HKCU, HKLM)");
    t.path = cut == std::string::npos ? std::string() : arg.substr(cut + 1);
    t.shown = arg;
    return t;
}

std::string ValueContext(const TTarget& t, const std::string& name) {
    return t.shown + (name.empty() ? std::string(" (default value)") : ": value \"" + name + "\"");
}

// Tells of damaged hives met during the command, once, on standard error.
void ReportDamage() {
    for (const TRegDamage& d : TakeRegistryDamage())
        std::cerr << "thistle reg: warning: " << RegistryDamageText(d) << "\n";
}

int Run(const TArgs& args) {
    if (args.size() < 2)
        throw EUsage("needs an action and a key: get|set|delete|list HIVE\\KEY [NAME [VALUE]]");
    const std::string& action = args[0];
    TTarget t = ParseTarget(args[1]);
    TRegKey root = RegRoot(t.hive), key;
    if (action == "get") {
        if (args.size() > 3) throw EUsage("get takes a key and at most one value name");
        std::string name = args.size() > 2 ? args[2] : std::string();
        Check(root.OpenKey(t.path, key), t.shown);
        std::string data;
        Check(key.QueryValue(name, data), ValueContext(t, name));
        WriteStdout(EscapeForPrint(data) + "\n");
    } else if (action == "set") {
        if (args.size() == 3) throw EUsage("set needs a VALUE after the value name");
        if (args.size() > 4)
            throw EUsage("set takes a key, a value name and a value (quote values with spaces)");
        Check(root.CreateKey(t.path, key), t.shown);
        if (args.size() == 4) Check(key.SetValue(args[2], UnescapeArg(args[3])), ValueContext(t, args[2]));
    } else if (action == "delete") {
        if (args.size() > 3) throw EUsage("delete takes a key and at most one value name");
        if (args.size() == 3) {
            Check(root.OpenKey(t.path, key), t.shown);
            Check(key.DeleteValue(args[2]), ValueContext(t, args[2]));
        } else {
            Check(root.DeleteKey(t.path), t.shown);
        }
    } else if (action == "list") {
        if (args.size() > 2) throw EUsage("list takes only a key");
        Check(root.OpenKey(t.path, key), t.shown);
        std::vector<std::string> names;
        std::vector<std::pair<std::string, std::string>> values;
        Check(key.SubkeyNames(names), t.shown);
        Check(key.Values(values), t.shown);
        std::string out;
        for (const std::string& n : names)
            out += n + "\\\n";
        for (const auto& [name, data] : values)
            out += (name.empty() ? std::string("@") : "\"" + EscapeQuoted(name) + "\"") + "=\"" +
                   EscapeQuoted(data) + "\"\n";
        WriteStdout(out);
    } else {
        throw EUsage("unknown action '" + action + "' (get, set, delete or list)");
    }
    return kExitOk;
}

int RunReg(const TArgs& args) {
    try {
        int rc = Run(args);
        ReportDamage();
        return rc;
    } catch (...) {
        ReportDamage();
        throw;
    }
}

const TRegisterVerb reg{{"reg", "reg get|set|delete|list HIVE\\KEY [NAME [VALUE]]",
                         "read and edit the registry (HKCU, HKCR, HKLM); values print and are set with the "
                         "escapes \\n \\r \\t \\xHH and \\\\",
                         RunReg}};

} // namespace
} // namespace Thistle
