// Command lines taken apart by the Windows rules.
#include "CommandLine.h"

namespace Plat {

namespace {
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
} // namespace

// Each token keeps its span in the line. For example, `a "b c"d` gives "a" at 0–1 and "b cd" at
// 2–8, marked quoted.
std::vector<TCommandToken> TokenizeCommandLine(std::string_view line) {
    std::vector<TCommandToken> tokens;
    size_t i = 0;
    const size_t n = line.size();
    while (true) {
        while (i < n && IsBlank(line[i]))
            ++i;
        if (i >= n) break;
        TCommandToken t;
        t.start = i;
        bool inQuotes = false;
        // Only a blank outside quotes ends a token; a quote never does, so `"x"y` is the single
        // token "xy".
        while (i < n && (inQuotes || !IsBlank(line[i]))) {
            if (line[i] == '\\') {
                size_t slashes = 0;
                while (i < n && line[i] == '\\')
                    ++slashes, ++i;
                // With three backslashes before a quote, the result is one backslash and a literal
                // quote. With two, the result is one backslash, and the quote is left for the next
                // pass to toggle quoting.
                if (i < n && line[i] == '"') {
                    t.text.append(slashes / 2, '\\');
                    if (slashes % 2) {
                        t.text += '"';
                        t.quoted = true;
                        ++i;
                    }
                } else {
                    t.text.append(slashes, '\\');
                }
                continue;
            }
            if (line[i] == '"') {
                t.quoted = true;
                // Inside quotes, "" gives one literal quote and quoting continues.
                if (inQuotes && i + 1 < n && line[i + 1] == '"') {
                    t.text += '"';
                    i += 2;
                    continue;
                }
                inQuotes = !inQuotes;
                ++i;
                continue;
            }
            t.text += line[i++];
        }
        // An unclosed quote runs on to the end of the line.
        t.end = i;
        tokens.push_back(std::move(t));
    }
    return tokens;
}

std::vector<std::string> SplitCommandLine(std::string_view line) {
    std::vector<std::string> args;
    for (TCommandToken& t : TokenizeCommandLine(line))
        args.push_back(std::move(t.text));
    return args;
}

std::string QuoteArgument(std::string_view arg) {
    // An empty argument is still quoted, so it survives as "".
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string_view::npos) return std::string(arg);
    std::string out = "\"";
    size_t slashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++slashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        out.append(c == '"' ? slashes * 2 + 1 : slashes, '\\');
        slashes = 0;
        out += c;
    }
    // Doubling trailing backslashes keeps them from escaping the closing quote; for example, `a
    // b\` becomes `"a b\\"`.
    out.append(slashes * 2, '\\'); // before the closing quote
    out += '"';
    return out;
}

} // namespace Plat
