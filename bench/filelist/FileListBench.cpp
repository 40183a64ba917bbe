// Opening a folder in a file list: read, format, sort and the first paint of a TTreeFileList set up
// as a file window sets it (multi-select, hidden files shown, names as they are), on the offscreen
// platform. Prints the best time of several runs in seconds, the model-only time (no widget), the
// entry count and the heap bytes per entry held by the list.
#include "TreeFILELIST.h"

#include <QApplication>
#include <QImage>
#include <chrono>
#include <cstdio>
#include <malloc.h>

namespace {

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: filelist_bench DIR [RUNS]\n");
        return 2;
    }
    const std::string dir = argv[1];
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    double best = 1e9, bestModel = 1e9;
    long count = 0;
    double perEntry = 0;
    for (int r = 0; r < runs; ++r) {
        size_t before = mallinfo2().uordblks;
        auto t0 = std::chrono::steady_clock::now();
        {
            TTreeFileList list;
            list.resize(640, 480);
            list.SetMultiSelect(true);
            list.SetShowSystemFiles(true);
            list.SetTextCase(tcNone);
            list.SetDirectory(dir);
            QImage first = list.viewport()->grab().toImage();
            auto t1 = std::chrono::steady_clock::now();
            best = std::min(best, Seconds(t0, t1));
            count = list.Count();
            perEntry = static_cast<double>(mallinfo2().uordblks - before) / std::max(1L, count);
            if (list.LastError() || first.isNull()) {
                std::fprintf(stderr, "filelist_bench: error %u\n", list.LastError());
                return 1;
            }
        }
        auto m0 = std::chrono::steady_clock::now();
        TFileListModel model;
        model.SetShowSystemFiles(true);
        model.SetTextCase(tcNone);
        model.SetDirectory(dir);
        bestModel = std::min(bestModel, Seconds(m0, std::chrono::steady_clock::now()));
    }
    std::printf("%.4f %.4f %ld %.1f\n", best, bestModel, count, perEntry);
    return 0;
}
