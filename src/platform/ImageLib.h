// Picture decoding: our stand-in for the outside image library the system loaded at run time.
//
// Emulates: the library's decode contract as the system calls it: a file name, the bits per pixel
// wanted, a dither flag, for TIFF the page, a progress callback that gets the percentage and stops
// the decode by answering false; the result is a number, greater than 0 on success, else an error
// code whose text ImageLibErrorText gives. Also the information call ("fileinfo" / "getinfo"):
// type text, width, height, bits per pixel, planes, colours, compression text, file size, pages.
// - Decoders: Qt's image I/O (BMP, JPEG, PNG, GIF, ICO, TIFF with pages, TGA through the image
//   formats plugins) and our own PCX decoder (PcxDecode.h). Photo CD, WMF, EPS and DXF are refused
//   with the "not supported" code.
// - Differs: the decode runs on a worker thread while the calling (user-interface) thread waits in a
//   loop that processes pending events and calls the progress callback, as the library's own loop
//   did; the progress is the share of the file read so far, and a stop makes the next read of the
//   decoder fail, so it ends at once.
// - Hostile pictures are refused with an error code and never take more than kPictureMaxPixels
//   pixels: files under 50 bytes, declared sizes beyond the limit, damaged or truncated data.
#pragma once

#include <QImage>
#include <cstdint>
#include <functional>
#include <string>

enum TImageLibCode : int {
    ilOk = 1,
    ilErrOpen = -1,     // the file cannot be opened
    ilErrTooSmall = -2, // fewer than 50 bytes
    ilErrDamaged = -3,  // damaged or truncated data
    ilErrTooLarge = -4, // more pixels than the limit
    ilErrFormat = -5,   // not a picture format that can be read
    ilErrCancelled = -6,
    ilErrPage = -7, // the page does not exist
    ilErrFault = -8, // a fault inside a decoder
};

inline constexpr int kPictureMinFileSize = 50;
inline constexpr int64_t kPictureMaxPixels = 64ll * 1024 * 1024;

// The library's text for an error code.
std::string ImageLibErrorText(int code);

struct TPictureInfo {
    std::string TypeText; // "BMP", "JPG", "PCX", ...
    int Width = 0, Height = 0;
    int BitsPerPixel = 0, Planes = 1;
    int Colors = 0; // 0 or less: true colour
    std::string Compression;
    uint64_t FileSize = 0;
    int Pages = 1;
};

// The picture information of a file (Windows path); ilOk or an error code.
int ReadPictureInfo(const std::string& path, TPictureInfo& info);

// Decodes page `page` (1-based; only TIFF has more than one) of a picture file into `picture`, at
// `bitsPerPixel` (1, 4, 8 or 24; 0 keeps the picture's own). `progress` may be empty.
int ReadPicture(const std::string& path, int bitsPerPixel, bool dither, int page, QImage& picture,
                const std::function<bool(int percent)>& progress);

// At program start: the picture layer's glue notes the program's name (the executable's name,
// lower-cased, without its extension) as "App Name" in section "ImageLib Twain" of "iltwain.ini".
void ImageLibStartup(const std::string& executablePath);
