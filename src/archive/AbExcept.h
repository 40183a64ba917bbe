// The zip engine's exception classes and its numbered message table.
//
// Every engine failure is an EAbException carrying its message number; the texts come from one
// table (AbStrRes). Failures of the file layer carry a Windows error number instead and are sorted
// into the error classes that per-item failure reports use (TAbErrorClass).
#pragma once

#include "WinError.h"

#include <cstdint>
#include <stdexcept>
#include <string>

// Message numbers of the engine's string table.
enum : int {
    AbZipVersionNeeded = 1,
    AbUnknownCompressionMethod = 2,
    AbNoExtractionMethod = 3,
    AbInvalidPassword = 4,
    AbNoInsertionMethod = 5,
    AbInvalidFactor = 6,
    AbDuplicateName = 7,
    AbUnsupportedCompressionMethod = 8,
    AbUserAbort = 9,
    AbArchiveBusy = 10,
    AbDiskRequest = 11,
    AbLastDiskRequest = 12,
    AbBadSpanStream = 13,
    AbDiskNumRequest = 14,
    AbNoOverwriteSpanStream = 15,
    AbNoSpannedSelfExtract = 16,
    AbBlankDisk = 17,
    AbStreamFull = 18,
    AbNoSuchDirectory = 19,
    AbInflateBlockError = 20,
    AbBadStreamType = 21,
    AbTruncateError = 22,
    AbZipBadCRC = 23,
    AbZipBadStub = 24,
    AbFileNotFound = 25,
    AbInvalidLFH = 26,
    AbNoArchive = 27,
    AbErrZipInvalid = 28,
    AbZipTooLarge = 29, // our addition: the format without its 64-bit extension holds at most 4 GiB
    AbUnsafeName = 30,  // our addition: a stored name that would leave the extraction folder
    AbMethodBase = 100, // 101..112: method names
    AbVMSReadTooManyBytes = 200,
    AbVMSInvalidOrigin = 201,
    AbVMSErrorOpenSwap = 202,
    AbVMSSeekFail = 203,
    AbVMSReadFail = 204,
    AbVMSWriteFail = 205,
    AbVMSWriteTooManyBytes = 206,
};

// The text of message `id` ("" for a number the table does not hold).
std::string AbStrRes(int id);
// The text with its "%d" or "%s" filled in.
std::string AbStrResFmt(int id, const std::string& arg);

// Classes of per-item failures (TAbArchiveItemFailureEvent).
enum TAbErrorClass : int {
    ecAbbrevia = 0,        // engine error: the code is the engine's message number
    ecInOutError = 1,      // input/output error: the code is the operating system's error number
    ecFilerError = 2,      // stream filing error
    ecFileCreateError = 3, // a file that cannot be created
    ecFileOpenError = 4,   // a file that cannot be opened
    ecOther = 5,           // any other failure
};

class EAbException : public std::runtime_error {
public:
    EAbException(int code, const std::string& message) : std::runtime_error(message), ErrorCode(code) {}
    explicit EAbException(int code) : EAbException(code, AbStrRes(code)) {}
    int ErrorCode;
};

#define AB_EXCEPTION(NAME, CODE)                                                                             \
    class NAME : public EAbException {                                                                       \
    public:                                                                                                  \
        NAME() : EAbException(CODE) {}                                                                       \
        explicit NAME(const std::string& message) : EAbException(CODE, message) {}                           \
    }

// What a program tells its user of an error: the engine's message with its number
// ("... (engine message 4)") for the engine's own errors, the text of any other.
std::string AbErrorLine(const std::exception& e);

AB_EXCEPTION(EAbZipVersion, AbZipVersionNeeded);
AB_EXCEPTION(EAbZipInvalidMethod, AbUnknownCompressionMethod);
AB_EXCEPTION(EAbZipNoExtraction, AbNoExtractionMethod);
AB_EXCEPTION(EAbZipInvalidPassword, AbInvalidPassword);
AB_EXCEPTION(EAbZipNoInsertion, AbNoInsertionMethod);
AB_EXCEPTION(EAbZipInvalidFactor, AbInvalidFactor);
AB_EXCEPTION(EAbZipUnsupported, AbUnsupportedCompressionMethod);
AB_EXCEPTION(EAbUserAbort, AbUserAbort);
AB_EXCEPTION(EAbArchiveBusy, AbArchiveBusy);
AB_EXCEPTION(EAbZipBadSpanStream, AbBadSpanStream);
AB_EXCEPTION(EAbZipSpanOverwrite, AbNoOverwriteSpanStream);
AB_EXCEPTION(EAbZipNoSpannedSelfExtract, AbNoSpannedSelfExtract);
AB_EXCEPTION(EAbZipStreamFull, AbStreamFull);
AB_EXCEPTION(EAbNoSuchDirectory, AbNoSuchDirectory);
AB_EXCEPTION(EAbZipInflateBlock, AbInflateBlockError);
AB_EXCEPTION(EAbBadStream, AbBadStreamType);
AB_EXCEPTION(EAbZipBadCRC, AbZipBadCRC);
AB_EXCEPTION(EAbZipInvalidStub, AbZipBadStub);
AB_EXCEPTION(EAbZipInvalidLFH, AbInvalidLFH);
AB_EXCEPTION(EAbNoArchive, AbNoArchive);
AB_EXCEPTION(EAbZipInvalid, AbErrZipInvalid);
AB_EXCEPTION(EAbZipTooLarge, AbZipTooLarge);
AB_EXCEPTION(EAbUnsafeName, AbUnsafeName);
AB_EXCEPTION(EAbVMSInvalidOrigin, AbVMSInvalidOrigin);
AB_EXCEPTION(EAbVMSErrorOpenSwap, AbVMSErrorOpenSwap);
AB_EXCEPTION(EAbVMSSeekFail, AbVMSSeekFail);
AB_EXCEPTION(EAbVMSReadFail, AbVMSReadFail);
AB_EXCEPTION(EAbVMSWriteFail, AbVMSWriteFail);
#undef AB_EXCEPTION

// A failure of the file layer, carrying the Windows error number (error class 1).
class EAbInOutError : public std::runtime_error {
public:
    EAbInOutError(Plat::WinError code, const std::string& context);
    Plat::WinError Code;
};
// A file that could not be created (class 3) or opened (class 4).
class EAbFCreateError : public EAbInOutError {
public:
    using EAbInOutError::EAbInOutError;
};
class EAbFOpenError : public EAbInOutError {
public:
    using EAbInOutError::EAbInOutError;
};

// The error class and code of the exception in flight (call inside a catch block).
void AbClassifyCurrentException(TAbErrorClass& errorClass, int& errorCode);
