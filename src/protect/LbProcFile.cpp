// The byte stream cipher from one file to another (declared in LbProc.h).
#include "LbProc.h"

#include "Files.h"
#include "InOutError.h"

#include <memory>

namespace {

// Files are moved in pieces of this size.
constexpr size_t kPiece = 256 * 1024;

} // namespace

void ByteStreamFile(const std::string& source, const std::string& target, uint32_t seed, uint64_t limit,
                    const TByteProgress& progress) {
    Plat::TFile in;
    CheckIO(in.Open(source, Plat::faccRead, Plat::fshRead, Plat::fcOpenExisting), source);
    Plat::TFile out;
    CheckIO(out.Open(target, Plat::faccWrite, Plat::fshNone, Plat::fcCreateAlways), target);
    try {
        // Larger pieces than the historical 2048 bytes give the same bytes: the key stream runs on
        // across pieces, and a piece comes back short only at the end of the file (or the limit).
        TByteStreamCipher cipher(seed);
        const auto buffer = std::make_unique_for_overwrite<uint8_t[]>(kPiece);
        uint64_t left = limit;
        while (left > 0) {
            const size_t want = left < kPiece ? size_t(left) : kPiece;
            size_t got = 0;
            CheckIO(in.Read(buffer.get(), want, got), source);
            cipher.Crypt(buffer.get(), got);
            CheckIO(out.Write(buffer.get(), got), target);
            left -= got;
            if (progress && !progress(limit - left)) throw EOperationCancelled();
            if (got < want) break;
        }
        CheckIO(out.Close(), target);
    } catch (...) {
        out.Close();
        Plat::DeleteFile(target);
        throw;
    }
}
