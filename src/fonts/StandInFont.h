#pragma once

#include <QByteArray>
#include <QPainterPath>
#include <QString>

#include <array>
#include <optional>

// A TrueType font made in memory from outlines: the stand-in that draws a symbol
// font's bytes with glyphs taken from the fonts that have them. Its character map
// gives each byte 0x20..0xFF, at its own code and at its private-use copy U+F0xx,
// the glyph made for it.
namespace StandInFont {

inline constexpr int UnitsPerEm = 2048;
inline constexpr int Codes = 224; // bytes 0x20..0xFF

// An outline as Qt draws it (y grows downwards from the baseline) and its advance,
// both in font units.
struct Glyph {
    QPainterPath outline;
    qreal advance = 0;
};

struct Metrics {
    qreal ascent = 0;  // above the baseline
    qreal descent = 0; // below it, positive
    qreal leading = 0;
};

// The font file, with the family name given. A code without a glyph maps to none.
QByteArray Write(const QString& family, const Metrics& metrics,
                 const std::array<std::optional<Glyph>, Codes>& glyphs);

} // namespace StandInFont
