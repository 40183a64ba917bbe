// The engine's message table and the sorting of failures into error classes.
#include "AbExcept.h"

#include <exception>
#include <map>
#include <new>

namespace {

// The table is a function-local static, so it is built once, on the first call, and that first
// build is thread-safe in C++11. Numbers 101 to 112 hold method names, with four of them reading
// "Reduced".
const std::map<int, const char*>& Table() {
    static const std::map<int, const char*> table = {
        {1, "Cannot extract file - newer version required"},
        {2, "Cannot extract file - unsupported compression method"},
        {3, "Cannot extract file - no extraction support provided"},
        {4, "Cannot extract file - invalid password"},
        {5, "Cannot insert file - no insertion support provided"},
        {6, "Invalid Reduce Factor"},
        {7, "Cannot insert file - duplicates stored name"},
        {8, "Cannot insert file - unsupported compression method"},
        {9, "Process aborted by user"},
        {10, "Archive is busy - cannot process new requests"},
        {11, "Insert floppy"},
        {12, "Insert the last disk in the spanned disk set"},
        {13, "Spanned archives must be opened as file streams"},
        {14, "Insert disk number %d of the spanned disk set"},
        {15, "Cannot update an existing spanned disk set"},
        {16, "Cannot make a self-extracting spanned disk set"},
        {17, "Insert a blank floppy disk"},
        {18, "Stream write error"},
        {19, "Directory does not exist"},
        {20, "Cannot inflate block"},
        {21, "Cannot truncate this type of stream"},
        {22, "Error truncating Zip File"},
        {23, "Failed CRC Check"},
        {24, "Stub must be an executable"},
        {25, "File not found"},
        {26, "Invalid Local File Header entry"},
        {27, "Archive does not exist - FileName is blank"},
        {28, "Invalid file - not a PKZip file"},
        {29, "File too large - a zip archive without its 64-bit extension holds at most 4 GiB"},
        {30, "Cannot extract file - the stored name leads outside the destination folder"},
        {101, "Stored"},
        {102, "Shrunk"},
        {103, "Reduced"},
        {104, "Reduced"},
        {105, "Reduced"},
        {106, "Reduced"},
        {107, "Imploded"},
        {108, "Tokenized"},
        {109, "Deflated"},
        {110, "Enhanced Deflation"},
        {111, "DCL Imploded"},
        {112, "Best Method"},
        {200, "VMS: request to read too many bytes [%d]"},
        {201, "VMS: invalid origin %d, should be 0, 1, 2"},
        {202, "VMS: Cannot open swap file %s"},
        {203, "VMS: Failed to seek in swap file %s"},
        {204, "VMS: Failed to read %d bytes from swap file %s"},
        {205, "VMS: Failed to write %d bytes to swap file %s"},
        {206, "VMS: request to write too many bytes [%d]"},
    };
    return table;
}

} // namespace

// An id the table does not hold gives an empty string, so EAbException(code) with such a code
// carries an empty what().
std::string AbStrRes(int id) {
    auto it = Table().find(id);
    return it == Table().end() ? std::string() : std::string(it->second);
}

// Only the first directive found is filled, and "%d" is tried before "%s". For 204 with arg "512",
// the result is "VMS: Failed to read 512 bytes from swap file %s", with the "%s" left in place.
// Text with no directive comes back unchanged.
std::string AbStrResFmt(int id, const std::string& arg) {
    std::string text = AbStrRes(id);
    for (const char* directive : {"%d", "%s"}) {
        size_t at = text.find(directive);
        if (at != std::string::npos) {
            // Both directives are two characters long, so the same length is cut for either.
            text.replace(at, 2, arg);
            break;
        }
    }
    return text;
}

// The message is the platform's text for the code, led by the context and ": " when there is a
// context (the streams pass a path).
EAbInOutError::EAbInOutError(Plat::WinError code, const std::string& context)
    : std::runtime_error(context.empty() ? Plat::WinErrorMessage(code)
                                         : context + ": " + Plat::WinErrorMessage(code)),
      Code(code) {}

// The bare throw rethrows the exception in flight so the catch clauses can sort it. With no
// exception in flight it calls std::terminate.
void AbClassifyCurrentException(TAbErrorClass& errorClass, int& errorCode) {
    try {
        throw;
    } catch (const EAbException& e) {
        errorClass = ecAbbrevia;
        errorCode = e.ErrorCode;
    } catch (const EAbFCreateError& e) {
        errorClass = ecFileCreateError;
        errorCode = int(e.Code);
    } catch (const EAbFOpenError& e) {
        errorClass = ecFileOpenError;
        errorCode = int(e.Code);
    } catch (const EAbInOutError& e) {
        errorClass = ecInOutError;
        errorCode = int(e.Code);
    } catch (const std::bad_alloc&) {
        // Running out of memory gets the platform's not-enough-memory number, so it can be told
        // apart from the unknown failures below, which get code 0.
        errorClass = ecOther;
        errorCode = int(Plat::kErrNotEnoughMemory);
    } catch (...) {
        errorClass = ecOther;
        errorCode = 0;
    }
}

// dynamic_cast picks out the engine's own errors. For example, EAbZipInvalidPassword gives "Cannot
// extract file - invalid password (engine message 4)".
std::string AbErrorLine(const std::exception& e) {
    if (const auto* engine = dynamic_cast<const EAbException*>(&e))
        return std::string(e.what()) + " (engine message " + std::to_string(engine->ErrorCode) + ")";
    return e.what();
}
