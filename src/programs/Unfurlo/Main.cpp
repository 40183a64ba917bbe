// Unfurlo.Exe: the self-extracting archive's program.
//
// A self-extracting archive is this program with a zip archive appended whose offsets count the
// program's own bytes (BuildExtractorArchive). Run, it opens its own file as an archive behind an
// executable stub (the smallest local header offset is the program's length), asks for a
// destination folder, extracts every item with its stored path, and reports the result.
//
//   Unfurlo.Exe [DESTINATION] [--password PW]
// With a destination it runs without a display: a wrong password is asked for again on the
// terminal (standard input). Without one it shows a folder dialog and asks for passwords in a
// dialog. Exit code 0 when every item was extracted, 1 otherwise.
#include "AbZipKit.h"
#include "HostPath.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include <filesystem>
#include <iostream>
#include <memory>

namespace {

std::string OwnPath(const char* argv0) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) self = std::filesystem::absolute(argv0, ec);
    return Plat::ToWinPath(self.string());
}

} // namespace

int main(int argc, char** argv) {
    std::string dest, password;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--password" && i + 1 < argc) {
            password = argv[++i];
        } else if (a == "--help") {
            std::cout << "usage: " << argv[0] << " [DESTINATION] [--password PW]\n";
            return 0;
        } else {
            dest = a;
        }
    }
    const bool gui = dest.empty();
    std::unique_ptr<QApplication> app;
    auto report = [&](const std::string& text, bool ok) {
        if (gui)
            ok ? QMessageBox::information(nullptr, "Unfurlo", QString::fromStdString(text))
               : QMessageBox::warning(nullptr, "Unfurlo", QString::fromStdString(text));
        else
            (ok ? std::cout : std::cerr) << text << "\n";
    };
    if (gui) {
        app = std::make_unique<QApplication>(argc, argv);
        QString dir = QFileDialog::getExistingDirectory(nullptr, "Extract to folder");
        if (dir.isEmpty()) return 1;
        dest = dir.toStdString();
    }
    const std::string self = OwnPath(argv[0]);
    std::string destWin = Plat::WinPathFromUser(std::filesystem::absolute(dest).string());
    if (self.empty() || destWin.empty()) {
        report("Cannot name the program or the destination on any drive.", false);
        return 1;
    }

    TAbArchiveSettings settings;
    settings.BaseDirectory = destWin;
    settings.ExtractOptions = eoCreateDirs | eoRestorePath;
    settings.Password = password;
    int failures = 0, extracted = 0;
    std::string failureText;
    settings.OnProcessItemFailure = [&](TObject*, TAbArchiveItem* item, TAbProcessType, TAbErrorClass ec,
                                        int code) {
        ++failures;
        auto* zi = dynamic_cast<TAbZipItem*>(item);
        failureText += (zi ? zi->FileName : std::string("?")) + ": " +
                       (ec == ecAbbrevia ? AbStrRes(code) : Plat::WinErrorMessage(Plat::WinError(code))) +
                       "\n";
    };
    settings.OnNeedPassword = [&](TObject*, std::string& newPassword) {
        if (gui) {
            bool ok = false;
            QString pw = QInputDialog::getText(nullptr, "Unfurlo", "Password:", QLineEdit::Password, {}, &ok);
            newPassword = ok ? pw.toStdString() : std::string();
        } else {
            std::cerr << "Wrong password for this item.\n";
            std::cerr << "Password: " << std::flush;
            if (!std::getline(std::cin, newPassword)) newPassword.clear();
        }
    };
    try {
        auto stream =
            std::make_unique<TAbFileStream>(self, Plat::faccRead, Plat::fshReadWrite, Plat::fcOpenExisting);
        TAbZipArchive archive(std::move(stream), &settings);
        if (!archive.IsExecutable() || archive.Count() == 0) {
            report("This program carries no archive to extract.", false);
            return 1;
        }
        for (int i = 0; i < archive.Count(); ++i) {
            int before = failures;
            archive.ExtractItem(archive.ItemAt(i));
            if (failures == before && !archive.ItemAt(i)->IsDirectory()) ++extracted;
        }
    } catch (const EAbException& e) {
        report(std::string(e.what()) + " (engine message " + std::to_string(e.ErrorCode) + ")", false);
        return 1;
    } catch (const std::exception& e) {
        report(e.what(), false);
        return 1;
    }
    if (failures) {
        report(std::to_string(extracted) + " file(s) extracted to " + destWin + "; " +
                   std::to_string(failures) + " failed:\n" + failureText,
               false);
        return 1;
    }
    report(std::to_string(extracted) + " file(s) extracted to " + destWin, true);
    return 0;
}
