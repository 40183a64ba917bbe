// The packed file entry: the one string per list row that every file list of the system shares,
// its enumerations, and the pure helpers that format and read it.
//
// Directory-list entry (flat view):
//   kind(1) sortkey(11) path "|" icon(1) attr(6) time(11) size(11) expanded(1) level(1+)
// Archive entry:
//   kind(1) sortkey(11) name "|" icon(1) compsize(11) origsize(11) time(11) percent(3) attr(6)
// The icon field is one character whose code is the icon class (1..29). Numbers are the absolute
// value in decimal, left-padded with "0" to the field width, the first character replaced by "-"
// when negative; a value too wide for its field is clamped to the largest that fits (so a size of
// 100 GB shows as 99,999,999,999 and still sorts after every smaller one). The fields behind the
// separator are found from the LAST "|": none of them can hold a "|", while a host file name can.
// The level field is one digit for levels 0..9 and grows for deeper trees (it is the last field).
//
// Tree view stores every entry below the drives as kind "E" with an all-zero key and writes the
// real kind into the path: "C:\DIR\SUB\" becomes "C:\EDIR\ESUB\", the file "C:\DIR\a.txt" becomes
// "C:\EDIR\F<its 11-character key>a.txt". So a directory is followed by its subdirectories, then by
// its files, and its whole subtree follows it directly in the list order (EntryLess below).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

enum TTreeFileListOrder { flNormal, flInverted };
enum TTreeFileListSortTypes { sbName, sbType, sbSize, sbDate };
enum TTreeSearchModeTypes { smNormal, smSubDirectories };
enum TTreeFileDetailItems { fdName, fdSize, fdDate, fdTime, fdAttr };
enum TTreeTextCase { tcLowerCase, tcUpperCase, tcAuto, tcNone };
enum TTreeListDetailItems { ldDrives, ldSystemDirectories, ldDirectories, ldFiles, ldNewFile };
enum TZipListSortTypes { sbZipName, sbZipType, sbCompSize, sbOrigSize, sbZipDate };
enum TZipDetailItems { zdName, zdCompSize, zdOrigSize, zdCompPcnt, zdDate, zdTime, zdAttr };

// A set of the members of one enumeration (the "set of" types of the list's properties).
template <typename E> class TEnumSet {
public:
    constexpr TEnumSet() = default;
    constexpr TEnumSet(std::initializer_list<E> items) {
        for (E e : items)
            bits_ |= 1u << e;
    }
    constexpr bool Has(E e) const { return bits_ & (1u << e); }
    constexpr TEnumSet& Include(E e) { return bits_ |= 1u << e, *this; }
    constexpr TEnumSet& Exclude(E e) { return bits_ &= ~(1u << e), *this; }
    constexpr bool operator==(const TEnumSet&) const = default;
    constexpr uint32_t Bits() const { return bits_; }

private:
    uint32_t bits_ = 0;
};
using TTreeFileDetails = TEnumSet<TTreeFileDetailItems>;
using TTreeListDetails = TEnumSet<TTreeListDetailItems>;
using TZipDetails = TEnumSet<TZipDetailItems>;

namespace FileEntry {

// Field widths and the offsets of the fields behind the separator.
constexpr int kKeyWidth = 11;
constexpr size_t kPathStart = 1 + kKeyWidth;
constexpr int kAttrWidth = 6, kNumWidth = 11, kPcntWidth = 3;
constexpr size_t kOffIcon = 1, kOffAttr = 2, kOffTime = 8, kOffSize = 19, kOffExpanded = 30, kOffLevel = 31;
constexpr size_t kZOffIcon = 1, kZOffComp = 2, kZOffOrig = 13, kZOffTime = 24, kZOffPcnt = 35, kZOffAttr = 38;

// Icon classes with a fixed meaning.
enum : int {
    icFloppy = 1,
    icHardDisk = 2,
    icNetDrive = 3,
    icCdDrive = 4,
    icRamDisk = 5,
    icRoot = 6,
    icParent = 7,
    icFolder = 8,
    icBlank = 9,
    icArchive = 12,
    icOpenFolder = 29
};

// The number rule above.
std::string FormatNumber(int64_t value, int width);
void AppendNumber(std::string& out, int64_t value, int width);
// Reads a field written by FormatNumber; stops at the first non-digit.
int64_t ParseNumber(std::string_view field);

// Position of the separator (the last "|"), or npos.
size_t SeparatorPos(std::string_view entry);

std::string MakeEntry(char kind, std::string_view key, std::string_view path, int icon, uint32_t attr,
                      int64_t time, int64_t size, bool expanded, int level);
std::string MakeZipEntry(char kind, std::string_view key, std::string_view name, int icon, int64_t compSize,
                         int64_t origSize, int64_t time, uint32_t attr);
// 100 - comp*100/orig (integer division), 0 when orig is 0; kept within -99..100 so it fits its field.
int ZipPercent(int64_t compSize, int64_t origSize);

// The list order: case-insensitive, with "|" lowest and "\" next, so that a path sorts before every
// longer path it prefixes and a directory's subtree follows it; identical texts compare equal only
// when they are byte-identical (the byte order breaks ties).
bool EntryLess(std::string_view a, std::string_view b);
// The order EntryLess gives to `entries` (stable: equal entries keep their order), as the indexes
// of the entries from first to last. Each entry's weights are worked out once, so a sort of many
// entries compares at memcmp speed.
std::vector<size_t> EntryOrder(const std::vector<std::string>& entries);

// Extension of a name with its dot ("" when none); the dot of a leading-dot name counts.
std::string_view Extension(std::string_view name);
// Sort key of a directory entry (sbName, sbType, sbSize, sbDate), from the name as stored.
std::string SortKey(TTreeFileListSortTypes by, std::string_view name, int64_t size, int64_t time);
std::string ZipSortKey(TZipListSortTypes by, std::string_view name, int64_t compSize, int64_t origSize,
                       int64_t time);

// Text case of a name as it is read.
std::string ApplyTextCase(TTreeTextCase textCase, std::string_view name);

// Tree-view path encoding. `dirPath` ends in "\"; `key` is the file's own sort key.
std::string TreeEncodeDir(std::string_view dirPath);
std::string TreeEncodeFile(std::string_view filePath, std::string_view key);
// Undoes either encoding (a trailing "\" is dropped).
std::string TreeDecode(std::string_view stored);
// The letter in front of the last component of a tree path; 'B' when there is no "\".
char TreeKindOf(std::string_view stored);

// "1234567" -> "1,234,567" (a leading "-" is kept).
std::string GroupThousands(int64_t value);
// "RHSA" letters of the attribute bits that are set, in that order.
std::string AttrLetters(uint32_t attr);

} // namespace FileEntry
