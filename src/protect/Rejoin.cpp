// Rejoining a split set: the pieces in order behind the decoder, the files behind temporary names.
#include "Rejoin.h"

#include "FileMeta.h"
#include "Files.h"
#include "Find.h"
#include "HostPath.h"
#include "InOutError.h"
#include "Temp.h"
#include "WinPath.h"
#include "lzh.h"

#include <iostream>
#include <memory>
#include <vector>

namespace {

// Size of the piece reader's buffer and the byte count at which the file writer flushes.
constexpr size_t kBuffer = 64 * 1024;

// 1 gives "1 byte"; 0 and 5 give "0 bytes" and "5 bytes".
std::string Bytes(uint64_t n) {
    return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

// The pieces one after another as one stream of bytes, each piece found (or asked for) and its
// size checked when the stream reaches it.
class TPieceReader {
public:
    // The search for pieces starts in the executable's folder; number_ starts at 0, so the first
    // Refill opens piece 1.
    TPieceReader(const std::string& exe, const TSplitTable& table, TRejoinUi& ui)
        : exe_(exe), table_(table), ui_(ui), folder_(Plat::WinParent(exe)), buffer_(kBuffer) {}

    // The next byte; false past the end of the last piece.
    bool Next(unsigned char& b, uint64_t written) {
        // Every call that finds no byte is counted, so EndedExactly can tell that the decoder
        // asked for more than the pieces hold.
        if (at_ == end_ && !Refill(written)) {
            ++overread_;
            return false;
        }
        b = buffer_[at_++];
        return true;
    }
    // Whether the decoder took exactly every byte of every piece.
    bool EndedExactly() const {
        // All four must hold: no read past the end, the last piece opened, all its bytes read, and
        // nothing left in the buffer. A decoder that stops with 3 bytes still buffered fails the
        // last test.
        return overread_ == 0 && number_ == table_.Pieces && left_ == 0 && at_ == end_;
    }
    // The piece the stream is in, by name.
    std::string CurrentName() const { return PieceName(std::max(number_, 1)); }

private:
    std::string PieceName(int k) const { return Plat::WinFileName(SplitPieceName(exe_, k)); }

    // Progress is asked once per refill with the joined bytes written so far. The loop opens the
    // next piece only when the current one is used up; piece sizes checked by Problem are never
    // zero, so it opens one piece at a time, and it returns false after the last.
    bool Refill(uint64_t written) {
        if (!ui_.Progress(written, table_.UncompressedSize)) throw EOperationCancelled();
        while (left_ == 0) {
            if (number_ == table_.Pieces) return false;
            Open(number_ + 1);
        }
        size_t got = 0;
        // Never asks for more than the bytes the piece was found to hold when it was opened.
        CheckIO(file_.Read(buffer_.data(), std::min<uint64_t>(left_, buffer_.size()), got), path_);
        // A zero read while bytes are still due means the file is shorter now than its size was at
        // opening.
        if (got == 0) throw ESplitError("The piece " + PieceName(number_) + " ended early: it is short.");
        left_ -= got;
        at_ = 0;
        end_ = got;
        return true;
    }

    // What is wrong with piece k of `size` bytes; empty when its size is right (piece 1 then fixes
    // the piece size of the set).
    std::string Problem(int k, uint64_t size) {
        // With one piece its size must equal the compressed size. Piece 1 of n must give
        // ceil(total / size) == n: total 250000, n 3 accepts 100000 (200000 < 250000 <= 300000)
        // and rejects 125000 (250000 is not below 250000).
        const uint64_t total = table_.CompressedSize, n = uint64_t(table_.Pieces);
        if (n == 1) return size == total ? "" : "holds " + Bytes(size) + " where " + Bytes(total) + " belong";
        if (k == 1) {
            if (size > 0 && (n - 1) * size < total && total <= n * size) {
                pieceSize_ = size;
                return "";
            }
            return "holds " + Bytes(size) + ", which is not the first of " + std::to_string(n) +
                   " pieces of " + Bytes(total);
        }
        // Pieces open in order, so pieceSize_ is set by piece 1 before any later one is checked;
        // the middle pieces hold that size and the last the rest, 250000 - 2 * 100000 = 50000
        // above.
        const uint64_t want = uint64_t(k) < n ? pieceSize_ : total - (n - 1) * pieceSize_;
        return size == want ? "" : "holds " + Bytes(size) + " where " + Bytes(want) + " belong";
    }

    // Tries piece k in `folder`; empty when it is open and whole, else what is wrong.
    std::string TryOpen(int k, const std::string& folder) {
        file_ = Plat::TFile();
        // path_ is what CheckIO names when a later read of this piece fails.
        path_ = Plat::WinJoin(folder, PieceName(k));
        const Plat::WinError e = file_.Open(path_, Plat::faccRead, Plat::fshRead, Plat::fcOpenExisting);
        uint64_t size = 0;
        // The size is read only after a successful open; failing to read it throws instead of
        // becoming a problem text.
        if (e == Plat::kErrSuccess) CheckIO(file_.Size(size), path_);
        std::string problem;
        // Each problem text finishes the sentence "The piece NAME ..." shown to the user.
        if (e == Plat::kErrFileNotFound || e == Plat::kErrPathNotFound)
            problem = "is not in " + folder;
        else if (e != Plat::kErrSuccess)
            problem = "cannot be read: " + Plat::WinErrorMessage(e);
        else
            problem = Problem(k, size);
        // A rejected piece is not kept, so nothing reads from it.
        if (!problem.empty()) {
            file_ = Plat::TFile();
            return problem;
        }
        // number_ and left_ change only when a piece is accepted.
        number_ = k;
        left_ = size;
        return {};
    }

    // Piece k from the folder of the last piece, else from beside the executable, else as the user
    // says where it is.
    void Open(int k) {
        // Tried in turn: folder_ (where the last piece was found), then the executable's folder
        // unless that is the same one, then the user. An answer becomes folder_ and the loop tries
        // again; cancelling raises EOperationCancelled.
        for (;;) {
            const std::string problem = TryOpen(k, folder_);
            if (problem.empty()) return;
            const std::string home = Plat::WinParent(exe_);
            if (!Plat::SameName(home, folder_) && TryOpen(k, home).empty()) {
                folder_ = home;
                return;
            }
            // Offered pre-filled with the current folder, so an unchanged answer, as after
            // inserting another disk, retries the same folder.
            std::string typed = folder_;
            if (!ui_.AskPiece(PieceName(k), k, table_.Pieces,
                              "The piece " + PieceName(k) + " " + problem + ".", typed))
                throw EOperationCancelled();
            const std::string win = Plat::WinPathFromCommandLine(typed);
            // A path that converts to nothing keeps the previous folder.
            if (!win.empty()) folder_ = win;
        }
    }

    std::string exe_;
    const TSplitTable& table_;
    TRejoinUi& ui_;
    std::string folder_, path_;
    Plat::TFile file_;
    int number_ = 0;    // the piece open (0: none yet)
    uint64_t left_ = 0; // its bytes not read yet
    // Set by piece 1 in Problem; the size of every piece but the last.
    uint64_t pieceSize_ = 0;
    std::vector<unsigned char> buffer_;
    // The unread bytes of the buffer are those from at_ up to end_.
    size_t at_ = 0, end_ = 0;
    // Number of Next calls made past the end of the last piece.
    int overread_ = 0;
};

// The decoded bytes into the files, each behind a temporary name until Commit.
class TFileWriter {
public:
    // Advance opens the temporary file of the first non-empty file and makes any empty files
    // before it.
    TFileWriter(const std::string& dest, const TSplitTable& table) : dest_(dest), table_(table) {
        buffer_.reserve(kBuffer);
        Advance();
    }
    // Every temporary file still listed is deleted; Commit empties the list, so this removes files
    // only when the rejoin did not finish.
    ~TFileWriter() {
        out_.Close();
        for (const std::string& t : temps_)
            Plat::DeleteFile(t);
    }

    // A file of 100000 bytes is flushed at 65536 bytes (buffer full) and again at 100000 (file
    // complete), then closed; the next file is opened at once.
    void Put(unsigned char b) {
        buffer_.push_back(char(b));
        if (++written_ == Current().Size || buffer_.size() == kBuffer) Flush();
        if (written_ == Current().Size) {
            CheckIO(out_.Close(), temps_.back());
            ++index_;
            Advance();
        }
    }
    // Counts only bytes flushed to disk; Rejoin compares it with the joined size.
    uint64_t Total() const { return total_; }

    // Every file complete: each takes its name.
    void Commit() {
        // Advance pushes one temporary name per file in table order, so temps_[i] belongs to
        // Files[i].
        for (size_t i = 0; i < temps_.size(); ++i)
            CheckIO(Plat::ReplaceFile(temps_[i], Plat::WinJoin(dest_, table_.Files[i].Name)),
                    Plat::WinJoin(dest_, table_.Files[i].Name));
        temps_.clear();
    }

private:
    const TSplitRecord& Current() const { return table_.Files[index_]; }
    void Flush() {
        CheckIO(out_.Write(buffer_.data(), buffer_.size()), temps_.back());
        // total_ grows only after a write that succeeded.
        total_ += buffer_.size();
        buffer_.clear();
    }
    // Opens the temporary file of the current file; empty files are made and closed at once.
    void Advance() {
        // GetTempFileName makes a unique name in the destination itself, so Commit only renames
        // within one folder. The name is listed before the file is opened, so the destructor
        // removes it even when opening fails. An empty file gets its temporary file too and is
        // renamed at Commit like the others.
        written_ = 0;
        while (index_ < table_.Files.size()) {
            std::string temp;
            CheckIO(Plat::GetTempFileName(dest_, "~JT", 0, temp), dest_);
            temps_.push_back(temp);
            CheckIO(out_.Open(temp, Plat::faccWrite, Plat::fshNone, Plat::fcCreateAlways), temp);
            if (Current().Size > 0) return;
            CheckIO(out_.Close(), temp);
            ++index_;
        }
    }

    std::string dest_;
    const TSplitTable& table_;
    std::vector<std::string> temps_;
    Plat::TFile out_;
    size_t index_ = 0;
    uint64_t written_ = 0, total_ = 0;
    std::string buffer_;
};

// Each name is preceded by a line break, so the list starts on the line after the report's colon.
std::string FileList(const TSplitTable& table) {
    std::string list;
    for (const TSplitRecord& r : table.Files)
        list += "\n" + r.Name;
    return list;
}

// Decodes the set into `dest`; the files take their names only when all is well.
void Rejoin(const std::string& exe, const std::string& dest, const TSplitTable& table, TRejoinUi& ui) {
    const Plat::WinError made = Plat::ForceDirectories(dest);
    // kErrDirectory means something of that name that is not a folder stands in the way; it gets
    // its own message.
    if (made == Plat::kErrDirectory) throw EInOutError(made, dest + " is a file");
    CheckIO(made, dest);
    TPieceReader reader(exe, table, ui);
    // Constructing the writer already creates the first temporary file; the writer is destroyed
    // before the reader, deleting its temporary files whenever this function throws.
    TFileWriter writer(dest, table);
    // Bytes the decoder has written, handed to the reader for its progress calls.
    uint64_t decoded = 0;
    // Both callbacks move exactly one byte per call and ignore the requested count; a reader call
    // that returns got 0 tells the decoder the input has ended.
    LzhDecode(
        table.UncompressedSize,
        [&](unsigned char* b, std::size_t, std::size_t& got) { got = reader.Next(*b, decoded) ? 1 : 0; },
        [&](const unsigned char* b, std::size_t, std::size_t& written) {
            writer.Put(*b);
            ++decoded;
            written = 1;
        });
    // A mismatch throws before Commit, so the destructor removes every temporary file and no real
    // name is touched.
    if (!reader.EndedExactly() || writer.Total() != table.UncompressedSize)
        throw ESplitError("The data of the split set is damaged (found at " + reader.CurrentName() +
                          "; it or a piece before it is not as it was written). No file was written.");
    writer.Commit();
}

} // namespace

// Reads the fixed tail first; its count byte gives the whole table's size, which is then read from
// the end of the file. A file shorter than either read has no set; a short read leaves a shorter
// string, which DecodeSplitTable rejects.
TSplitTable ReadSplitTable(const std::string& exe) {
    Plat::TFile file;
    CheckIO(file.Open(exe, Plat::faccRead, Plat::fshRead, Plat::fcOpenExisting), exe);
    uint64_t size = 0;
    CheckIO(file.Size(size), exe);
    auto readTail = [&](uint64_t n) {
        if (n > size) throw ESplitError("This program carries no split set.");
        std::string tail(size_t(n), '\0');
        size_t got = 0;
        CheckIO(file.Seek(int64_t(size - n), Plat::soFromBeginning), exe);
        CheckIO(file.Read(tail.data(), tail.size(), got), exe);
        tail.resize(got);
        return tail;
    };
    return DecodeSplitTable(readTail(SplitTableSize(readTail(kSplitTailSize))));
}

int RunRejoin(const std::string& exe, std::string destination, TRejoinUi& ui) {
    TSplitTable table;
    try {
        // A missing or damaged table is reported as a failure before any question is asked.
        table = ReadSplitTable(exe);
    } catch (const std::exception& e) {
        ui.Report(e.what(), false);
        return kRejoinFailed;
    }
    // A destination question the user cancels is the one outcome not reported.
    if (destination.empty() && !ui.AskDestination(table, destination)) return kRejoinCancelled;
    const std::string dest = Plat::WinPathFromCommandLine(destination);
    if (dest.empty()) {
        ui.Report("The folder " + destination + " lies on no drive.", false);
        return kRejoinFailed;
    }
    try {
        Rejoin(exe, dest, table, ui);
    } catch (const EOperationCancelled&) {
        ui.Report("Rejoining was cancelled. No file was written.", false);
        return kRejoinCancelled;
    } catch (const std::exception& e) {
        ui.Report(std::string(e.what()), false);
        return kRejoinFailed;
    }
    ui.Report(std::to_string(table.Files.size()) + " file(s) rejoined in " + dest + ":" + FileList(table),
              true);
    // RunChoice counts from 1, 0 meaning no file; DecodeSplitTable keeps it within the file count.
    if (table.RunChoice > 0) ui.Run(Plat::WinJoin(dest, table.Files[size_t(table.RunChoice - 1)].Name));
    return kRejoinOk;
}

// ---------------------------------------------------------------- on the terminal

bool TConsoleRejoinUi::AskDestination(const TSplitTable&, std::string&) {
    // The terminal asks no destination: without one given, the run is cancelled.
    return false;
}

bool TConsoleRejoinUi::AskPiece(const std::string& name, int number, int count, const std::string& problem,
                                std::string& folder) {
    // PiecesFolder is offered only while it differs from the folder just tried: after piece 2 is
    // missing from the executable's folder it is tried once, and if piece 2 is missing there too
    // the user is asked.
    const std::string given = PiecesFolder.empty() ? "" : Plat::WinPathFromCommandLine(PiecesFolder);
    if (!given.empty() && !Plat::SameName(given, folder)) {
        folder = given;
        return true;
    }
    std::cerr << problem << "\nInsert the disk that holds " << name << " (piece " << number << " of " << count
              << ") and press Enter, or type the folder where it is: " << std::flush;
    std::string line;
    // The end of standard input gives up; an empty line keeps the folder, to be tried again after
    // a disk change.
    if (!std::getline(std::cin, line)) return false;
    if (!line.empty()) folder = line;
    return true;
}

// The terminal run never cancels through progress.
bool TConsoleRejoinUi::Progress(uint64_t, uint64_t) {
    return true;
}

void TConsoleRejoinUi::Report(const std::string& text, bool ok) {
    (ok ? std::cout : std::cerr) << text << "\n";
}

void TConsoleRejoinUi::Run(const std::string& path) {
    std::cout << "Run after rejoining: " << path << "\n";
}
