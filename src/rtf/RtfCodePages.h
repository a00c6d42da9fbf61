#pragma once

#include <QString>

#include <array>
#include <memory>
#include <unordered_map>

class QStringDecoder;

// The code pages of RTF text bytes: \ansicpg, \mac and \pc give a document's
// default, a font's \fcharset or \cpg overrides it for the font's text.
namespace RtfCodePages {

// Marks the symbol character set: byte hh is the font's own character hh.
inline constexpr int Symbol = -1;

// The code page of a font character set, or documentCodePage for the default set
// and for sets without one.
int ForCharset(int charset, int documentCodePage);

bool IsDoubleByte(int codePage);

// True when byte b starts a two-byte character in a double-byte code page.
bool IsLeadByte(int codePage, unsigned char b);

// True when this program can decode the code page.
bool IsKnown(int codePage);

} // namespace RtfCodePages

// Decodes bytes of the Windows, Mac and DOS code pages RTF writers use. Single-byte
// pages are looked up in a table built once per page; pages the platform cannot
// decode fall back to Windows-1252.
class RtfCodePageDecoder {
public:
    RtfCodePageDecoder();
    ~RtfCodePageDecoder();
    RtfCodePageDecoder(const RtfCodePageDecoder&) = delete;
    RtfCodePageDecoder& operator=(const RtfCodePageDecoder&) = delete;

    // The character of a single byte (of a single-byte page; the lead byte of a
    // double-byte page alone decodes to U+FFFD).
    char16_t Byte(int codePage, unsigned char b);

    // The character(s) of a lead and trail byte of a double-byte page.
    QString Pair(int codePage, unsigned char lead, unsigned char trail);

    // RtfCodePages::IsKnown, remembered: asking the platform opens a converter.
    bool Knows(int codePage);

private:
    using Table = std::array<char16_t, 256>;
    const Table& TableFor(int codePage);

    std::unordered_map<int, Table> tables_;
    std::unordered_map<int, std::unique_ptr<QStringDecoder>> pairDecoders_;
    std::unordered_map<int, bool> known_;
    int lastPage_ = 0;
    const Table* lastTable_ = nullptr;
};
