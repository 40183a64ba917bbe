// The shared path routines: joining, parents, existence tests, and making a folder with its missing
// parents. Standard library and platform layer only, so the fuzzing build takes them as they are.
#include "FileOps.h"

#include "Drives.h"
#include "Files.h"
#include "Find.h"
#include "WinPath.h"

#include <cctype>

namespace {

// The path part: everything up to and including the last "\" (or the drive's ":"), as the
// system's path routines cut it.
std::string PathPart(const std::string& path) {
    const size_t cut = path.find_last_of("\\:");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// Parents first. Each step works on a shorter path: a path part that is not shorter (a name ending in
// ":") ends the walk instead of calling itself for ever.
void MakeDirs(std::string path, Plat::WinError& error) {
    if (!path.empty() && path.back() == '\\') path.pop_back();
    if (error != Plat::kErrSuccess || path.size() <= 2 || DirExists(path)) return;
    const std::string parent = PathPart(path);
    if (parent.size() < path.size()) MakeDirs(parent, error);
    if (error != Plat::kErrSuccess) return;
    error = Plat::CreateDirectory(path);
    if (error != Plat::kErrSuccess && DirExists(path)) error = Plat::kErrSuccess;
}

} // namespace

void ForceDirs(std::string path, Plat::WinError& error) {
    if (error != Plat::kErrSuccess) return;
    // A path Windows would refuse makes nothing at all: every name is checked before the first folder.
    error = Plat::NewPathError(path);
    if (error == Plat::kErrSuccess) MakeDirs(Plat::NormalizeSeparators(path), error);
}

bool DirExists(std::string path) {
    if (HasWildcards(path)) path = PathPart(path);
    if (path.empty()) return false;
    if (path.size() <= 3) return DriveExists(path[0]);
    if (path.back() == '\\') path.pop_back();
    Plat::TFindHandle find;
    Plat::TFindData data;
    return find.First(path, data) == Plat::kErrSuccess && (data.attr & Plat::faDirectory);
}

bool DriveExists(char letter) {
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (up < 'A' || up > 'Z') return false;
    return Plat::GetDriveType(std::string(1, up) + ":\\") != Plat::dtUnknown;
}

bool PathExists(const std::string& pattern) {
    Plat::TFindHandle find;
    Plat::TFindData data;
    return find.First(pattern, data) == Plat::kErrSuccess;
}

std::string JoinPath(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    if (directory.back() == '\\') return directory + name;
    return directory + "\\" + name;
}

std::string ParentPath(const std::string& path) {
    std::string part = PathPart(path);
    if (part.size() >= 4 && part.back() == '\\') part.pop_back();
    return part;
}

bool HasWildcards(const std::string& text) {
    return text.find_first_of("*?") != std::string::npos;
}
