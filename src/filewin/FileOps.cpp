// The shared file routines (the path routines are in FilePaths.cpp).
#include "FileOps.h"

#include "Drives.h"
#include "Files.h"
#include "Find.h"
#include "Home.h"
#include "HostPath.h"
#include "Profile.h"
#include "Sound.h"
#include "WinPath.h"

#include <QGuiApplication>
#include <QScreen>
#include <cctype>
#include <charconv>
#include <chrono>
#include <thread>

Plat::WinError SetFileDate(const std::string& path, uint32_t dosTime) {
    uint32_t attr = 0;
    if (Plat::WinError err = Plat::GetFileAttributes(path, attr)) return err;
    const bool readOnly = attr & Plat::faReadOnly;
    if (readOnly)
        if (Plat::WinError err = Plat::SetFileAttributes(path, attr & ~uint32_t(Plat::faReadOnly)))
            return err;
    Plat::WinError result;
    {
        Plat::TFile file;
        result = file.Open(path, Plat::faccReadWrite, Plat::fshReadWrite, Plat::fcOpenExisting);
        if (result == Plat::kErrSuccess) {
            result = file.SetDosTime(dosTime);
            const Plat::WinError closed = file.Close();
            if (result == Plat::kErrSuccess) result = closed;
        }
    }
    // Put read-only back whatever happened: a failed date change must not leave the file writable.
    if (readOnly) {
        const Plat::WinError restored = Plat::SetFileAttributes(path, attr);
        if (result == Plat::kErrSuccess) result = restored;
    }
    return result;
}

bool CreateNumberedFile(const std::string& directory, const std::string& extension, std::string& name) {
    for (int32_t n = 1; n < 0x7FFFFFFF; ++n) {
        std::string digits = std::to_string(n);
        if (digits.size() < 8) digits.insert(0, 8 - digits.size(), '0');
        const std::string candidate = JoinPath(directory, digits + "." + extension);
        if (PathExists(candidate)) continue;
        Plat::TFile file;
        const Plat::WinError err = file.Open(candidate, Plat::faccWrite, Plat::fshNone, Plat::fcCreateNew);
        // Someone else took the name between the test and the creation: try the next one.
        if (err == Plat::kErrFileExists) continue;
        if (err != Plat::kErrSuccess) return false;
        if (file.Close() != Plat::kErrSuccess) return false;
        name = candidate;
        return true;
    }
    return false;
}

std::string NthToken(const std::string& text, int n, const std::string& def) {
    // One pass: a quote toggles the inside-quotes state and is dropped; outside quotes a blank or a
    // comma ends the current token; any other character starts a token when none is open, and
    // belongs to it.
    std::string token;
    int count = 0;
    bool inQuotes = false, inToken = false;
    for (char c : text) {
        if (c == '"') {
            inQuotes = !inQuotes;
            continue;
        }
        if (!inQuotes && (c == ' ' || c == ',')) {
            inToken = false;
            continue;
        }
        if (!inToken) {
            inToken = true;
            ++count;
        }
        if (count == n) token += c;
        if (count > n) break;
    }
    return token.empty() ? def : token;
}

std::pair<std::string, std::string> SplitAtBar(const std::string& text) {
    const size_t bar = text.find('|');
    if (bar == std::string::npos) return {std::string(), text};
    return {text.substr(0, bar), text.substr(bar + 1)};
}

std::string GroupDigits(int64_t value) {
    // Work on the magnitude so that a minus sign never gets a separator after it.
    const bool negative = value < 0;
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    const std::string digits = std::to_string(magnitude);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

int StrToIntLoose(const std::string& text) {
    std::string s;
    for (char c : text)
        if (c != ' ') s += c;
    const char* first = s.data();
    const char* last = s.data() + s.size();
    if (first != last && *first == '+') ++first;
    int value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || first == last) return 0;
    return value;
}

bool CtrlDown() {
    return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
}

bool AltDown() {
    return QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier;
}

int64_t ScreenColours() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int bits = screen ? screen->depth() : 24; // one plane: Qt reports the whole pixel depth
    if (bits < 9) return int64_t(1) << bits;
    return 16777216;
}

void Delay(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void Beep() {
    PlayExclamation();
}

std::string WindowsDir() {
    const std::string win = Plat::GetWindowsDirectory();
    if (!win.empty()) return win;
    return ParentPath(Plat::ToWinPath(Plat::ProgramHostPath()));
}
