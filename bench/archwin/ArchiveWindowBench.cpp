// The archive window of the real main window, on the offscreen platform: opening an archive in its
// window (read, mask, list, first paint) and extracting all of it from the window (Select All, then
// the extract service the Unzip button and drops use) into an empty folder.
// Prints: open seconds, items listed, extract seconds (each the best of RUNS; the folder is emptied
// between extractions by the caller's script, so extraction runs once per call).
// Usage: archwin_bench ARCHIVE OUTDIR RUNS     (Windows paths of the drive table, e.g. C:\BIG.ZIP)
#include "Child.h"
#include "Main.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

void CloseWindow(TChildForm* w) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->close();
    QApplication::processEvents();
}

// Opens the archive in a new window; the open time, and the window (null: it did not open).
TChildForm* OpenTimed(TMainForm& form, const std::string& archive, double& seconds) {
    const size_t before = form.FileWindows().size();
    const auto t0 = Clock::now();
    form.OpenArchiveWindow(archive);
    const std::vector<TChildForm*> windows = form.FileWindows();
    if (windows.size() != before + 1) return nullptr;
    TChildForm* w = windows.back();
    w->TreeFileList1->viewport()->grab(); // the first paint
    seconds = Seconds(t0, Clock::now());
    return w;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: archwin_bench ARCHIVE OUTDIR RUNS\n");
        return 2;
    }
    const std::string archive = argv[1], outDir = argv[2];
    const int runs = std::max(1, std::atoi(argv[3]));
    TMainForm form;
    form.resize(1024, 768);
    form.show();
    QApplication::processEvents();

    double bestOpen = 1e9;
    int listed = 0;
    for (int r = 0; r < runs; ++r) {
        double s = 0;
        TChildForm* w = OpenTimed(form, archive, s);
        if (!w) {
            std::fprintf(stderr, "archwin_bench: the archive window did not open\n");
            return 1;
        }
        bestOpen = std::min(bestOpen, s);
        listed = w->TreeFileList1->Count();
        CloseWindow(w);
    }

    double open = 0;
    TChildForm* w = OpenTimed(form, archive, open);
    if (!w) return 1;
    const auto t0 = Clock::now();
    w->SelectAllBtnClick();
    form.ExtractSelection(*w, *w->TreeFileList1, outDir, false);
    const double extract = Seconds(t0, Clock::now());
    std::printf("%.4f %d %.4f\n", bestOpen, listed, extract);
    return 0;
}
