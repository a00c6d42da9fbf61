#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// Reading a whole file of outside data (a page file, the layout library, the settings
// file, the help index) at once, with a limit far above any real file of its kind and
// far below what would exhaust the program: a file beyond it is refused before a byte
// is read, as are devices, FIFOs and folders, which could block or never end. Running
// out of memory while reading is reported like any read error.
namespace BoundedFile {

// The limits, in bytes. A page of 200 full labels is a few megabytes.
inline constexpr std::int64_t PageFileLimit = 64ll << 20;
inline constexpr std::int64_t LayoutLibraryLimit = 1ll << 20; // 50 layouts are 5 KB
inline constexpr std::int64_t SettingsFileLimit = 16ll << 20;
inline constexpr std::int64_t HelpIndexLimit = 4ll << 20;
// RTF or HTML of one label, from a page file, a file or the clipboard: a full label
// with its font and colour tables is some kilobytes, but its pictures are in it as
// hexadecimal digits, two a byte: room for a few photos of some megabytes each.
inline constexpr std::int64_t LabelTextLimit = 32ll << 20;
// A label template database file: the largest installed one is some hundred kilobytes.
inline constexpr std::int64_t TemplateDatabaseLimit = 16ll << 20;

// A size as people read it: "812 bytes", "3.1 MB", "40 GB".
QString SizeText(std::int64_t bytes);
// A size beyond a limit, both as people read them: "40 GB; at most 64 MB are read".
// Where the usual rounding would show the two alike, one decimal more tells them
// apart, or else the bytes ("67108865 bytes; at most 67108864 bytes are read").
QString BeyondLimitText(std::int64_t size, std::int64_t limit);

// Reads the regular file at path, of at most limit bytes. Throws Failure with the
// text "Cannot open file <path>" and the reason: the system's explanation, "not a
// regular file", "the file is 40 GB; at most 64 MB are read", or "not enough memory".
// path: a name as NativeFileName decodes it, shown in the text as it reads.
QByteArray Read(const QString& path, std::int64_t limit);
// What a reader takes: regular files only (the program), or pipes and devices too,
// read as streams up to the limit (a command-line tool reading /dev/stdin).
enum class Sources { RegularFiles, PipesToo };

// The same for a file name as the system holds it (bytes, which need not be UTF-8);
// the messages name the file as shownPath.
QByteArray ReadNative(const QByteArray& nativePath, std::int64_t limit, const QString& shownPath,
                      Sources sources = Sources::RegularFiles);

} // namespace BoundedFile
