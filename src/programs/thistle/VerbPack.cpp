// thistle pack: the delivered set (the installer with its file table, and its volumes) made from
// the built programs, with the installer's own code (InstallPack.h).
#include "Thistle.h"

#include "HelpBook.h"
#include "Home.h"
#include "InstallPack.h"
#include "LicenceText.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace Thistle {
namespace {

namespace fs = std::filesystem;

// The file `name` in `folder`, its name matched without case.
std::string FindIn(const std::string& folder, const std::string& name) {
    // The error code keeps a missing or unreadable folder from throwing here; the loop then sees
    // no entries and the search ends in the EFailed below.
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        std::string n = e.path().filename().string(), want = name;
        // Both names are lower-cased character by character before comparing, so "Brookwyn.Exe"
        // also finds BROOKWYN.EXE.
        std::transform(n.begin(), n.end(), n.begin(), ::tolower);
        std::transform(want.begin(), want.end(), want.begin(), ::tolower);
        // The first match in directory order is returned, and an entry of that name that is not a
        // regular file is passed over.
        if (n == want && e.is_regular_file()) return e.path().string();
    }
    throw EFailed("cannot find " + name + " in " + folder);
}

std::string ReadText(const std::string& host) {
    std::ifstream in(host, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteText(const std::string& host, const std::string& text) {
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    out << text;
    // Checking the flush catches both a failed open and a failed write, since either one leaves
    // the stream in a failed state.
    if (!out.flush()) throw EFailed("cannot write " + host);
}

// The help book of the pages in `helpFolder` (HelpBook.h).
std::string HelpBook(const std::string& helpFolder) {
    std::vector<std::string> names;
    std::error_code ec;
    // Only .html files count; the error code lets a missing help folder fall through to the empty
    // check below.
    for (const fs::directory_entry& e : fs::directory_iterator(helpFolder, ec))
        if (e.path().extension() == ".html") names.push_back(e.path().filename().string());
    if (names.empty()) throw EFailed("no help pages in " + helpFolder);
    // Pages are sorted by file name, so the book's page order does not depend on directory order.
    std::sort(names.begin(), names.end());
    std::vector<Plat::THelpPage> pages;
    for (const std::string& name : names)
        pages.push_back({name, ReadText(helpFolder + "/" + name)});
    return Plat::MakeHelpBook(pages);
}

// What the set's files hold, one line each: name, size, CRC-32.
std::string Manifest(const std::vector<std::pair<std::string, std::string>>& files) {
    std::ostringstream out;
    out << "Thistlebrook delivered files\r\n";
    for (const auto& [name, host] : files) {
        const std::string bytes = ReadText(host);
        char crc[16];
        // The CRC-32 starts from 0 over the whole file and prints as eight upper-case hex digits.
        // A 12345-byte help book gives a line shaped like "Brookwyn.HLP", tab, "12345", tab,
        // "0A1B2C3D", then CR LF.
        std::snprintf(crc, sizeof crc, "%08X", InstallCrc(0, bytes.data(), bytes.size()));
        out << name << "\t" << bytes.size() << "\t" << crc << "\r\n";
    }
    return out.str();
}

// Declared ahead of RunPack so that RunPack can call it inside its clean-up try block.
int Pack(const std::string& from, const std::string& out, const std::string& work, int volumes);

int RunPack(const TArgs& args) {
    // The source defaults to the folder holding this program. Each option takes the next argument,
    // so an option with nothing after it is read as the output folder.
    std::string from = Plat::ProgramHostDir(), out;
    int volumes = 1;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--from" && i + 1 < args.size())
            from = args[++i];
        else if (args[i] == "--volumes" && i + 1 < args.size()) {
            const std::string v = args[++i];
            if (v != "1" && v != "2" && v != "3") throw EUsage("--volumes is 1, 2 or 3");
            // Only "1", "2" or "3" get this far, so the first character is the whole count; "3"
            // gives 3.
            volumes = v[0] - '0';
        } else if (out.empty())
            out = args[i];
        else
            throw EUsage("takes one output folder");
    }
    if (out.empty()) throw EUsage("needs the output folder");
    std::error_code ec;
    // Errors are ignored here; a folder that could not be made shows up later as a failed
    // WriteText.
    fs::create_directories(out, ec);
    // The scratch folder for the generated files lives inside the output folder. Pack removes it
    // on success, and the catch below removes it on any exception.
    const std::string work = out + "/.pack";
    fs::create_directories(work, ec);
    try {
        return Pack(from, out, work, volumes);
    } catch (...) {
        // Removes the half-made scratch files, then rethrows the original exception unchanged.
        fs::remove_all(work, ec);
        throw;
    }
}

int Pack(const std::string& from, const std::string& out, const std::string& work, int volumes) {
    TPackJob job;
    job.InstallerHost = FindIn(from, "Install");
    job.MainHost = FindIn(from, "Brookwyn.Exe");
    job.OutputFolder = out;
    job.Volumes = volumes;
    // The licence text and the help book are written out as files because the job names its files
    // by host path.
    WriteText(work + "/Ilanot32.dll", kLicenceText);
    WriteText(work + "/Brookwyn.HLP", HelpBook(from + "/help"));
    std::vector<std::pair<std::string, std::string>> programs = {
        {"Unmoorex.exe", FindIn(from, "Unmoorex.Exe")},
        {"Unfurlo.exe", FindIn(from, "Unfurlo.Exe")},
        {"Jointack.exe", FindIn(from, "Jointack.exe")}};
    std::vector<std::pair<std::string, std::string>> listed = {{"Brookwyn.Exe", job.MainHost}};
    listed.insert(listed.end(), programs.begin(), programs.end());
    listed.push_back({"Brookwyn.HLP", work + "/Brookwyn.HLP"});
    // The manifest lists the main program, the three helpers and the help book, but not the
    // licence file or itself. It must come after the help book is written, because Manifest reads
    // every listed file.
    WriteText(work + "/Crde96v3.dll", Manifest(listed));
    // This is the order in which the files are handed to the installer packer. The main program is
    // not in this list; it goes separately as MainHost.
    job.Files = {{"Ilanot32.dll", work + "/Ilanot32.dll"}, {"Crde96v3.dll", work + "/Crde96v3.dll"},
                 {programs[0].first, programs[0].second},  {"Brookwyn.HLP", work + "/Brookwyn.HLP"},
                 {programs[1].first, programs[1].second},  {programs[2].first, programs[2].second}};
    TPackResult r;
    try {
        r = PackInstallation(job);
    } catch (const EInstallError& e) {
        // Installer errors become EFailed like the verb's other failures, and RunPack still
        // removes the scratch folder.
        throw EFailed(e.what());
    }
    std::error_code ec;
    // The scratch files are removed only after the packer has finished reading them.
    fs::remove_all(work, ec);
    for (const std::string& f : r.Written)
        std::cout << f << "\n";
    std::cout << r.Table.Total << " bytes in " << r.StreamSize << " bytes of " << r.Table.Volumes.size()
              << " volume(s)\n";
    return kExitOk;
}

// Ties the verb name, usage line and help text to RunPack.
const TRegisterVerb regPack{{"pack", "pack [--from FOLDER] [--volumes N] OUTDIR",
                             "makes the delivered set in OUTDIR: Install with its file table and the volumes "
                             "Brookwyn.001.. (N of them, 1..3) from the programs and help pages in FOLDER "
                             "(default: beside thistle)",
                             RunPack}};

} // namespace
} // namespace Thistle
