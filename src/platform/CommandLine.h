// Command lines as Windows programs receive them, taken apart without a shell.
//
// Emulates: how a Windows command line is split into arguments (the C runtime's rules, as
// CommandLineToArgv applies them) and how CreateProcess finds the program of an unquoted line.
//   - Spaces and tabs outside double quotes separate arguments.
//   - 2n backslashes before a double quote give n backslashes, and the quote opens or closes a
//     quoted stretch; 2n+1 backslashes before it give n backslashes and a literal quote.
//   - Backslashes not before a double quote are literal (so paths keep theirs).
//   - Inside a quoted stretch, two double quotes give one literal quote.
// Nothing here ever reaches a shell: the pieces become the separate arguments of a started program.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Plat {

struct TCommandToken {
    std::string text;    // the argument, quotes and escapes applied
    size_t start = 0;    // where it starts in the line
    size_t end = 0;      // one past where it ends
    bool quoted = false; // it held a double quote
};

// The arguments of `line`, in order.
std::vector<TCommandToken> TokenizeCommandLine(std::string_view line);
std::vector<std::string> SplitCommandLine(std::string_view line);

// The argument as a command line would carry it: quoted (and its quotes escaped) when it is empty
// or holds a space, a tab or a quote.
std::string QuoteArgument(std::string_view arg);

} // namespace Plat
