// thistle lzh encode | thistle lzh decode COUNT: the LZH codec from standard input to standard
// output. The stream is raw, so decoding needs the number of bytes the input had.
#include "Thistle.h"

#include "lzh.h"

#include <cstdio>
#include <vector>

namespace Thistle {
namespace {

// Standard input and output in 64 KiB blocks behind the codec's one-byte callbacks.
class TStdioPump {
public:
    // Both standard streams are reopened in binary before any byte moves, so the compressed data
    // is not altered on its way in or out.
    TStdioPump() : in_(1 << 16), out_(1 << 16) {
        std::freopen(nullptr, "rb", stdin);
        std::freopen(nullptr, "wb", stdout);
    }

    // The size argument is ignored, so each call passes at most one byte. The buffer is refilled
    // only when drained, and got = 0 tells the codec the input has ended.
    void Read(unsigned char* buffer, std::size_t, std::size_t& got) {
        if (inAt_ == inEnd_) {
            inAt_ = 0;
            inEnd_ = std::fread(in_.data(), 1, in_.size(), stdin);
            // Zero bytes with the error flag set is a read failure. Zero bytes without it is the
            // ordinary end of input.
            if (inEnd_ == 0 && std::ferror(stdin)) throw EFailed("cannot read standard input");
        }
        got = 0;
        if (inAt_ < inEnd_) {
            *buffer = in_[inAt_++];
            got = 1;
        }
    }

    // Takes one byte per call and always reports one byte written. The buffer is written out only
    // when it is full or when Flush is called.
    void Write(const unsigned char* buffer, std::size_t, std::size_t& written) {
        if (outAt_ == out_.size()) Flush();
        out_[outAt_++] = *buffer;
        written = 1;
    }

    // Must run after the codec finishes; otherwise up to 64 KiB of output stays in the buffer and
    // is lost. A short fwrite and a failed fflush both throw.
    void Flush() {
        if (outAt_ > 0 && std::fwrite(out_.data(), 1, outAt_, stdout) != outAt_) {
            throw EFailed("cannot write standard output");
        }
        outAt_ = 0;
        if (std::fflush(stdout) != 0) throw EFailed("cannot write standard output");
    }

private:
    std::vector<unsigned char> in_, out_;
    std::size_t inAt_ = 0, inEnd_ = 0, outAt_ = 0;
};

std::size_t ParseCount(const std::string& text) {
    // One to 19 decimal digits only, with no sign or spaces. Nineteen nines is below 2^64, so
    // stoull cannot go out of range here.
    if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos) {
        throw EUsage("COUNT must be a decimal number of bytes");
    }
    return static_cast<std::size_t>(std::stoull(text));
}

int RunLzh(const TArgs& args) {
    if (args.empty()) throw EUsage("encode or decode?");
    // The pump is built before the arguments are checked, so the streams are in binary mode even
    // when usage is rejected.
    TStdioPump pump;
    auto read = [&](unsigned char* b, std::size_t n, std::size_t& got) { pump.Read(b, n, got); };
    auto write = [&](const unsigned char* b, std::size_t n, std::size_t& written) {
        pump.Write(b, n, written);
    };
    try {
        if (args[0] == "encode" && args.size() == 1) {
            LzhEncode(read, write);
        } else if (args[0] == "decode" && args.size() == 2) {
            LzhDecode(ParseCount(args[1]), read, write);
        } else {
            throw EUsage("expects 'encode' or 'decode COUNT'");
        }
    } catch (const ElzhException& e) {
        // Codec errors become EFailed, so main exits 1 with the codec's own message.
        throw EFailed(e.what());
    }
    // Reached only on success. After an exception, whatever is still in the output buffer is never
    // written.
    pump.Flush();
    return kExitOk;
}

const TRegisterVerb reg{{"lzh", "lzh encode | lzh decode COUNT",
                         "LZH-compress standard input to standard output, or decode COUNT bytes", RunLzh}};

} // namespace
} // namespace Thistle
