// thistle list: a folder read through the file list's own model, as a file window reads it (no
// painting), printed as packed entry strings in list order.
#include "Thistle.h"

#include "FileListModel.h"

#include <iostream>

namespace Thistle {
namespace {

// The icon-class character is printed as "<N>"; everything else as it is.
std::string Printable(const std::string& entry) {
    // Every byte below 32 is written as its number in angle brackets, so byte 5 prints "<5>". This
    // keeps each packed entry visible and on one line.
    std::string out;
    out.reserve(entry.size() + 4);
    for (char c : entry) {
        auto b = static_cast<unsigned char>(c);
        if (b < 32)
            out += "<" + std::to_string(b) + ">";
        else
            out += c;
    }
    return out;
}

int RunList(const TArgs& args) {
    std::string path, mask;
    // The defaults are name order, no case change, a flat list, and hidden or system files not
    // shown.
    TTreeFileListSortTypes sort = sbName;
    TTreeTextCase textCase = tcNone;
    bool tree = false, hidden = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Returns the option's value and moves the outer index past it, so the loop's own ++i
        // lands on the next argument. An option given last, with no value, is bad usage.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw EUsage(a + " needs a value");
            return args[++i];
        };
        if (a == "--mask") {
            mask = value();
        } else if (a == "--sort") {
            const std::string& v = value();
            if (v == "name")
                sort = sbName;
            else if (v == "type")
                sort = sbType;
            else if (v == "size")
                sort = sbSize;
            else if (v == "date")
                sort = sbDate;
            else
                throw EUsage("unknown sort order: " + v);
        } else if (a == "--case") {
            const std::string& v = value();
            if (v == "lower")
                textCase = tcLowerCase;
            else if (v == "upper")
                textCase = tcUpperCase;
            else if (v == "auto")
                textCase = tcAuto;
            else if (v == "none")
                textCase = tcNone;
            else
                throw EUsage("unknown text case: " + v);
        } else if (a == "--tree") {
            tree = true;
        } else if (a == "--hidden") {
            hidden = true;
        } else if (!a.empty() && a[0] == '-' && a.size() > 1) {
            throw EUsage("unknown option: " + a);
        } else if (path.empty()) {
            path = a;
        } else {
            throw EUsage("one folder only");
        }
    }
    // The folder is required, and only one may be given. A second one is rejected inside the loop.
    if (path.empty()) throw EUsage("no folder given");
    std::string dir = WinArg(path);

    // Settings are made before the folder is given, so the list reads exactly once.
    TFileListModel list;
    list.SetShowSystemFiles(hidden);
    list.SetTextCase(textCase);
    list.SetSortBy(sort);
    if (!mask.empty()) list.SetFileMask(mask);
    list.SetTreeView(tree);
    // Tree mode passes the folder through SetDirAndMask with an empty first argument; a flat list
    // goes through SetDirectory.
    if (tree) {
        list.SetDirAndMask("", dir);
    } else {
        list.SetDirectory(dir);
    }
    // Entries are printed by index from 0 to Count() - 1, in the model's own list order.
    for (int i = 0; i < list.Count(); ++i)
        std::cout << Printable(list.Entry(i)) << '\n';
    // The totals are printed even when reading failed. The error line then goes to standard error,
    // and a nonzero LastError gives exit 1.
    std::cout << "ListCount " << list.ListCount() << '\n'
              << "ListSize " << list.ListSize() << '\n'
              << "LastError " << list.LastError() << '\n';
    if (list.LastError()) std::cerr << "thistle: " << ErrorLine(dir, list.LastError()) << '\n';
    return list.LastError() ? kExitFailed : kExitOk;
}

const TRegisterVerb reg{
    {"list",
     "list PATH [--mask MASKS] [--sort name|type|size|date] [--case lower|upper|auto|none] "
     "[--tree] [--hidden]",
     "a folder as the file list reads it: packed entries, then ListCount, ListSize, LastError", RunList}};

} // namespace
} // namespace Thistle
