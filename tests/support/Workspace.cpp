// The hermetic workspace fixture.
#include "Workspace.h"

#include "Drives.h"
#include "HostPath.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {
// The capacity of drive A: in bytes, the 1,457,664 shown in the header; MakeFloppyHold measures
// programs against it.
constexpr uint64_t kFloppyBytes = 1457664;
}

TWorkspace::TWorkspace(const std::string& extraDrives) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tbtest.XXXXXX";
    // mkdtemp replaces the trailing XXXXXX in place, so it gets a writable copy of the pattern.
    std::string buf = pattern;
    if (!mkdtemp(buf.data())) throw std::runtime_error("cannot create a temporary folder");
    root_ = buf;
    extraDrives_ = extraDrives;
    fs::create_directories(root_ + "/c/home");
    fs::create_directories(root_ + "/a");
    // Overwrites any value already set, so each workspace points the home folder at its own
    // C:\home.
    setenv("THISTLEBROOK_HOME", (root_ + "/c/home").c_str(), 1);
    SetDriveTable(kFloppyBytes);
    // Comes after the drive table is loaded, because C: must already resolve to the workspace.
    Plat::SetCurrentDirectory("C:\\");
}

void TWorkspace::SetDriveTable(uint64_t floppyBytes) {
    // Each entry is the letter, '=', the host folder, then comma-separated fields; C: carries the
    // label TESTDISK, and A: has an empty label followed by its capacity. Entries are joined by
    // ';', with any extra drives last.
    std::string table = "C:=" + root_ + "/c,3,TESTDISK;A:=" + root_ + "/a,2,," + std::to_string(floppyBytes);
    if (!extraDrives_.empty()) table += ";" + extraDrives_;
    setenv("THISTLEBROOK_DRIVES", table.c_str(), 1);
    Plat::ReloadDriveTable();
}

void TWorkspace::MakeFloppyHold(const std::string& programHost) {
    const uint64_t program = fs::file_size(programHost);
    // A program of 2,000,000 bytes gives A: 2,000,000 + 728,832 = 2,728,832 bytes; a program that
    // fits on a floppy leaves the table unchanged.
    if (program > kFloppyBytes) SetDriveTable(program + kFloppyBytes / 2);
}

TWorkspace::~TWorkspace() {
    std::error_code ec;
    // Give read-only folders back their write bit so they can be removed.
    for (auto it = fs::recursive_directory_iterator(root_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code ec2;
        if (it->is_directory(ec2) && !it->is_symlink(ec2))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec2);
    }
    fs::remove_all(root_, ec);
    // The variables are cleared and the table reloaded, so later code does not resolve drives into
    // the removed folder.
    unsetenv("THISTLEBROOK_DRIVES");
    unsetenv("THISTLEBROOK_HOME");
    Plat::ReloadDriveTable();
}

std::string TWorkspace::Host(const std::string& winPath) const {
    Plat::TResolved r = Plat::Resolve(winPath);
    // Throws for any path the drive table does not map, such as one on a drive not in the table.
    if (r.error) throw std::runtime_error("not a workspace path: " + winPath);
    return r.host;
}

std::string TWorkspace::MakeFile(const std::string& winPath, const std::string& bytes) const {
    std::string host = Host(winPath);
    fs::create_directories(fs::path(host).parent_path());
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    out << bytes;
    return host;
}

std::string TWorkspace::MakeDir(const std::string& winPath) const {
    std::string host = Host(winPath);
    fs::create_directories(host);
    return host;
}

std::string TWorkspace::ReadFile(const std::string& winPath) const {
    std::ifstream in(Host(winPath), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool TWorkspace::Exists(const std::string& winPath) const {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling symlink still counts as existing.
    return fs::exists(fs::symlink_status(Host(winPath), ec));
}

std::string TestDataDir() {
    return std::string(THISTLE_SOURCE_DIR) + "/tests/data";
}

std::string ProgramDir() {
    return std::string(THISTLE_BINARY_DIR) + "/bin";
}

std::string ProcessScratchFolder(const std::string& name) {
    static struct TRoot {
        // A function-local static: it is created on the first call, with a random suffix so that
        // separate test processes get separate roots, and its destructor removes the folder when
        // the process exits.
        fs::path path = fs::temp_directory_path() / ("tbscratch-" + std::to_string(std::random_device{}()));
        ~TRoot() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    } root;
    const fs::path folder = root.path / name;
    fs::create_directories(folder);
    return folder.string();
}
