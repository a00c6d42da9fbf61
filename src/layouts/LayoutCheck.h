#pragma once

#include "LabelLayoutRecord.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// Whether a layout describes a sheet the program can show and print: counts within
// what a page holds, sizes above 0, every label on the sheet and its text area inside
// the label. The layout tool refuses such a row and the page file such a layout, both
// with this reason.
namespace LayoutCheck {

// Empty for a usable layout, else the first problem, naming its field:
// "field LabelWidth: must be above 0".
QString Problem(const TLabelLayoutRecord& layout);

// The first label, in the order the labels are numbered, that does not lie inside the
// sheet: its column and row (from 1), the edge of the sheet it crosses and how far
// its own edge lies from the sheet's top-left corner, exact (64-bit).
struct TOffSheet {
    enum TEdge { Left, Top, Right, Bottom };
    int Column = 0;
    int Row = 0;
    TEdge Edge = Left;
    std::int64_t Reaches = 0;
};
std::optional<TOffSheet> FirstLabelOffSheet(const TLabelLayoutRecord& layout);

// Two labels of the sheet that cover a part of each other: two columns (Across) or two
// rows closer than a label's width or height, numbered from 1. Not part of Problem: a
// sheet whose labels overlap can still be shown and printed, only no sheet is made so.
struct TOverlap {
    bool Across = true;
    int First = 0;
    int Second = 0;
};
std::optional<TOverlap> FirstOverlap(const TLabelLayoutRecord& layout);

// Why a name cannot be a layout's name: empty, with a character outside Windows-1252,
// or longer than the 255 bytes a library entry holds. bytes gets the name's bytes.
enum class TNameFault { None, Empty, NotWindows1252, TooLong };
TNameFault NameFault(const QString& name, QByteArray* bytes = nullptr);
inline constexpr int LongestName = 255;

} // namespace LayoutCheck
