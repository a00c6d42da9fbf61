/*
 * Gives the integers of a layout record numbers and streams the record by them: the name first,
 * then fields 1 to 22. The table in Field therefore fixes the stored order, and moving an entry
 * changes how existing data is read.
 */
#include "LabelLayoutRecord.h"

#include "ValueStream.h"

// Entry 0 is the name; from 1 on, the index is the one Field takes, so FieldNames[5] and Field(5)
// are both the left margin. The two tables have to change together.
const char* const TLabelLayoutRecord::FieldNames[1 + IntegerFieldCount] = {
    "LayoutName",     "LabelWidth", "LabelHeight",  "HorizontalPitch", "VerticalPitch",
    "LeftMargin",     "TopMargin",  "PaperSize",    "PageWidth",       "PageHeight",
    "FreeTop",        "FreeLeft",   "FreeBottom",   "FreeRight",       "NumberAcross",
    "NumberDown",     "Reserved1",  "OutlineStyle", "Reserved2",       "HorizontalGutter",
    "VerticalGutter", "Reserved3",  "Reserved4",
};

std::int32_t& TLabelLayoutRecord::Field(int index) {
    std::int32_t* const fields[IntegerFieldCount] = {
        &LabelWidth, &LabelHeight,  &HorizontalPitch, &VerticalPitch,    &LeftMargin,
        &TopMargin,  &PaperSize,    &PageWidth,       &PageHeight,       &FreeTop,
        &FreeLeft,   &FreeBottom,   &FreeRight,       &NumberAcross,     &NumberDown,
        &Reserved1,  &OutlineStyle, &Reserved2,       &HorizontalGutter, &VerticalGutter,
        &Reserved3,  &Reserved4,
    };
    Q_ASSERT(index >= 1 && index <= IntegerFieldCount);
    return *fields[index - 1];
}

std::int32_t TLabelLayoutRecord::Field(int index) const {
    // The cast only lets both versions share one table; the value is returned as a copy and
    // nothing is written.
    return const_cast<TLabelLayoutRecord*>(this)->Field(index);
}

std::int64_t TLabelLayoutRecord::CellCount() const {
    // Widened before multiplying: 100000 by 100000 is 10^10, too much for 32 bits.
    return std::int64_t(NumberAcross) * std::int64_t(NumberDown);
}

void ReadLayoutRecord(TValueReader& reader, TLabelLayoutRecord& record) {
    record.LayoutName = reader.ReadString();
    for (int i = 1; i <= TLabelLayoutRecord::IntegerFieldCount; ++i)
        record.Field(i) = reader.ReadInteger();
}

void WriteLayoutRecord(TValueWriter& writer, const TLabelLayoutRecord& record) {
    writer.WriteString(record.LayoutName);
    for (int i = 1; i <= TLabelLayoutRecord::IntegerFieldCount; ++i)
        writer.WriteInteger(record.Field(i));
}

bool SameLayoutName(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    for (qsizetype i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i]))
            return false;
    return true;
}

// Only exact sizes match: 8500 by 11000 gives PaperLetter, the two swapped PaperLetterLandscape,
// and 8500 by 11001 PaperOwnSize.
std::int32_t PaperCodeFor(std::int32_t width, std::int32_t height) {
    if (width == LetterWidth && height == LetterHeight)
        return PaperLetter;
    if (width == A4Width && height == A4Height)
        return PaperA4;
    if (width == LetterHeight && height == LetterWidth)
        return PaperLetterLandscape;
    if (width == A4Height && height == A4Width)
        return PaperA4Landscape;
    return PaperOwnSize;
}
