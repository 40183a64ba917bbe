// The editor's work on a large file: load (read and split into paragraphs), replace all of a word
// (without match case, as the find dialog starts), and save (temporary file renamed over the old).
// Prints "load replace save count" in seconds, the best of RUNS runs each.
// Usage: editor_bench WINPATH WORD REPLACEMENT RUNS
#include "EditSearch.h"
#include "EditText.h"
#include "EditTextFile.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) return 2;
    const int runs = std::atoi(argv[4]);
    double load = 1e9, replace = 1e9, save = 1e9;
    int count = 0;
    for (int r = 0; r < runs; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        TEditText text;
        text.SetParagraphs(ReadTextFile(argv[1]));
        load = std::min(load, Seconds(t0));
        t0 = std::chrono::steady_clock::now();
        TEditSelection sel{};
        count = ReplaceText(text, argv[2], argv[3], {.FromStart = true, .ReplaceAll = true}, sel);
        replace = std::min(replace, Seconds(t0));
        t0 = std::chrono::steady_clock::now();
        WriteTextFile(argv[1], text);
        save = std::min(save, Seconds(t0));
        // The next run starts from the original text again.
        TEditSelection back{};
        ReplaceText(text, argv[3], argv[2], {.MatchCase = true, .FromStart = true, .ReplaceAll = true}, back);
        WriteTextFile(argv[1], text);
    }
    std::printf("%.6f %.6f %.6f %d\n", load, replace, save, count);
    return 0;
}
