// Split sets: files packed into one self-rejoining executable and numbered pieces that fit on
// removable disks.
//
// A split set is
//   the executable   Jointack.exe byte for byte, then the table below
//   the pieces       the LZH stream (lzh.h) of all files' contents one after another, cut into
//                    pieces named as the executable with the extension ".001" .. ".009", ".0010",
//                    ".0011", ...; every piece but the last holds the piece size
// Table (little-endian), appended to the stub:
//   38 per file   30 bytes name (a length byte, then the name without its folder, at most 29
//                 characters, the rest unused), 4 bytes the file's offset in the joined contents,
//                 4 bytes its size
//   1             number of files            1   run choice (0 none, k: the k-th file)
//   1             number of pieces           4   size of the LZH stream
//   4             size of the joined contents (what the LZH encoder read)
// A reader takes the last 11 bytes first, then the 38 x count bytes before them.
//
// The piece size for a disk of capacity C is the largest multiple of 1024 not above C - 80000: the
// 80000 bytes stay free on each disk (the first disk holds the executable too).
//
// The one-byte counts and four-byte sizes bound a set: at most 255 files, 255 pieces and 4 GiB -
// 1 of joined contents or of stream. Writing refuses anything beyond that with ESplitError instead
// of writing a table that lies.
#pragma once

#include "LbProc.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t kSplitRecordSize = 38;
inline constexpr size_t kSplitNameField = 30;
inline constexpr size_t kSplitNameMax = 29;
inline constexpr size_t kSplitTailSize = 11;
inline constexpr uint64_t kSplitReserve = 80000;
inline constexpr uint64_t kSplitMinCapacity = 100000;
inline constexpr uint64_t kSplitMaxCapacity = 999999999;
inline constexpr uint64_t kSplitDefaultCapacity = 1300000;
inline constexpr size_t kSplitMaxFiles = 255;
inline constexpr size_t kSplitMaxPieces = 255;

// A split set that cannot be written or read, with a text for the user.
class ESplitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TSplitRecord {
    std::string Name; // at most 29 bytes
    uint32_t Offset = 0;
    uint32_t Size = 0;
    bool operator==(const TSplitRecord&) const = default;
};

struct TSplitTable {
    std::vector<TSplitRecord> Files;
    int RunChoice = 0; // 0 none, k the k-th file
    int Pieces = 1;
    uint32_t CompressedSize = 0;
    uint32_t UncompressedSize = 0;
    bool operator==(const TSplitTable&) const = default;
};

// The table's bytes (file records, then the 11 last bytes).
std::string EncodeSplitTable(const TSplitTable& table);
// The table at the end of `tail` (the last bytes of an executable; at least the whole table).
// ESplitError when it is not a table this system writes: too short, no files or pieces, a run
// choice beyond the files, a name that is empty, too long or no plain file name, two files of one
// name, or records that do not lie one after another and add up to the joined size.
TSplitTable DecodeSplitTable(std::string_view tail);
// The number of bytes the table takes, from the last 11 bytes of the executable.
size_t SplitTableSize(std::string_view last11);

// The name a file is stored under: its name without folder, cut to 29 bytes.
std::string SplitStoredName(const std::string& path);
// The piece `number` (1, 2, ...) of the executable `exe`: the extension replaced by ".00" + number.
std::string SplitPieceName(const std::string& exe, int number);
// The executable for the name typed: its extension replaced by ".EXE".
std::string SplitOutputName(const std::string& typed);
// The piece size for a disk capacity (100000 .. 999999999).
uint64_t SplitPieceSize(uint64_t capacity);

// A new disk asked for: the piece `Number` of `Count` goes to `Path` and needs `Bytes`. `Problem`
// says why a disk is asked for out of turn (the disk in the drive has too little room), else empty.
struct TDiskRequest {
    int Number = 0, Count = 0;
    std::string Path;
    uint64_t Bytes = 0;
    std::string Problem;
};

// What a split asks of its caller while it runs.
class TSplitUi {
public:
    virtual ~TSplitUi() = default;
    // Called between pieces of the work (every few dozen KiB) with what is being done ("Packing
    // NOTES.TXT", "Compressing: 45 %", "Writing SETUP.002"); false cancels.
    virtual bool Pump(const std::string& status) = 0;
    // The output lies on a removable drive: the user is to insert another disk (see TDiskRequest);
    // false cancels.
    virtual bool NextDisk(const TDiskRequest& request) = 0;
};

struct TSplitJob {
    std::vector<std::string> Files; // Windows paths, in order
    std::string Output;             // the executable's Windows path (already ending in ".EXE")
    uint64_t Capacity = kSplitDefaultCapacity;
    int RunChoice = 0;
    std::string StubHost; // Jointack.exe, a host path (beside the running program)
    std::string TempDir;  // for Split.Spt and Compress.Spt (Windows path)
};

struct TSplitResult {
    std::string Executable;
    std::vector<std::string> Pieces;
    TSplitTable Table;
};

// Writes a split set. The files are joined into Split.Spt and encoded into Compress.Spt in
// TempDir (both removed at the end whatever happens); then the executable (written beside its name
// and renamed over it when complete) and the pieces (likewise) are written. When the output lies on
// a removable drive a new disk is asked for before each piece after the first, and before any piece
// that the disk in the drive has no room for (so the first piece goes to the second disk when the
// executable leaves too little room beside it; the rejoiner asks for it there).
// Failures: EInOutError (file errors, with the error number), ESplitError (what the format cannot
// hold, a folder among the files, two files of one name, a missing stub), EOperationCancelled.
// On a failure or a cancel the files this run wrote on the disk in the drive are removed.
TSplitResult WriteSplitSet(const TSplitJob& job, TSplitUi& ui);
