#pragma once

#include <QByteArray>

#include <cstdint>

class TValueReader;
class TValueWriter;

// One kind of label sheet. Lengths are thousandths of an inch; the field order is
// the order in the layout library and in page files.
struct TLabelLayoutRecord {
    QByteArray LayoutName; // Windows-1252 bytes, compared with ASCII-only case folding
    std::int32_t LabelWidth = 0;
    std::int32_t LabelHeight = 0;
    std::int32_t HorizontalPitch = 0;
    std::int32_t VerticalPitch = 0;
    std::int32_t LeftMargin = 0;
    std::int32_t TopMargin = 0;
    std::int32_t PaperSize = 0; // descriptive only
    std::int32_t PageWidth = 0;
    std::int32_t PageHeight = 0;
    std::int32_t FreeTop = 0; // free (text) area, from the label's top-left corner
    std::int32_t FreeLeft = 0;
    std::int32_t FreeBottom = 0;
    std::int32_t FreeRight = 0;
    std::int32_t NumberAcross = 0;
    std::int32_t NumberDown = 0;
    std::int32_t Reserved1 = 0; // the reserved fields are carried unchanged
    std::int32_t OutlineStyle = 0;
    std::int32_t Reserved2 = 0;
    std::int32_t HorizontalGutter = 0;
    std::int32_t VerticalGutter = 0;
    std::int32_t Reserved3 = 0;
    std::int32_t Reserved4 = 0;

    static constexpr int IntegerFieldCount = 22;
    static const char* const FieldNames[1 + IntegerFieldCount];

    // The integer fields 1..22 in record order.
    std::int32_t& Field(int index);
    std::int32_t Field(int index) const;

    // Labels on the sheet, computed without overflow; negative when a count is.
    std::int64_t CellCount() const;

    bool operator==(const TLabelLayoutRecord&) const = default;
};

// PaperOwnSize: a sheet of any other size; it shows no paper line.
enum PaperSizeCode {
    PaperLetter = 0,
    PaperA4 = 1,
    PaperLetterLandscape = 2,
    PaperA4Landscape = 3,
    PaperOwnSize = 9
};

// The paper sizes everyone knows, thousandths of an inch.
inline constexpr std::int32_t LetterWidth = 8500;
inline constexpr std::int32_t LetterHeight = 11000;
inline constexpr std::int32_t A4Width = 8268;
inline constexpr std::int32_t A4Height = 11693;

// The paper code a record carries for a sheet of this size: Letter, A4 or their
// landscape forms, else PaperOwnSize.
std::int32_t PaperCodeFor(std::int32_t width, std::int32_t height);

inline constexpr int MaxCells = 200;

// Reads the name and then the 22 integers in order.
void ReadLayoutRecord(TValueReader& reader, TLabelLayoutRecord& record);
void WriteLayoutRecord(TValueWriter& writer, const TLabelLayoutRecord& record);

// ASCII letters a-z folded to A-Z, every other byte compared as it is.
bool SameLayoutName(const QByteArray& a, const QByteArray& b);
