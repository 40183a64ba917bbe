// Picture decoding over Qt's image I/O and our PCX decoder, with the library's codes and texts.
#include "ImageLib.h"

#include "Files.h"
#include "PcxDecode.h"
#include "Profile.h"
#include "WinPath.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QIODevice>
#include <QImageReader>
#include <QPointer>
#include <QThreadPool>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// The file as Qt's decoders read it: through our file layer (sharing rules, Windows paths), counting
// what was read for the progress, and failing every read once a stop was asked for.
class TPictureDevice : public QIODevice {
public:
    // Keeps references only: the file and both atomics must outlive the device, which Decode and
    // ReadPictureInfo ensure by holding them for the whole read.
    TPictureDevice(Plat::TFile& file, uint64_t size, std::atomic<int>& percent, std::atomic<bool>& stop)
        : file_(file), size_(size), percent_(percent), stop_(stop) {}
    // Not sequential, so Qt may seek freely; readData repositions the file at pos() on every call.
    bool isSequential() const override { return false; }
    qint64 size() const override { return static_cast<qint64>(size_); }

protected:
    // Opened unbuffered, so that pos() is where the next read starts.
    qint64 readData(char* data, qint64 max) override {
        // Failing the read is how a stop reaches the decoder; Decode then reports ilErrCancelled
        // because job.stop is set.
        if (stop_) return -1;
        // Qt keeps the position itself, and with an unbuffered open pos() is exactly where this
        // read must start, so the file is moved there first.
        if (file_.Seek(pos(), Plat::soFromBeginning) != Plat::kErrSuccess) return -1;
        size_t got = 0;
        if (file_.Read(data, static_cast<size_t>(max), got) != Plat::kErrSuccess) return -1;
        uint64_t at = 0;
        file_.Position(at);
        // Capped at 99 so that 100 is reported only once the decode has finished; 512 of 1024
        // bytes gives 50, and a zero size leaves the percent alone rather than divide by zero.
        if (size_ > 0) percent_ = static_cast<int>(std::min<uint64_t>(99, at * 100 / size_));
        return static_cast<qint64>(got);
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    Plat::TFile& file_;
    uint64_t size_;
    std::atomic<int>& percent_;
    std::atomic<bool>& stop_;
};

// Upper-cased text after the last dot of the file name: "scan.tif" gives "TIF", "a.tar.gz" gives
// "GZ", a name without a dot gives "".
std::string Extension(const std::string& path) {
    const std::string name = Plat::WinFileName(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : Plat::UpperCase(name.substr(dot + 1));
}

// Both Decode and ReadPictureInfo reject these extensions with ilErrFormat before reading any
// picture data.
bool Refused(const std::string& ext) {
    return ext == "PCD" || ext == "WMF" || ext == "EMF" || ext == "EPS" || ext == "DXF";
}

// NotPcx and Unsupported both read as an unsupported format; Damaged, and any value outside the
// listed cases, fall through to ilErrDamaged.
int FromPcx(TPcxResult r) {
    switch (r) {
    case TPcxResult::Ok:
        return ilOk;
    case TPcxResult::NotPcx:
    case TPcxResult::Unsupported:
        return ilErrFormat;
    case TPcxResult::TooLarge:
        return ilErrTooLarge;
    case TPcxResult::Cancelled:
        return ilErrCancelled;
    case TPcxResult::Damaged:
        break;
    }
    return ilErrDamaged;
}

// Opened for reading while letting others read and write; when the file is too small it stays open
// in the caller's TFile and only the code tells of the failure.
int OpenPicture(const std::string& path, Plat::TFile& file, uint64_t& size) {
    if (file.Open(path, Plat::faccRead, Plat::fshReadWrite, Plat::fcOpenExisting) != Plat::kErrSuccess ||
        file.Size(size) != Plat::kErrSuccess)
        return ilErrOpen;
    return size < static_cast<uint64_t>(kPictureMinFileSize) ? ilErrTooSmall : ilOk;
}

// The whole file, for the PCX decoder (which the pixel limit keeps small enough to hold).
int ReadWhole(Plat::TFile& file, uint64_t size, std::vector<unsigned char>& bytes) {
    // The byte limit is that of the pixel limit at 4 bytes per pixel, checked before the buffer is
    // allocated.
    if (size > static_cast<uint64_t>(kPictureMaxPixels) * 4) return ilErrTooLarge;
    bytes.resize(static_cast<size_t>(size));
    size_t got = 0;
    // Seeks to 0 because the file position may already have moved; a short read counts as damage.
    if (file.Seek(0, Plat::soFromBeginning) != Plat::kErrSuccess ||
        file.Read(bytes.data(), bytes.size(), got) != Plat::kErrSuccess || got != bytes.size())
        return ilErrDamaged;
    return ilOk;
}

// Copies row by row through scanLine so the image's own line stride is respected; Pixels must hold
// Width times Height 32-bit values. A null image, when allocation fails, is returned as it is and
// becomes ilErrTooLarge in Decode.
QImage FromPcxImage(TPcxImage& pcx) {
    QImage img(pcx.Info.Width, pcx.Info.Height, QImage::Format_RGB32);
    if (img.isNull()) return img;
    for (int y = 0; y < img.height(); ++y)
        std::copy_n(pcx.Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(pcx.Info.Width),
                    pcx.Info.Width, reinterpret_cast<uint32_t*>(img.scanLine(y)));
    return img;
}

// Unlisted formats are counted as 24 bits; Invalid gives 0, which also makes the colour count 0.
int DepthOf(QImage::Format f) {
    switch (f) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return 1;
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
        return 8;
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBA8888:
        return 32;
    case QImage::Format_Invalid:
        return 0;
    default:
        return 24;
    }
}

// The directories (pages) of a TIFF file: "II" or "MM" (byte order), 42, the offset of the first
// directory; each directory holds a 16-bit count of 12-byte entries and the offset of the next (0
// ends the chain). A chain that loops or leaves the file ends where it goes wrong.
std::vector<uint32_t> TiffDirectories(const QByteArray& b) {
    std::vector<uint32_t> dirs;
    const auto size = static_cast<uint64_t>(b.size());
    // Both byte-order bytes must match and be 'I' or 'M'; fewer than 8 bytes cannot hold the
    // header.
    if (size < 8 || b[0] != b[1] || (b[0] != 'I' && b[0] != 'M')) return dirs;
    const bool little = b[0] == 'I';
    auto byte = [&](uint64_t at) {
        return static_cast<uint32_t>(static_cast<unsigned char>(b[static_cast<qsizetype>(at)]));
    };
    auto u16 = [&](uint64_t at) {
        return little ? byte(at) | byte(at + 1) << 8 : byte(at) << 8 | byte(at + 1);
    };
    auto u32 = [&](uint64_t at) {
        return little ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2);
    };
    if (u16(2) != 42) return dirs;
    // Stops at a zero offset, when the entry count would lie past the end, or after 4096
    // directories.
    for (uint64_t off = u32(4); off != 0 && off + 2 <= size && dirs.size() < 4096;) {
        // An offset already seen means the chain loops back, so the walk ends there.
        if (std::find(dirs.begin(), dirs.end(), off) != dirs.end()) break;
        dirs.push_back(static_cast<uint32_t>(off));
        // The next-offset field follows the count and the entries: a directory at 8 with 10
        // entries has it at 8 + 2 + 120 = 130, needing 134 bytes.
        const uint64_t next = off + 2 + 12ull * u16(off);
        if (next + 4 > size) break;
        off = u32(next);
    }
    return dirs;
}

// The TIFF file with its header pointing at page `page` first, so that a reader's first picture is
// that page.
void TiffStartAt(QByteArray& b, int page) {
    const std::vector<uint32_t> dirs = TiffDirectories(b);
    // Pages are counted from 1; page 1, or one past the last directory, leaves the header as it
    // is.
    if (page < 2 || static_cast<size_t>(page) > dirs.size()) return;
    const uint32_t off = dirs[static_cast<size_t>(page - 1)];
    // Writes the offset into bytes 4 to 7 in the file's own byte order, low byte first for "II".
    for (int k = 0; k < 4; ++k)
        b[4 + k] = static_cast<char>(b[0] == 'I' ? off >> (8 * k) : off >> (8 * (3 - k)));
}

// What a reader reads the picture from. TIFF files are read whole into memory first (within the size
// limit), turned to start at the wanted page; the others are read as the decoder goes.
std::unique_ptr<QIODevice> PictureSource(Plat::TFile& file, uint64_t size, const std::string& ext,
                                         std::atomic<int>& percent, std::atomic<bool>& stop, int page = 1,
                                         int* pages = nullptr) {
    // Other formats stream through the file layer; Unbuffered keeps pos() in step with readData.
    if (ext != "TIF" && ext != "TIFF") {
        auto device = std::make_unique<TPictureDevice>(file, size, percent, stop);
        device->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        return device;
    }
    QByteArray bytes;
    // Above the limit the bytes stay empty, so the page count falls to 1 and the reader gets an
    // empty buffer.
    if (size <= static_cast<uint64_t>(kPictureMaxPixels) * 4) {
        TPictureDevice device(file, size, percent, stop);
        device.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        bytes = device.readAll();
    }
    // At least one page, even when the header is not TIFF at all.
    if (pages) *pages = std::max<int>(1, static_cast<int>(TiffDirectories(bytes).size()));
    TiffStartAt(bytes, page);
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

// The state a decode shares between the waiting thread and the worker.
struct TDecodeJob {
    // percent and stop are read across threads without the mutex; done, result and image change
    // only while it is held, and result starts as damaged.
    std::atomic<int> percent{0};
    std::atomic<bool> stop{false};
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    int result = ilErrDamaged;
    QImage image;
};

// Runs on a pool thread and always ends by setting done and notifying, whatever the result.
void Decode(const std::string& path, int page, TDecodeJob& job) {
    Plat::TFile file;
    uint64_t size = 0;
    int result = OpenPicture(path, file, size);
    QImage image;
    const std::string ext = Extension(path);
    if (result == ilOk && Refused(ext)) result = ilErrFormat;
    // PCX is read whole and decoded by PcxDecode; its callback caps progress at 99 and returns
    // false to stop once a stop was asked for.
    if (result == ilOk && ext == "PCX") {
        std::vector<unsigned char> bytes;
        result = ReadWhole(file, size, bytes);
        TPcxImage pcx;
        if (result == ilOk)
            result = FromPcx(PcxDecode(bytes.data(), bytes.size(), pcx, [&](int p) {
                job.percent = std::min(p, 99);
                return !job.stop;
            }));
        if (result == ilOk) image = FromPcxImage(pcx);
    } else if (result == ilOk) {
        int pages = 1;
        const std::unique_ptr<QIODevice> source =
            PictureSource(file, size, ext, job.percent, job.stop, page, &pages);
        QImageReader reader(source.get());
        // Qt takes the limit in megabytes: the pixel limit times 4 bytes over 1 MiB, truncated, so
        // a 2^20-pixel limit gives 4.
        reader.setAllocationLimit(static_cast<int>(kPictureMaxPixels * 4 / (1024 * 1024)));
        // The declared size is checked before decoding, its product in 64 bits so a huge width and
        // height cannot overflow, and a too-large picture is refused without allocating it.
        const QSize declared = reader.size();
        if (!reader.canRead()) {
            result = ilErrFormat;
        } else if (declared.isValid() &&
                   static_cast<int64_t>(declared.width()) * declared.height() > kPictureMaxPixels) {
            result = ilErrTooLarge;
        } else if (page > pages) {
            result = ilErrPage;
        } else if (!reader.read(&image)) {
            // A failed read after a stop counts as cancelled; otherwise Qt's unsupported-format
            // error maps to ilErrFormat and every other error to ilErrDamaged.
            result = job.stop                                                 ? ilErrCancelled
                     : reader.error() == QImageReader::UnsupportedFormatError ? ilErrFormat
                                                                              : ilErrDamaged;
        }
    }
    if (result == ilOk && image.isNull()) result = ilErrTooLarge; // the picture could not be allocated
    // The result is published under the lock, and notify_all wakes ReadPicture's wait.
    std::lock_guard<std::mutex> hold(job.lock);
    job.result = result;
    job.image = result == ilOk ? image : QImage();
    job.done = true;
    job.finished.notify_all();
}

// Depth 1 gives Mono, 4 and 8 both give Indexed8 (kept when already indexed), 24 gives ARGB32 when
// the picture has alpha and RGB32 when it has none; any other depth returns the picture unchanged.
QImage AtDepth(const QImage& img, int bitsPerPixel, bool dither) {
    const Qt::ImageConversionFlags flags = dither ? Qt::DiffuseDither : Qt::ThresholdDither | Qt::AvoidDither;
    switch (bitsPerPixel) {
    case 1:
        return img.convertToFormat(QImage::Format_Mono, flags);
    case 4:
    case 8:
        return img.format() == QImage::Format_Indexed8 ? img
                                                       : img.convertToFormat(QImage::Format_Indexed8, flags);
    case 24:
        return img.hasAlphaChannel() ? img.convertToFormat(QImage::Format_ARGB32)
                                     : img.convertToFormat(QImage::Format_RGB32);
    default:
        return img;
    }
}

} // namespace

std::string ImageLibErrorText(int code) {
    switch (code) {
    case ilErrOpen:
        return "The picture file cannot be opened.";
    case ilErrTooSmall:
        return "The file is too small to hold a picture.";
    case ilErrDamaged:
        return "The picture file is damaged or incomplete.";
    case ilErrTooLarge:
        return "The picture is too large to be shown.";
    case ilErrFormat:
        return "The picture format is not supported.";
    case ilErrCancelled:
        return "Reading of the picture was cancelled.";
    case ilErrPage:
        return "The picture has no such page.";
    case ilErrFault:
        return "An exception error occured in the imagelib dll. We recommend to exit the application and to "
               "restart it by clicking its icon!";
    default:
        // Unknown codes are shown as unsigned 16-bit numbers, so -1 reads "Picture error 65535.".
        return "Picture error " + std::to_string(static_cast<uint16_t>(code)) + ".";
    }
}

// Reads only the header, never the pixels; info is reset only after opening and the extension
// check succeed, so an early failure leaves it untouched.
int ReadPictureInfo(const std::string& path, TPictureInfo& info) {
    Plat::TFile file;
    uint64_t size = 0;
    if (int r = OpenPicture(path, file, size); r != ilOk) return r;
    const std::string ext = Extension(path);
    if (Refused(ext)) return ilErrFormat;
    info = TPictureInfo{};
    info.FileSize = size;
    if (ext == "PCX") {
        unsigned char header[128];
        size_t got = 0;
        TPcxInfo pcx;
        // Up to 128 bytes; a shorter file hands PcxInfo fewer bytes, and PcxInfo judges them.
        if (file.Read(header, sizeof header, got) != Plat::kErrSuccess) return ilErrDamaged;
        if (int r = FromPcx(PcxInfo(header, got, pcx)); r != ilOk) return r;
        info.TypeText = "PCX";
        info.Width = pcx.Width;
        info.Height = pcx.Height;
        info.BitsPerPixel = pcx.BitsPerPixel;
        info.Planes = pcx.Planes;
        info.Colors = pcx.Colors;
        info.Compression = "RLE";
        return ilOk;
    }
    // Nobody cancels here, so the atomics are local; a TIFF is still read whole to count its
    // pages.
    std::atomic<int> percent{0};
    std::atomic<bool> stop{false};
    int pages = 1;
    const std::unique_ptr<QIODevice> source = PictureSource(file, size, ext, percent, stop, 1, &pages);
    QImageReader reader(source.get());
    if (!reader.canRead()) return ilErrFormat;
    const QSize s = reader.size();
    info.TypeText = Plat::UpperCase(reader.format().toStdString());
    info.Width = s.width();
    info.Height = s.height();
    const int depth = DepthOf(reader.imageFormat());
    info.BitsPerPixel = depth;
    // 2 to the depth for 1 to 8 bits (1 gives 2, 8 gives 256), otherwise 0.
    info.Colors = depth > 0 && depth <= 8 ? 1 << depth : 0;
    info.Pages = pages;
    return ilOk;
}

int ReadPicture(const std::string& path, int bitsPerPixel, bool dither, int page, QImage& picture,
                const std::function<bool(int)>& progress) {
    picture = QImage();
    // Shared with the worker so the job outlives this call when it returns early on cancel; path
    // and page are captured by value for the same reason.
    auto job = std::make_shared<TDecodeJob>();
    QThreadPool::globalInstance()->start([job, path, page] {
        try {
            Decode(path, page, *job);
        } catch (...) { // a fault inside a decoder ends this decode, not the program
            std::lock_guard<std::mutex> hold(job->lock);
            job->result = ilErrFault;
            job->done = true;
            job->finished.notify_all();
        }
    });
    // The waiting loop: pending events go on (the Cancel button among them), then the progress is
    // told; a stop asked for there wins even over a decode that has just finished.
    for (int last = -1;;) {
        // Processes pending events here, so the progress callback can observe a Cancel click.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        bool done = false;
        {
            std::unique_lock<std::mutex> hold(job->lock);
            // Waits at most 15 ms a round, so events and progress keep flowing during a long
            // decode.
            done = job->finished.wait_for(hold, std::chrono::milliseconds(15), [&] { return job->done; });
        }
        const int percent = done ? 100 : job->percent.load();
        // Progress is told only when the percent changes, plus once with 100 when the decode is
        // done.
        if (percent != last || done) {
            last = percent;
            if (progress && !progress(percent)) {
                job->stop = true;
                // Returns without waiting: the worker sees stop at its next read or progress
                // check, and the shared job keeps its state alive until then.
                return ilErrCancelled; // the worker ends at its next read and drops its result
            }
        }
        if (done) break;
    }
    // On failure the picture stays null, as set at the start.
    if (job->result != ilOk) return job->result;
    picture = AtDepth(job->image, bitsPerPixel, dither);
    return ilOk;
}

void ImageLibStartup(const std::string& executablePath) {
    // Takes the name after the last "/" or "\" (the whole string when there is none), drops the
    // extension, and lower-cases it: "/opt/app/Viewer.Exe" gives "viewer".
    std::string name = executablePath.substr(executablePath.find_last_of("/\\") + 1);
    // A dot at position 0 is kept, so ".viewer" stays whole.
    if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    Plat::WritePrivateProfileString("ImageLib Twain", "App Name", Plat::LowerCase(name), "iltwain.ini");
}
