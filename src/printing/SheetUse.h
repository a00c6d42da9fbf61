#pragma once

#include "base/ProfileFile.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <array>
#include <optional>

// The used positions of a partly used sheet: which labels of a layout's sheet already
// carry a print, so that the next print leaves them alone. Kept per layout in the
// settings file, in the section "Used Labels:" and the layout's name (NamedSection),
// key "Positions", a label list such as 1-3,7; no section is a new sheet.
namespace SheetUse {

inline constexpr int Positions = 501;
using TPositions = std::array<bool, Positions>;

// The ranges of a label list ("1,3,7-12"), first to last, in the order given;
// nothing when the text is not such a list. The numbers are not checked against a
// sheet.
std::optional<QList<QPair<long long, long long>>> ParseLabelList(const QByteArray& text);
// The positions of count as a label list, runs joined: "1-3,7"; empty when none.
QString LabelList(const TPositions& positions, int count);

QString Section(const QString& layoutName);
// The layout's used positions, within its count positions; a list that cannot be
// read, or numbers beyond the sheet, count as not used.
TPositions Read(const TProfileFile::Snapshot& settings, const QString& layoutName, int count);
// Stores them; none used forgets the sheet.
void Write(TProfileFile& settings, const QString& layoutName, const TPositions& used, int count);

// The sheet after a print: the used positions and every position a label was printed
// on (chosen, free and holding text; an empty label leaves its place blank).
TPositions AfterPrinting(const TPositions& used, const TPositions& printed,
                         const TPositions& holdsText, int count);

// "Label 2 holds text but is on a used position; it will not print", or for more
// "Labels 2 and 3 hold text but are on used positions; they will not print"; empty
// when no label with text is on a used position.
QString UsedTextMessage(const TPositions& holdsText, const TPositions& used, int count);

} // namespace SheetUse
