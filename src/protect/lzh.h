// The LZH codec: LZHUF (LZSS over a 4096-byte ring, literals and match lengths coded with one
// adaptive Huffman code, match positions with a static prefix table plus six plain bits).
//
// The stream is raw: no header and no length. The caller keeps the number of bytes it decodes to
// (the split set's trailer, the installer's file table) and hands it back to LzhDecode. The same raw
// stream is what LHA archives carry for the method "-lh1-".
//
// Both directions move one byte per callback call so that callers can buffer and keep their user
// interface alive between calls. Failures of the callbacks are exceptions; they pass through the
// codec unchanged, after it has freed its tables.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>

// The codec's own failures. Its messages are fixed texts (kLzhNoMemory and kLzhFreeFailed), plus
// kLzhWriteFailed for a write callback that accepted no byte.
class ElzhException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kLzhNoMemory = "LZH : Cannot get memory for dictionary tables";
// Freeing the tables cannot fail with the standard allocator, so the codec never raises this text;
// callers that report codec failures by text keep it for completeness of the message set.
inline constexpr const char* kLzhFreeFailed = "LZH : Error freeing memory for dictionary tables";
inline constexpr const char* kLzhWriteFailed = "LZH : Cannot write the output";

// readByte(buffer, 1, got): stores up to one byte in buffer and sets got to the number stored;
// got 0 means the input is exhausted. The codec always asks for exactly one byte.
using TLzhReadByte = std::function<void(unsigned char* buffer, std::size_t count, std::size_t& got)>;
// writeByte(buffer, 1, written): takes one byte and sets written to the number taken. The codec
// never calls it with count 0: flushing a caller's buffer is the caller's business after the call.
using TLzhWriteByte =
    std::function<void(const unsigned char* buffer, std::size_t count, std::size_t& written)>;

// Compresses the whole input into one raw stream and returns the number of input bytes. An empty
// input writes nothing and returns 0. Raises ElzhException(kLzhNoMemory) before reading any byte
// when the working tables cannot be allocated, ElzhException(kLzhWriteFailed) when writeByte takes
// no byte.
std::size_t LzhEncode(const TLzhReadByte& readByte, const TLzhWriteByte& writeByte);

// Decodes until exactly `count` bytes have been written (the last match may be cut short), or until
// *continueFlag is found cleared (checked before every symbol, so callbacks may clear it). Once
// readByte delivers no more bytes the stream continues with zero bits: the codec has no check
// value, so a short or corrupt stream decodes to wrong bytes without notice. Returns the number of
// bytes written (count unless stopped by the flag). Raises as LzhEncode does.
std::size_t LzhDecode(std::size_t count, const TLzhReadByte& readByte, const TLzhWriteByte& writeByte,
                      const bool* continueFlag = nullptr);
