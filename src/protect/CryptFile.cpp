// File encryption in place: the trailer, the key, and the replacement through a temporary file.
#include "CryptFile.h"

#include "FileMeta.h"
#include "Files.h"
#include "Find.h"
#include "InOutError.h"
#include "WinPath.h"

#include <cstdio>

namespace {

// The largest number tried; CryptTempName writes it as eight digits, so every name keeps that
// width.
constexpr unsigned kMaxTempNumber = 99999999;

// Makes the first free numbered temporary file in `folder` (empty, closed) and returns its path.
std::string MakeTempBeside(const std::string& folder) {
    // Tries 1, 2, 3 in turn: create-new fails with kErrFileExists on a taken name, so two callers
    // never get the same file; any other error is thrown at once.
    for (unsigned n = 1; n <= kMaxTempNumber; ++n) {
        const std::string name = Plat::WinJoin(folder, CryptTempName(n));
        Plat::TFile file;
        const Plat::WinError e = file.Open(name, Plat::faccWrite, Plat::fshNone, Plat::fcCreateNew);
        if (e == Plat::kErrSuccess) {
            // Closed again so the file can be opened by name later; its existence alone reserves
            // the number.
            CheckIO(file.Close(), name);
            return name;
        }
        if (e != Plat::kErrFileExists) CheckIO(e, name);
    }
    throw EInOutError(Plat::kErrFileExists, folder + ": no free temporary file name");
}

// The file's last (up to) 13 bytes through an open handle.
std::string ReadLast13(Plat::TFile& file, const std::string& path, uint64_t size) {
    // A file shorter than the trailer gives an empty string, which IsCryptTrailer reads as plain.
    if (size < kCryptTrailerSize) return {};
    std::string last(kCryptTrailerSize, '\0');
    CheckIO(file.Seek(int64_t(size - kCryptTrailerSize), Plat::soFromBeginning), path);
    size_t got = 0;
    CheckIO(file.Read(last.data(), last.size(), got), path);
    last.resize(got);
    return last;
}

void AppendTrailer(const std::string& temp, int cipherChoice) {
    Plat::TFile out;
    CheckIO(out.Open(temp, Plat::faccWrite, Plat::fshNone, Plat::fcOpenExisting), temp);
    CheckIO(out.Seek(0, Plat::soFromEnd), temp);
    const std::string trailer = CryptTrailer(cipherChoice);
    CheckIO(out.Write(trailer.data(), trailer.size()), temp);
    CheckIO(out.Close(), temp);
}

} // namespace

std::string CryptTempName(unsigned number) {
    char name[16];
    std::snprintf(name, sizeof name, "%08u.$$$", number);
    return name;
}

std::string CryptTrailer(int cipherChoice) {
    // One digit makes exactly 12 characters, e.g. choice 3 gives "Encryption=3"; a longer number
    // such as 15 is cut to "Encryption=1".
    const std::string text = (std::string(kCryptMark) + std::to_string(cipherChoice)).substr(0, 12);
    // The length byte goes first; the text is at least 12 characters before the cut, so it is
    // always 12, giving 13 bytes in all.
    return char(text.size()) + text;
}

bool IsCryptTrailer(std::string_view last13) {
    if (last13.size() < kCryptTrailerSize) return false;
    // A length byte above 12 is clamped so the search stays within the 12 text bytes.
    const size_t length = std::min<size_t>(uint8_t(last13[0]), kCryptTrailerSize - 1);
    return last13.substr(1, length).find(kCryptMark) != std::string_view::npos;
}

bool HasCryptTrailer(const std::string& path) {
    Plat::TFile file;
    CheckIO(file.Open(path, Plat::faccRead, Plat::fshReadWrite, Plat::fcOpenExisting), path);
    uint64_t size = 0;
    CheckIO(file.Size(size), path);
    return IsCryptTrailer(ReadLast13(file, path, size));
}

uint32_t CryptSeed(std::string_view password) {
    std::string upper(password);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    uint8_t key[16];
    KeyDigest(upper, key, 16);
    // A shorter digest is the start of a longer one, so key[0] is the same after both calls; the
    // seed is one of 0..255.
    KeyDigest(upper, key, 8);
    return key[0];
}

TCryptOutcome CryptFile(const std::string& path, std::string_view password, bool encrypt, int cipherChoice,
                        const TByteProgress& progress) {
    uint32_t attr = 0;
    const Plat::WinError found = Plat::GetFileAttributes(path, attr);
    // A vanished file or folder is skipped rather than reported.
    if (found == Plat::kErrFileNotFound || found == Plat::kErrPathNotFound) return coSkipped;
    CheckIO(found, path);
    if (attr & Plat::faDirectory) return coSkipped;

    // Held open until the new file has taken the name: nobody may write the file meanwhile.
    Plat::TFile guard;
    CheckIO(guard.Open(path, Plat::faccRead, Plat::fshRead, Plat::fcOpenExisting), path);
    uint64_t size = 0;
    CheckIO(guard.Size(size), path);
    // Already in the wanted state: an encrypted file when encrypting, a plain one when decrypting.
    if (IsCryptTrailer(ReadLast13(guard, path, size)) == encrypt) return coSkipped;
    // Refused before the temporary file exists, so nothing has been written.
    if (attr & Plat::faReadOnly) throw EInOutError(Plat::kErrAccessDenied, path + ": the file is read-only");

    const std::string temp = MakeTempBeside(Plat::WinParent(path));
    try {
        // Decrypting stops before the 13 trailer bytes; a trailer was found above, so size is at
        // least 13 and this cannot wrap.
        const uint64_t limit = encrypt ? size : size - kCryptTrailerSize;
        ByteStreamFile(path, temp, CryptSeed(password), limit, progress);
        if (encrypt) AppendTrailer(temp, cipherChoice);
        CheckIO(Plat::CopyFileMarks(path, temp), temp);
        CheckIO(Plat::ReplaceFile(temp, path), path);
    } catch (...) {
        Plat::DeleteFile(temp);
        throw;
    }
    return coDone;
}
