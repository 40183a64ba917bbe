// Split sets: the table, the names, and writing a set.
#include "SplitSet.h"

#include "Drives.h"
#include "FileMeta.h"
#include "Files.h"
#include "Find.h"
#include "InOutError.h"
#include "LittleEndian.h"
#include "Temp.h"
#include "WinPath.h"
#include "lzh.h"

#include <fstream>
#include <memory>
#include <set>

namespace {

// Buffer for copying files: into Split.Spt and out of Compress.Spt into the pieces.
constexpr size_t kBuffer = 256 * 1024;
// Size of each of the encoder's input and output buffers.
constexpr size_t kCodecBuffer = 64 * 1024;

// The dot is sought only in the file name, so a dot in a folder name is never taken:
// "A:\SETUP.EXE" with ".001" gives "A:\SETUP.001", and "A:\SETUP" gives "A:\SETUP.001" as well.
std::string WithExtension(const std::string& path, const std::string& extension) {
    const std::string name = Plat::WinFileName(path);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return path + extension;
    return path.substr(0, path.size() - (name.size() - dot)) + extension;
}

// A plain file name a rejoiner may write: no folder, no drive, nothing Windows refuses.
bool PlainName(const std::string& name) {
    // Rejecting separators and the drive colon means a name joined to the destination folder names
    // a file directly in it.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("\\/:") == std::string::npos &&
           !Plat::HasIllegalNameChars(name);
}

} // namespace

// ---------------------------------------------------------------- table and names

std::string EncodeSplitTable(const TSplitTable& t) {
    // Per file: a kSplitNameField-byte field (length byte, up to kSplitNameMax name bytes, zeros
    // after), then offset and size as little-endian 32-bit words. After the records come the file
    // count, the run choice and the piece count, one byte each, then the compressed and joined
    // sizes: the 11 bytes that DecodeSplitTable reads from the end.
    std::string out;
    for (const TSplitRecord& r : t.Files) {
        std::string field(kSplitNameField, '\0');
        const size_t n = std::min(r.Name.size(), kSplitNameMax);
        field[0] = char(n);
        field.replace(1, n, r.Name, 0, n);
        out += field;
        Plat::PutLE32(out, r.Offset);
        Plat::PutLE32(out, r.Size);
    }
    // One byte each, so only the low 8 bits are kept; CheckJob and WriteSplitSet hold the counts
    // to their maximums before this is called.
    out += char(t.Files.size());
    out += char(t.RunChoice);
    out += char(t.Pieces);
    Plat::PutLE32(out, t.CompressedSize);
    Plat::PutLE32(out, t.UncompressedSize);
    return out;
}

// The count byte sits kSplitTailSize bytes from the end of the view, so the same call works on the
// bare tail and on a longer read; a count of 3 gives 3 * kSplitRecordSize + kSplitTailSize.
size_t SplitTableSize(std::string_view last11) {
    if (last11.size() < kSplitTailSize) throw ESplitError("This program carries no split set.");
    return uint8_t(last11[last11.size() - kSplitTailSize]) * kSplitRecordSize + kSplitTailSize;
}

TSplitTable DecodeSplitTable(std::string_view tail) {
    const size_t size = SplitTableSize(tail);
    if (tail.size() < size) throw ESplitError("This program carries no split set.");
    // Only the last `size` bytes are the table; any bytes before them are ignored.
    const std::string_view t = tail.substr(tail.size() - size);
    const size_t count = uint8_t(t[size - kSplitTailSize]);
    TSplitTable table;
    table.RunChoice = uint8_t(t[size - 10]);
    table.Pieces = uint8_t(t[size - 9]);
    table.CompressedSize = Plat::GetLE32(t, size - 8);
    table.UncompressedSize = Plat::GetLE32(t, size - 4);
    auto damaged = [](const std::string& why) {
        return ESplitError("The split set's table is damaged: " + why + ".");
    };
    // A count or piece count of zero is taken as no set at all, not as a damaged one.
    if (count == 0 || table.Pieces == 0) throw ESplitError("This program carries no split set.");
    if (size_t(table.RunChoice) > count) throw damaged("the file to run is not in the set");
    // The expected offset of the next file, kept in 64 bits so adding 32-bit sizes cannot wrap:
    // sizes 10 and 20 need offsets 0 and 10 and a joined size of 30.
    uint64_t next = 0;
    std::set<std::string> names;
    for (size_t i = 0; i < count; ++i) {
        const std::string_view rec = t.substr(i * kSplitRecordSize, kSplitRecordSize);
        const size_t n = uint8_t(rec[0]);
        if (n > kSplitNameMax) throw damaged("a name is too long");
        TSplitRecord r{std::string(rec.substr(1, n)), Plat::GetLE32(rec, kSplitNameField),
                       Plat::GetLE32(rec, kSplitNameField + 4)};
        if (!PlainName(r.Name)) throw damaged("the name \"" + r.Name + "\" is no plain file name");
        // Names are compared upper-cased, as Windows file names ignore case.
        if (!names.insert(Plat::UpperCase(r.Name)).second) throw damaged("two files are named " + r.Name);
        if (r.Offset != next) throw damaged("the files do not follow one another");
        next += r.Size;
        table.Files.push_back(std::move(r));
    }
    if (next != table.UncompressedSize) throw damaged("the file sizes do not add up to the joined size");
    return table;
}

// Only the file name is stored, cut to kSplitNameMax bytes.
std::string SplitStoredName(const std::string& path) {
    std::string name = Plat::WinFileName(path);
    if (name.size() <= kSplitNameMax) return name;
    size_t cut = kSplitNameMax;
    // Never half a character of a UTF-8 name.
    while (cut > 0 && (uint8_t(name[cut]) & 0xC0) == 0x80)
        --cut;
    return name.substr(0, cut);
}

std::string SplitPieceName(const std::string& exe, int number) {
    // SETUP.EXE with 1 gives SETUP.001.
    return WithExtension(exe, ".00" + std::to_string(number));
}

std::string SplitOutputName(const std::string& typed) {
    return WithExtension(typed, ".EXE");
}

// The capacity less kSplitReserve, rounded down to whole KiB: a difference of 99999 gives 99328
// (97 * 1024).
uint64_t SplitPieceSize(uint64_t capacity) {
    return (capacity - kSplitReserve) / 1024 * 1024;
}

// ---------------------------------------------------------------- writing

namespace {

// The temporary files of a split, removed when it ends however it ends.
struct TScratch {
    std::vector<std::string> paths;
    // Split.Spt and Compress.Spt are deleted on every exit from WriteSplitSet, error or not.
    ~TScratch() {
        for (const std::string& p : paths)
            Plat::DeleteFile(p);
    }
};

// Everything is checked before any file is written. RunChoice 0 means no file to run; 1 to the
// file count names one.
void CheckJob(const TSplitJob& job) {
    if (job.Files.empty()) throw ESplitError("There are no files to split.");
    if (job.Files.size() > kSplitMaxFiles)
        throw ESplitError("A split set holds at most 255 files; " + std::to_string(job.Files.size()) +
                          " were chosen.");
    if (job.RunChoice < 0 || size_t(job.RunChoice) > job.Files.size())
        throw ESplitError("The file to run is not among the files to split.");
    if (job.Capacity < kSplitMinCapacity || job.Capacity > kSplitMaxCapacity)
        throw ESplitError("The split file size must lie between 100000 and 999999999 bytes.");
    std::set<std::string> names;
    for (const std::string& f : job.Files) {
        uint32_t attr = 0;
        CheckIO(Plat::GetFileAttributes(f, attr), f);
        if (attr & Plat::faDirectory) throw ESplitError(f + " is a folder: only files can be split.");
        // Compared by stored name, so two files of one name in different folders, or with names
        // equal after the cut, are refused.
        if (!names.insert(Plat::UpperCase(SplitStoredName(f))).second)
            throw ESplitError("Two of the files would be stored as " + SplitStoredName(f) +
                              ": a split set keeps no folders, so their names must differ.");
    }
}

// Appends the files to `joined` (Split.Spt) and notes their records.
std::vector<TSplitRecord> JoinFiles(const TSplitJob& job, const std::string& joined, TSplitUi& ui) {
    Plat::TFile out;
    CheckIO(out.Open(joined, Plat::faccWrite, Plat::fshNone, Plat::fcCreateAlways), joined);
    const auto buffer = std::make_unique_for_overwrite<char[]>(kBuffer);
    std::vector<TSplitRecord> records;
    uint64_t total = 0;
    for (const std::string& f : job.Files) {
        Plat::TFile in;
        CheckIO(in.Open(f, Plat::faccRead, Plat::fshRead, Plat::fcOpenExisting), f);
        const uint64_t start = total;
        // The loop ends on a short read; a file whose size is a multiple of kBuffer takes one more
        // read that returns 0 and writes nothing.
        for (size_t got = kBuffer; got == kBuffer;) {
            CheckIO(in.Read(buffer.get(), kBuffer, got), f);
            CheckIO(out.Write(buffer.get(), got), joined);
            total += got;
            // Checked after every chunk so that each record's offset and size fit its 32-bit
            // fields.
            if (total > UINT32_MAX) throw ESplitError("A split set holds at most 4 GiB - 1 byte of files.");
            if (!ui.Pump("Packing " + Plat::WinFileName(f))) throw EOperationCancelled();
        }
        // The offset is the joined length before this file, the size the bytes copied for it.
        records.push_back({SplitStoredName(f), uint32_t(start), uint32_t(total - start)});
    }
    CheckIO(out.Close(), joined);
    return records;
}

// Encodes `joined` into `packed` through buffered one-byte callbacks; returns the bytes read.
uint64_t Encode(const std::string& joined, const std::string& packed, TSplitUi& ui) {
    Plat::TFile in, out;
    CheckIO(in.Open(joined, Plat::faccRead, Plat::fshRead, Plat::fcOpenExisting), joined);
    uint64_t size = 0, read = 0;
    CheckIO(in.Size(size), joined);
    CheckIO(out.Open(packed, Plat::faccWrite, Plat::fshNone, Plat::fcCreateAlways), packed);
    std::vector<unsigned char> inBuf(kCodecBuffer), outBuf(kCodecBuffer);
    size_t inAt = 0, inEnd = 0, outAt = 0;
    const uint64_t count = LzhEncode(
        [&](unsigned char* b, std::size_t, std::size_t& got) {
            // The input is refilled only when used up; 32768 of 131072 bytes read shows 25 %, and
            // an empty file shows 100 %.
            if (inAt == inEnd) {
                if (!ui.Pump("Compressing: " + std::to_string(size ? read * 100 / size : 100) + " %"))
                    throw EOperationCancelled();
                CheckIO(in.Read(inBuf.data(), inBuf.size(), inEnd), joined);
                read += inEnd;
                inAt = 0;
            }
            // A refill that reads nothing gives got 0, the end of the input for the encoder.
            got = inAt < inEnd ? 1 : 0;
            if (got) *b = inBuf[inAt++];
        },
        [&](const unsigned char* b, std::size_t, std::size_t& written) {
            // A full buffer is written before the next byte is stored, so the last, partial buffer
            // is left for after encoding.
            if (outAt == outBuf.size()) {
                CheckIO(out.Write(outBuf.data(), outAt), packed);
                outAt = 0;
            }
            outBuf[outAt++] = *b;
            written = 1;
        });
    // The bytes left after the encoder's last output.
    CheckIO(out.Write(outBuf.data(), outAt), packed);
    CheckIO(out.Close(), packed);
    return count;
}

// Makes the folders of `path` that are missing (a fresh disk has none).
void ForceParent(const std::string& path) {
    const std::string parent = Plat::WinParent(path);
    // Stops at a root, where WinParent gives nothing or the path itself.
    if (parent.empty() || parent == path) return;
    uint32_t attr = 0;
    if (Plat::GetFileAttributes(parent, attr) == Plat::kErrSuccess) return;
    // Recursing first makes the folders from the top down.
    ForceParent(parent);
    const Plat::WinError e = Plat::CreateDirectory(parent);
    // Already existing is accepted: the folder may have been made since the check above.
    if (e != Plat::kErrAlreadyExists) CheckIO(e, parent);
}

// Writes `head` and then `length` bytes of `from` starting at `offset` to `target`: through a
// temporary file beside it, renamed over it when complete. A file with a head is the executable.
void WriteReplacing(const std::string& target, const std::string& head, Plat::TFile* from, uint64_t offset,
                    uint64_t length, TSplitUi& ui) {
    // The temporary name is made in the target's folder, so the final rename stays on one drive,
    // and the target is unchanged until ReplaceFile. A null `from` needs a zero `length`. Any
    // failure deletes the temporary file and rethrows.
    ForceParent(target);
    std::string temp;
    CheckIO(Plat::GetTempFileName(Plat::WinParent(target), "~SP", 0, temp), target);
    try {
        Plat::TFile out;
        CheckIO(out.Open(temp, Plat::faccWrite, Plat::fshNone, Plat::fcCreateAlways), temp);
        CheckIO(out.Write(head.data(), head.size()), target);
        if (from) CheckIO(from->Seek(int64_t(offset), Plat::soFromBeginning));
        const auto buffer = std::make_unique_for_overwrite<char[]>(kBuffer);
        while (length > 0) {
            size_t got = 0;
            CheckIO(from->Read(buffer.get(), std::min<uint64_t>(length, kBuffer), got));
            // A read that returns nothing before `length` bytes are copied means Compress.Spt is
            // shorter than the table says.
            if (got == 0) throw EInOutError(Plat::kErrHandleEof, "Compress.Spt ended early");
            CheckIO(out.Write(buffer.get(), got), target);
            length -= got;
            if (!ui.Pump("Writing " + Plat::WinFileName(target))) throw EOperationCancelled();
        }
        CheckIO(out.Close(), target);
        // Only a file with a head is made executable.
        if (!head.empty()) CheckIO(Plat::MarkExecutable(temp), target);
        CheckIO(Plat::ReplaceFile(temp, target), target);
    } catch (...) {
        Plat::DeleteFile(temp);
        throw;
    }
}

// Before a piece goes to a removable drive: a new disk for every piece after the first, and
// another one as long as the disk in the drive has too little room. True when a disk was changed.
bool AskForDisk(TSplitUi& ui, TDiskRequest request, char drive) {
    auto ask = [&] {
        if (!ui.NextDisk(request)) throw EOperationCancelled();
    };
    // Piece 1 is asked for only when the disk lacks room, so the executable and piece 1 can share
    // a disk; every later piece asks for a new disk first.
    const bool inTurn = request.Number > 1;
    if (inTurn) ask();
    for (bool changed = inTurn;; changed = true) {
        Plat::TDiskSpace space;
        // A drive whose free space cannot be read is not asked about again; writing goes ahead.
        if (Plat::GetDiskFreeSpace(drive, space) != Plat::kErrSuccess || space.free >= request.Bytes)
            return changed;
        // Each further request carries the shortfall, such as 50000 bytes free where 99328 are
        // needed.
        request.Problem = "The disk in drive " + std::string(1, drive) + ": has " +
                          std::to_string(space.free) + " bytes free; " + Plat::WinFileName(request.Path) +
                          " needs " + std::to_string(request.Bytes) + ".";
        ask();
    }
}

std::string ReadStub(const std::string& host) {
    std::ifstream in(host, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A read error empties the bytes, so it is reported like a missing file.
    if (!in.good() && !in.eof()) bytes.clear();
    if (bytes.empty())
        throw ESplitError("Jointack.Exe file not found. Make sure that this file\ris located in the Same "
                          "directory as the file manager.\rIf Jointack.Exe does not exist you may have to "
                          "reinstall.");
    return bytes;
}

} // namespace

// In order: check the job, read the stub, join the files into Split.Spt, encode it into
// Compress.Spt, size the pieces, then write the executable (stub and table) and the pieces. The
// scratch files go when this returns or throws.
TSplitResult WriteSplitSet(const TSplitJob& job, TSplitUi& ui) {
    CheckJob(job);
    const std::string stub = ReadStub(job.StubHost);
    TScratch scratch;
    const std::string joined = Plat::WinJoin(job.TempDir, "Split.Spt");
    const std::string packed = Plat::WinJoin(job.TempDir, "Compress.Spt");
    scratch.paths = {joined, packed};

    TSplitResult result;
    TSplitTable& table = result.Table;
    table.Files = JoinFiles(job, joined, ui);
    table.RunChoice = job.RunChoice;
    table.UncompressedSize = uint32_t(Encode(joined, packed, ui));
    Plat::TFile in;
    CheckIO(in.Open(packed, Plat::faccRead, Plat::fshRead, Plat::fcOpenExisting), packed);
    uint64_t compressed = 0;
    CheckIO(in.Size(compressed), packed);
    if (compressed > UINT32_MAX) throw ESplitError("The packed files exceed 4 GiB - 1 byte.");
    const uint64_t piece = SplitPieceSize(job.Capacity);
    // Rounded up and at least 1, even when nothing was packed: 250000 bytes in pieces of 99328
    // make 3, the last holding 51344.
    const uint64_t pieces = std::max<uint64_t>(1, (compressed + piece - 1) / piece);
    if (pieces > kSplitMaxPieces)
        throw ESplitError("The files would need " + std::to_string(pieces) +
                          " pieces; a split set has at most 255. Choose a larger split file size.");
    table.CompressedSize = uint32_t(compressed);
    table.Pieces = int(pieces);

    const char drive = Plat::DriveLetterOf(job.Output);
    const bool removable = Plat::GetDriveType(std::string(1, drive) + ":\\") == Plat::dtRemovable;
    // Cleared whenever a new disk goes in, since files written before it are on another disk; a
    // failure deletes only what the disk in the drive holds from this run.
    std::vector<std::string> onThisDisk; // what this run wrote to the disk in the drive
    try {
        // The executable is written first, from its head alone.
        WriteReplacing(job.Output, stub + EncodeSplitTable(table), nullptr, 0, 0, ui);
        onThisDisk.push_back(job.Output);
        result.Executable = job.Output;
        for (int k = 1; k <= table.Pieces; ++k) {
            const std::string name = SplitPieceName(job.Output, k);
            // Piece k holds the packed bytes from (k - 1) * piece on; only the last can be
            // shorter.
            const uint64_t from = uint64_t(k - 1) * piece;
            const uint64_t bytes = std::min(piece, compressed - from);
            if (removable && AskForDisk(ui, {k, table.Pieces, name, bytes, {}}, drive)) onThisDisk.clear();
            WriteReplacing(name, {}, &in, from, bytes, ui);
            onThisDisk.push_back(name);
            result.Pieces.push_back(name);
        }
    } catch (...) {
        for (const std::string& p : onThisDisk)
            Plat::DeleteFile(p);
        throw;
    }
    return result;
}
