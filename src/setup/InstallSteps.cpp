// The installer's working steps.
#include "InstallSteps.h"

#include "FileMeta.h"
#include "Files.h"
#include "HostPath.h"
#include "InOutError.h"
#include "Profile.h"
#include "RenameList.h"
#include "ShellExecute.h"
#include "Temp.h"
#include "WinPath.h"
#include "lzh.h"

#include <memory>

namespace {

bool Exists(const std::string& winPath) {
    return Plat::Resolve(winPath).exists;
}

std::string Bytes(uint64_t n) {
    return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

// The percentage shown by both steps: redrawn only when it changes.
class TPercent {
public:
    TPercent(TInstallUi& ui, uint64_t total) : ui_(ui), total_(total) {}
    void Show(uint64_t done) {
        // A total of 0 shows 100 at once. Otherwise the share is floored and capped at 100: 1536
        // of 4096 bytes shows 37. shown_ starts at -1, so the first call always draws.
        const int p = total_ == 0 ? 100 : int(std::min<uint64_t>(100, done * 100 / total_));
        if (p != shown_) ui_.Percent(shown_ = p);
    }

private:
    TInstallUi& ui_;
    uint64_t total_;
    int shown_ = -1;
};

// ------------------------------------------------------------------ joining

// Volume `number` asked for as a new disk until it is there; false when the user gives up.
bool WaitForDisk(TInstallState& s, TInstallUi& ui, int number) {
    const std::string path = Plat::WinJoin(s.SourceDir, VolumeName(number));
    for (;;) {
        // The disk is asked for first and the file is checked whatever the answer, so a volume
        // that appeared before the user cancelled still counts. WrongDisk is told only when the
        // user confirmed and the file is still missing.
        const bool ok = ui.AskDisk(number);
        if (Exists(path)) return true;
        if (!ok) return false;
        ui.WrongDisk();
    }
}

void AppendVolume(TInstallState& s, TInstallUi& ui, Plat::TFile& out, int number, TPercent& percent,
                  uint64_t& done) {
    const std::string name = VolumeName(number);
    const std::string path = Plat::WinJoin(s.SourceDir, name);
    Plat::TFile in;
    const Plat::WinError e = in.Open(path, Plat::faccRead, Plat::fshRead, Plat::fcOpenExisting);
    // A missing volume or folder gets its own message; any other open error goes through CheckIO.
    if (e == Plat::kErrFileNotFound || e == Plat::kErrPathNotFound)
        throw EInstallError("The volume " + name + " is not in " + s.SourceDir + ".");
    CheckIO(e, path);
    uint64_t size = 0;
    CheckIO(in.Size(size), path);
    // Volumes are numbered from 1 and their checks from 0; without checks, size and CRC are not
    // compared.
    const TVolumeCheck* check = s.Table.HasChecks ? &s.Table.Volumes[size_t(number - 1)] : nullptr;
    // The size is compared before any byte is copied, so a wrong volume stops the join early.
    if (check && size < check->Size)
        throw EInstallError("The volume " + name + " is short: it holds " + Bytes(size) + " where " +
                            Bytes(check->Size) + " belong.");
    if (check && size > check->Size)
        throw EInstallError("The volume " + name + " does not belong to this installation.");
    uint32_t crc = 0;
    char block[kInstallBlock];
    // Stops between blocks once s.Continue is cleared; the CRC runs over exactly the bytes written
    // to the joined file.
    while (s.Continue) {
        size_t got = 0;
        CheckIO(in.Read(block, sizeof block, got), path);
        if (got == 0) break;
        CheckIO(out.Write(block, got), Plat::WinJoin(s.DestDir, kJoinedFile));
        crc = InstallCrc(crc, block, got);
        percent.Show(done += got);
        ui.Pump();
    }
    // No CRC verdict after a stop, since the sum covers only part of the volume.
    if (s.Continue && check && crc != check->Crc)
        throw EInstallError("The volume " + name +
                            " is damaged or belongs to another installation: its contents are not as "
                            "they were delivered.");
}

uint64_t VolumesSize(const TInstallState& s) {
    // With checks the total is the sum of the recorded volume sizes. Without them it becomes the
    // on-disk size of volume 1, and keeps the summed value when that file cannot be opened.
    uint64_t total = 0;
    for (const TVolumeCheck& v : s.Table.Volumes)
        total += v.Size;
    if (!s.Table.HasChecks) {
        Plat::TFile f;
        if (f.Open(Plat::WinJoin(s.SourceDir, VolumeName(1)), Plat::faccRead, Plat::fshRead,
                   Plat::fcOpenExisting) == Plat::kErrSuccess)
            f.Size(total);
    }
    return total;
}

// ------------------------------------------------------------------ unpacking

// Reads the joined file through a 2048-byte buffer, letting the user interface run at each refill
// (a round of the event loop per byte would make the decoding crawl).
class TJoinedReader {
public:
    TJoinedReader(const std::string& path, TInstallUi& ui) : path_(path), ui_(ui) {
        CheckIO(file_.Open(path, Plat::faccRead, Plat::fshRead, Plat::fcOpenExisting), path);
    }
    // Refills only when the buffer is used up, pumping the interface once per refill. At the
    // file's end it marks the overread and reports no byte; LzhDecode then goes on with zero bits.
    bool Next(unsigned char& b) {
        if (at_ == end_) {
            ui_.Pump();
            CheckIO(file_.Read(buffer_, sizeof buffer_, end_), path_);
            at_ = 0;
            if (end_ == 0) {
                overread_ = true;
                return false;
            }
        }
        b = buffer_[at_++];
        return true;
    }
    // Whether the decoder took every byte and no byte more.
    bool EndedExactly() {
        // True only when the decoder never asked past the end, consumed every buffered byte, and
        // one more read of the file returns nothing; a short stream or trailing bytes make it
        // false.
        size_t got = 0;
        unsigned char extra = 0;
        return !overread_ && at_ == end_ && file_.Read(&extra, 1, got) == Plat::kErrSuccess && got == 0;
    }
    void Close() { file_.Close(); }

private:
    std::string path_;
    TInstallUi& ui_;
    Plat::TFile file_;
    unsigned char buffer_[kInstallBlock];
    size_t at_ = 0, end_ = 0;
    bool overread_ = false;
};

// A file being written behind a temporary name beside `target`; removed unless committed.
struct TStagedFile {
    std::string Temp, Target;
};

class TStaging {
public:
    // Deletes every temporary still listed, so an exception or early return before Committed
    // removes all staged files.
    ~TStaging() {
        for (const TStagedFile& f : files_)
            Plat::DeleteFile(f.Temp);
    }
    // The temporary is made in the target's own folder. The returned reference lasts only until
    // the next Add, which may move the vector.
    TStagedFile& Add(const std::string& target) {
        std::string temp;
        CheckIO(Plat::GetTempFileName(Plat::WinParent(target), "~TB", 0, temp), target);
        files_.push_back({temp, target});
        return files_.back();
    }
    std::vector<TStagedFile>& Files() { return files_; }
    // Called once all staged files have their names, so the destructor deletes nothing.
    void Committed() { files_.clear(); }

private:
    std::vector<TStagedFile> files_;
};

bool IsProgramName(const std::string& name) {
    const std::string ext = Plat::UpperExtension(name);
    // .$$$ is matched too, since Commit gives that extension to a program that could not be
    // replaced while in use.
    return ext == ".EXE" || ext == ".$$$";
}

void CopySlice(Plat::TFile& from, const std::string& fromPath, const TInstallRecord& r,
               const std::string& to) {
    Plat::TFile out;
    CheckIO(out.Open(to, Plat::faccWrite, Plat::fshNone, Plat::fcCreateAlways), to);
    // Seeks to the record's offset in the decoded file and copies exactly Size bytes; a read that
    // ends first means the decoded file is shorter than the table says.
    CheckIO(from.Seek(r.Offset, Plat::soFromBeginning), fromPath);
    char block[kInstallBlock];
    for (uint32_t left = r.Size; left > 0;) {
        size_t got = 0;
        CheckIO(from.Read(block, std::min<size_t>(left, sizeof block), got), fromPath);
        if (got == 0) throw EInstallError("The unpacked files end early.");
        CheckIO(out.Write(block, got), to);
        left -= uint32_t(got);
    }
    CheckIO(out.Close(), to);
}

// Where a record goes: the Help folder of the Windows folder for a help file, else the destination.
// "" when an existing file of the user's own (.LIB, .DTP) is kept.
std::string RecordTarget(const TInstallState& s, const std::string& name) {
    const std::string ext = Plat::UpperExtension(name);
    // Help files go to the Help folder under the Windows folder. The kept-file rule covers only
    // library and desktop files, and only when one already exists.
    const std::string folder = ext == ".HLP" ? Plat::WinJoin(s.WindowsDir, "Help") : s.DestDir;
    const std::string target = Plat::WinJoin(folder, name);
    if ((ext == ".LIB" || ext == ".DTP") && Exists(target)) return {};
    return target;
}

// The decoded stream into a temporary file; its size and CRC-32 checked.
void Decode(TInstallState& s, TInstallUi& ui, const std::string& decoded) {
    const std::string joined = Plat::WinJoin(s.DestDir, kJoinedFile);
    TJoinedReader reader(joined, ui);
    Plat::TFile out;
    CheckIO(out.Open(decoded, Plat::faccWrite, Plat::fshNone, Plat::fcCreateAlways), decoded);
    std::string buffer;
    uint64_t written = 0;
    uint32_t crc = 0;
    TPercent percent(ui, s.Table.Total);
    auto flush = [&] {
        CheckIO(out.Write(buffer.data(), buffer.size()), decoded);
        crc = InstallCrc(crc, buffer.data(), buffer.size());
        percent.Show(written += buffer.size());
        buffer.clear();
    };
    LzhDecode(
        s.Table.Total,
        [&](unsigned char* b, std::size_t, std::size_t& got) { got = reader.Next(*b) ? 1 : 0; },
        [&](const unsigned char* b, std::size_t, std::size_t& n) {
            // A full block is flushed before a byte is added, so the buffer never exceeds
            // kInstallBlock; the last partial block waits for the flush after decoding.
            if (buffer.size() == kInstallBlock) flush();
            buffer += char(*b);
            n = 1;
        },
        &s.Continue);
    // After a stop nothing is checked; the temporary is deleted by the TStaging destructor when
    // Unpack returns.
    if (!s.Continue) return;
    flush();
    CheckIO(out.Close(), decoded);
    const bool exact = reader.EndedExactly();
    // Three checks: the byte count, an exact end of the joined stream (the codec notices neither a
    // short nor a corrupt stream), and the decoded CRC when the table has one.
    if (written != s.Table.Total || !exact || (s.Table.HasChecks && crc != s.Table.DecodedCrc))
        throw EInstallError("The volumes are damaged: the unpacked files are not as they were delivered. "
                            "No file was installed.");
}

// Every further file and the main program behind temporary names.
void Stage(TInstallState& s, const std::string& decoded, TStaging& staging) {
    Plat::TFile in;
    CheckIO(in.Open(decoded, Plat::faccRead, Plat::fshRead, Plat::fcOpenExisting), decoded);
    // Records are copied out of the decoded file while it is still whole; the truncation below
    // needs them done first.
    for (const TInstallRecord& r : s.Table.Records) {
        const std::string target = RecordTarget(s, r.Name);
        if (target.empty()) continue;
        // A folder that cannot be made is reported as a missing path.
        if (!MakeFolders(Plat::WinParent(target))) CheckIO(Plat::kErrPathNotFound, Plat::WinParent(target));
        CopySlice(in, decoded, r, staging.Add(target).Temp);
    }
    CheckIO(in.Close(), decoded);
    // The main program: the decoded stream cut at the first record.
    Plat::TFile cut;
    // The decoded file was staged under the main program's name, so cutting it at MainSize leaves
    // it holding the main program alone.
    CheckIO(cut.Open(decoded, Plat::faccWrite, Plat::fshNone, Plat::fcOpenExisting), decoded);
    CheckIO(cut.Seek(s.Table.MainSize(), Plat::soFromBeginning), decoded);
    CheckIO(cut.Truncate(), decoded);
    CheckIO(cut.Close(), decoded);
}

// Gives the staged files their names; a target that cannot be replaced now (in use) gets its file
// as NAME.$$$ and a line of the rename list.
void Commit(TInstallState& s, std::vector<TStagedFile>& files) {
    for (TStagedFile& f : files) {
        if (IsProgramName(f.Target)) Plat::MarkExecutable(f.Temp);
        std::string target = f.Target;
        Plat::WinError e = Plat::ReplaceFile(f.Temp, target);
        // A target in use is written as NAME.$$$ in the destination (Ilanot32.dll becomes
        // Ilanot32.$$$). The rename list gets a line for it only when that write succeeded.
        if (e == Plat::kErrSharingViolation || e == Plat::kErrAccessDenied) {
            const std::string name = Plat::WinFileName(target);
            const size_t dot = name.rfind('.');
            target = Plat::WinJoin(s.DestDir,
                                   name.substr(0, dot == std::string::npos ? name.size() : dot) + ".$$$");
            e = Plat::ReplaceFile(f.Temp, target);
            if (e == Plat::kErrSuccess) Plat::AddPendingRename(s.RenameList, f.Target, target);
        }
        // Any remaining error throws; files committed before it are already in Created for
        // RemoveUnfinished.
        CheckIO(e, target);
        // Installed keeps the intended name for the uninstall entry, while Created keeps the path
        // actually written.
        s.Installed.push_back(f.Target);
        s.Created.push_back(target);
    }
}

void Unpack(TInstallState& s, TInstallUi& ui) {
    // An older main program may be running: the new one replaces it at the next start.
    const std::string main = Plat::WinJoin(s.DestDir, kMainProgram);
    // When a main program exists, the new one is written under kPendingMain and renamed at the
    // next start.
    const bool replaceLater = Exists(main);
    s.MainName = replaceLater ? kPendingMain : kMainProgram;
    TStaging staging;
    // The main program's temporary is staged first and receives the whole decoded stream.
    const std::string decoded = staging.Add(Plat::WinJoin(s.DestDir, s.MainName)).Temp;
    try {
        Decode(s, ui, decoded);
    } catch (...) {
        // The joined file is deleted whether decoding succeeds, fails or stops.
        Plat::DeleteFile(Plat::WinJoin(s.DestDir, kJoinedFile));
        throw;
    }
    Plat::DeleteFile(Plat::WinJoin(s.DestDir, kJoinedFile));
    if (!s.Continue) return;
    Stage(s, decoded, staging);
    // The main program last, so the further files are in place when it can start.
    std::vector<TStagedFile> files = staging.Files();
    // Moves the first staged entry, the main program, to the end of the copy.
    std::rotate(files.begin(), files.begin() + 1, files.end());
    Commit(s, files);
    // Runs only after every file has its name; if Commit throws, the destructor deletes the
    // temporaries still listed.
    staging.Committed();
    if (replaceLater) {
        // The pending main takes the main name at the next start; main is added to Installed so
        // the uninstaller removes it.
        CheckIO(Plat::AddPendingRename(s.RenameList, main, Plat::WinJoin(s.DestDir, kPendingMain)),
                s.RenameList);
        s.Installed.push_back(main);
    }
}

} // namespace

TInstallState NewInstallState(const std::string& self) {
    TInstallState s;
    s.SelfPath = self;
    // The volumes are looked for beside the installer, and that folder is the default destination.
    s.SourceDir = Plat::WinParent(self);
    s.DestDir = s.SourceDir;
    s.WindowsDir = Plat::GetWindowsDirectory();
    s.RenameList = Plat::RenameListPath();
    return s;
}

int JoinVolumes(TInstallState& s, TInstallUi& ui) {
    try {
        s.Table = ReadInstallTable(s.SelfPath);
        const std::string joined = Plat::WinJoin(s.DestDir, kJoinedFile);
        Plat::TFile out;
        CheckIO(out.Open(joined, Plat::faccWrite, Plat::fshNone, Plat::fcCreateAlways), joined);
        TPercent percent(ui, VolumesSize(s));
        uint64_t done = 0;
        percent.Show(0);
        // Volume 1 is expected beside the installer and is not asked for; from volume 2 on, the
        // user is asked to insert each one.
        for (int v = 1; v <= s.Table.VolumeCount() && s.Continue; ++v) {
            if (v > 1 && !WaitForDisk(s, ui, v)) s.Continue = false;
            if (s.Continue) AppendVolume(s, ui, out, v, percent, done);
        }
        CheckIO(out.Close(), joined);
    } catch (const std::exception& e) {
        // Any failure is shown once and ends the run; a stop by the user also returns 0 but shows
        // nothing.
        ui.Failure(e.what());
        s.Continue = false;
    }
    return s.Continue ? 1 : 0;
}

int UnpackFiles(TInstallState& s, TInstallUi& ui) {
    try {
        Unpack(s, ui);
    } catch (const std::exception& e) {
        ui.Failure(e.what());
        s.Continue = false;
    }
    return s.Continue ? 1 : 0;
}

void RemoveUnfinished(TInstallState& s) {
    // Deletes the joined file and every path written so far; the list is cleared so a second call
    // deletes nothing more.
    Plat::DeleteFile(Plat::WinJoin(s.DestDir, kJoinedFile));
    for (const std::string& f : s.Created)
        Plat::DeleteFile(f);
    s.Created.clear();
}

bool DestinationTextValid(const std::string& text) {
    // Needs an upper-case drive letter and a colon: "C:\Files" passes, while "c:\Files" and a host
    // path such as "/opt" do not.
    return text.size() > 1 && text[0] >= 'A' && text[0] <= 'Z' && text[1] == ':';
}

bool MakeFolders(const std::string& dir) {
    return Plat::ForceDirectories(dir) == Plat::kErrSuccess;
}

bool EnterDestination(const std::string& dir) {
    return MakeFolders(dir) && Plat::SetCurrentDirectory(dir) == Plat::kErrSuccess;
}
