// The editor's file reading and writing.
#include "EditTextFile.h"

#include "FileMeta.h"
#include "Files.h"
#include "Find.h"
#include "HostPath.h"
#include "InOutError.h"
#include "Temp.h"

#include <filesystem>
#include <new>

namespace {

// Size of the one buffer ReadTextFile allocates and refills on each read; a line may span any
// number of these chunks.
constexpr size_t kReadBuffer = 32768;
// WriteParagraphs writes once its buffer reaches this size, so one write can exceed it by up to
// one paragraph plus CR LF, which is why the reserve adds kMaxParagraphLength + 2.
constexpr size_t kWriteBuffer = 8192;

// Collects lines from the bytes of a file.
class TLineSplitter {
public:
    explicit TLineSplitter(std::vector<std::string>& lines) : lines_(lines) {}

    // Chunks may split a line or a CR LF pair, so afterCR_ carries a trailing CR into the next
    // call: "a\r" then "\nb" ends "a" once, skips the LF, and leaves "b" pending for Finish.
    // "\r\r" and "\n\n" each give an empty line between.
    void Feed(const char* data, size_t size) {
        const char* end = data + size;
        while (data < end) {
            const char* stop = data;
            while (stop < end && *stop != '\n' && *stop != '\r')
                ++stop;
            if (stop > data) Append(data, static_cast<size_t>(stop - data));
            if (stop == end) break;
            // A LF right after a CR belongs to the same line break.
            if (!(*stop == '\n' && afterCR_)) EndLine();
            // Append clears this again when text follows, so only a LF directly after a CR is
            // skipped.
            afterCR_ = *stop == '\r';
            data = stop + 1;
        }
    }
    // Flushes a last line that has no line break; if the file ended with a break, or was empty,
    // nothing is pending and no paragraph is added.
    void Finish() {
        if (pending_) EndLine();
    }

private:
    void Append(const char* data, size_t size) {
        afterCR_ = false;
        pending_ = true;
        // A few bytes past the limit are kept until the line ends, to cut it on a character start.
        const size_t room = kMaxParagraphLength + 4 - std::min<size_t>(line_.size(), kMaxParagraphLength + 4);
        line_.append(data, std::min(size, room));
    }
    void EndLine() {
        // The kept length comes from CutLength with the paragraph limit, applied only here when
        // the whole line is known.
        line_.resize(static_cast<size_t>(CutLength(line_, kMaxParagraphLength)));
        // Only kept line bytes count toward kMaxTextSize; line breaks do not. Both limits are
        // checked before the push, so a failing line is never added.
        bytes_ += static_cast<int64_t>(line_.size());
        if (bytes_ > kMaxTextSize) throw EEditorLimit(kTextTooLarge);
        if (static_cast<int64_t>(lines_.size()) >= kMaxParagraphs) throw EEditorLimit(kTooManyParagraphs);
        lines_.push_back(std::move(line_));
        // Clearing puts the moved-from string back into a known empty state for the next line.
        line_.clear();
        pending_ = false;
    }

    std::vector<std::string>& lines_;
    std::string line_;
    int64_t bytes_ = 0;
    bool afterCR_ = false;
    bool pending_ = false;
};

// The file a write replaces: the path itself, or for a link the file it names.
std::string WriteTarget(const std::string& winPath) {
    // A resolve error is reported against the path the caller gave.
    const Plat::TResolved r = Plat::Resolve(winPath);
    if (r.error) throw EInOutError(r.error, winPath);
    // A missing path or anything that is not a link is written as resolved; for a link, canonical
    // follows it to the final file, so that file is replaced and the link itself is kept.
    if (!r.exists || !Plat::IsSymbolicLink(r.win)) return r.win;
    std::error_code ec;
    const std::string real = Plat::ToWinPath(std::filesystem::canonical(r.host, ec).string());
    // Failure to find the link's final file is reported as access denied.
    if (ec || real.empty()) throw EInOutError(Plat::kErrAccessDenied, winPath);
    return real;
}

void WriteParagraphs(const std::string& tempPath, const TEditText& text) {
    Plat::TFile f;
    // Create-always empties whatever the temporary file held; no sharing, so nothing else writes
    // it meanwhile.
    CheckIO(f.Open(tempPath, Plat::faccWrite, Plat::fshNone, Plat::fcCreateAlways), tempPath);
    std::string buffer;
    buffer.reserve(kWriteBuffer + kMaxParagraphLength + 2);
    for (int i = 0; i < text.ParaCount(); ++i) {
        const std::string& line = text.Para(i);
        // Only an empty last paragraph is skipped: paragraphs "a","" write "a\r\n", while "a","b"
        // write "a\r\nb\r\n".
        if (i + 1 == text.ParaCount() && line.empty()) break;
        (buffer += line) += "\r\n";
        if (buffer.size() >= kWriteBuffer) {
            CheckIO(f.Write(buffer.data(), buffer.size()), tempPath);
            buffer.clear();
        }
    }
    if (!buffer.empty()) CheckIO(f.Write(buffer.data(), buffer.size()), tempPath);
    // Flush and Close are checked so a failed write throws here, before the temp file can replace
    // the target.
    CheckIO(f.Flush(), tempPath);
    CheckIO(f.Close(), tempPath);
}

} // namespace

std::vector<std::string> ReadTextFile(const std::string& winPath) {
    Plat::TFile f;
    // Shared for reading and writing, so opening does not fail while another program has the file
    // open.
    CheckIO(f.Open(winPath, Plat::faccRead, Plat::fshReadWrite, Plat::fcOpenExisting), winPath);
    try {
        std::vector<std::string> lines;
        TLineSplitter splitter(lines);
        std::string buffer(kReadBuffer, '\0');
        for (;;) {
            size_t got = 0;
            CheckIO(f.Read(buffer.data(), buffer.size(), got), winPath);
            // A read of zero bytes is the end of the file.
            if (got == 0) break;
            splitter.Feed(buffer.data(), got);
        }
        splitter.Finish();
        return lines;
    } catch (const std::bad_alloc&) {
        throw EEditorLimit(kOutOfMemory);
    }
}

void WriteTextFile(const std::string& winPath, const TEditText& text) {
    const std::string target = WriteTarget(winPath);
    uint32_t attr = 0;
    // Attributes are read from the resolved target, so a link's final file is checked; a failed
    // read is treated as a new file.
    const bool exists = Plat::GetFileAttributes(target, attr) == Plat::kErrSuccess;
    if (exists && (attr & (Plat::faDirectory | Plat::faReadOnly)))
        throw EInOutError(Plat::kErrAccessDenied, target);
    const size_t slash = target.rfind('\\');
    // The folder is everything before the last backslash, or empty when there is none.
    std::string folder = target.substr(0, slash == std::string::npos ? 0 : slash);
    if (folder.size() == 2) folder += '\\'; // the root of a drive
    std::string temp;
    // The temporary file is made beside the target so the final replace stays within one folder.
    CheckIO(Plat::GetTempFileName(folder, "TBE", 0, temp), folder);
    try {
        WriteParagraphs(temp, text);
        if (exists) {
            // Copying the mode and attributes happens only for an existing target; a new file
            // keeps the temp file's defaults.
            CheckIO(Plat::CopyFileMode(target, temp), target);
            // A fresh file has none of these bits; a folder without extended attributes keeps it so.
            const uint32_t kept = attr & (Plat::faHidden | Plat::faSysFile | Plat::faArchive);
            if (kept) CheckIO(Plat::SetFileAttributes(temp, kept), temp);
        }
        CheckIO(Plat::ReplaceFile(temp, target), target);
    } catch (...) {
        Plat::DeleteFile(temp);
        throw;
    }
}
