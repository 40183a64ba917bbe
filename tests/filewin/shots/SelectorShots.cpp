// Grabs pictures of the directory and file selectors, in normal and tree view, with and without
// details, into a folder (default: shots/ in the current folder), for a person to look at. Not a
// test: run it by hand after changing how they look, on a display or offscreen. The selectors list
// a small sample drive made for the run (C: and A: in a temporary folder).
//
//   xvfb-run -a build/test/bin/selector_shots [folder]
#include "Dirsel.h"
#include "Filesel.h"
#include "Modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QToolButton>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

QString gFolder;

void Save(QWidget& w, const QString& name) {
    QApplication::processEvents();
    const QString path = gFolder + "/" + name + ".png";
    if (!w.grab().save(path)) std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    std::printf("%s\n", qPrintable(path));
}

// A sample drive: folders, a few files of several types.
void MakeSample(const std::string& root) {
    namespace fs = std::filesystem;
    for (const char* dir : {"c/Work/Letters", "c/Work/Reports 2026", "c/Work/Tools", "c/Temp", "a"})
        fs::create_directories(root + "/" + dir);
    const std::pair<const char*, int> files[] = {{"c/Work/budget.xls", 24576},  {"c/Work/notes.txt", 1180},
                                                 {"c/Work/readme.doc", 9216},   {"c/Work/setup.exe", 145408},
                                                 {"c/Work/photos.zip", 512000}, {"c/Work/config.ini", 340}};
    for (const auto& [name, size] : files)
        std::ofstream(root + "/" + name) << std::string(static_cast<size_t>(size), 'x');
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    gFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("shots");
    QDir().mkpath(gFolder);
    char pattern[] = "/tmp/selshots.XXXXXX";
    const std::string root = mkdtemp(pattern);
    MakeSample(root);
    const std::string table = "C:=" + root + "/c,3,SAMPLE;A:=" + root + "/a,2";
    setenv("THISTLEBROOK_DRIVES", table.c_str(), 1);
    setenv("THISTLEBROOK_HOME", (root + "/home").c_str(), 1);

    SetModalResponder([](QDialog& d) {
        d.resize(d.minimumSize() + QSize(60, 60));
        if (auto* dir = dynamic_cast<TDirSelectorDialog*>(&d)) {
            Save(d, "dirsel-normal");
            dir->TreeViewBtn->click();
            Save(d, "dirsel-tree");
            dir->NormViewBtn->click();
        } else if (auto* file = dynamic_cast<TFileSelectorDialog*>(&d)) {
            Save(d, "filesel-normal");
            file->ShowDetail->click();
            Save(d, "filesel-normal-details");
            file->TreeViewBtn->click();
            Save(d, "filesel-tree-details");
            file->ShowDetail->click();
            Save(d, "filesel-tree");
            file->NormViewBtn->click();
        }
        d.reject();
    });
    const TBarredDrives none{};
    std::string dir = "C:\\Work", mask, name = "report.txt";
    RunDirectorySelector("Enter a directory to copy the selected files to", dir, false, none);
    RunFileSelector("Select a File to Open", dir, mask, "", none, true, false, name);
    std::filesystem::remove_all(root);
    return 0;
}
