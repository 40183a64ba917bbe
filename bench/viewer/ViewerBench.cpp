// Opens a file with the viewer's file model and jumps to its end: the last line start, the 40 rows
// above it and their shown bytes (what the viewer draws after Ctrl+End). Prints the best wall time
// in seconds over RUNS runs, each on a freshly opened file.
// Usage: viewer_bench WINPATH RUNS
#include "ViewerCore.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const int runs = std::atoi(argv[2]);
    double best = 1e9;
    size_t shown = 0;
    for (int r = 0; r < runs; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        TViewerFile file;
        file.Open(argv[1]);
        uint64_t at = file.LastLineStart();
        for (int row = 0; row < 40 && at != kNoLine; ++row, at = file.PrevLineStart(at))
            shown += file.LineBytes(at).size();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (s < best) best = s;
    }
    std::printf("%.6f %zu\n", best, shown);
    return 0;
}
