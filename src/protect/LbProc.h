// Stream and file processing over the cipher primitives (LbCipher.h): Blowfish over a whole stream
// with the system's last-block rule, and the byte stream cipher from one file to another.
#pragma once

#include "LbCipher.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <limits>
#include <string>
#include <string_view>

// Blowfish in electronic-codebook mode over a stream, from the input's current position to its end.
//
// Encrypted layout of an input of L bytes: its L div 8 whole blocks, each encrypted, then one
// final block holding the remaining L mod 8 bytes (0..7) at its start, zeros after them and their
// count in its last byte, encrypted too. The output is always 8 * (L div 8 + 1) bytes.
//
// Decrypting writes every whole block but the last as it decrypts; the last decrypts to the
// final block above and only as many of its first bytes as its last byte says are written. Bytes
// after the last whole block are ignored. ECipherException ("Invalid file format") when the input
// is shorter than one block or the last block's count byte is above 7; what was written before
// stays written. std::ios_base::failure when a stream reports a read or write error.
void BlowfishStreamCrypt(std::istream& input, std::ostream& output, const TKey128& key, bool encrypt);
std::string BlowfishStreamCrypt(std::string_view input, const TKey128& key, bool encrypt);

// Raised when the user stops a long operation through its progress callback.
class EOperationCancelled : public std::runtime_error {
public:
    EOperationCancelled() : std::runtime_error("The operation was cancelled.") {}
};

// Told the number of bytes done so far, after every piece; false stops the work.
using TByteProgress = std::function<bool(uint64_t done)>;

// XORs the bytes of the file `source` with the byte stream cipher seeded with `seed` and writes
// them to `target` (created, or truncated when it exists), both Windows paths. At most `limit`
// bytes are taken from the start of the source (a caller drops a trailer this way); the key stream
// runs on from one piece of the file to the next. The source is opened for reading with others
// allowed to read but not to write, so the target can never be the source.
// EInOutError with the platform's error number when a file cannot be opened, read or written;
// the partly written target is then removed and the source is left as it was. `progress`, when
// given, hears of each piece written; when it answers false the target is removed the same way and
// EOperationCancelled is raised.
void ByteStreamFile(const std::string& source, const std::string& target, uint32_t seed,
                    uint64_t limit = std::numeric_limits<uint64_t>::max(),
                    const TByteProgress& progress = {});
