/*
 * Writes a complete TrueType font into a byte array from glyphs given as painter paths. Write
 * turns each path into an Outline of quadratic curves with FromPath, and GlyphData encodes these
 * while Write gathers the offsets, widths and bounds that other tables need. NameTable and
 * CmapTable make the two tables that depend on the family name and on the codes. The tables are
 * then laid out behind a directory, and last of all the checksum in head is patched, since it
 * covers the whole file.
 */
#include "StandInFont.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Big-endian fields, as TrueType stores them.
struct Bytes {
    // U8 keeps the low eight bits, so a negative number comes out in two's complement: U16(-1)
    // writes FF FF. Callers have to pass values that fit the field.
    QByteArray data;
    void U8(int v) { data.append(char(v & 0xFF)); }
    void U16(int v) {
        U8(v >> 8);
        U8(v);
    }
    void U32(quint32 v) {
        U16(int(v >> 16));
        U16(int(v & 0xFFFF));
    }
    void Pad4() {
        while (data.size() % 4)
            U8(0);
    }
};

// Adds the data as big-endian 32-bit words modulo 2^32, with zeros for bytes past the end: 01 02
// 03 04 05 gives 01020304 + 05000000 = 06020304. Padding a table with zeros therefore leaves its
// sum as it is.
quint32 CheckSum(const QByteArray& data) {
    quint32 sum = 0;
    for (qsizetype i = 0; i < data.size(); i += 4) {
        quint32 word = 0;
        for (qsizetype j = 0; j < 4; ++j)
            word = (word << 8) | quint8(i + j < data.size() ? data[i + j] : 0);
        sum += word;
    }
    return sum;
}

// Outlines far beyond the em are cut, so that point deltas fit their 16 bits.
int Coordinate(qreal v) {
    // Two coordinates differ by 32000 at most, within the 32767 of a signed 16-bit delta.
    return int(std::clamp<long>(std::lround(v), -16000, 16000));
}

struct Point {
    int x;
    int y;
    bool onCurve;
};

struct Outline {
    std::vector<std::vector<Point>> contours;
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int points = 0;
};

// The control point of one quadratic segment close to the cubic one from p0 to p3.
QPointF QuadraticControl(QPointF p0, QPointF c1, QPointF c2, QPointF p3) {
    // A quadratic curve with control q, written as a cubic, has c1 = (p0 + 2q) / 3 and c2 = (2q +
    // p3) / 3; solving their sum for q gives this. With p0 = 0, q = 30, p3 = 90: c1 = 20, c2 = 50,
    // and (3 * 70 - 90) / 4 = 30.
    return (3 * (c1 + c2) - (p0 + p3)) / 4;
}

// Qt hands a TrueType glyph's quadratic segments over as cubic ones; each becomes the
// quadratic segment it was made from again. A genuinely cubic segment (from a font
// with cubic outlines) becomes two quadratic ones that follow it closely.
Outline FromPath(const QPainterPath& path) {
    Outline outline;
    std::vector<Point> contour;
    QPointF last;
    auto add = [&contour](QPointF p, bool onCurve) {
        contour.push_back({Coordinate(p.x()), Coordinate(-p.y()), onCurve});
    };
    auto close = [&outline, &contour] {
        // Qt closes a contour with a line back to its start, which TrueType implies.
        if (contour.size() > 1 && contour.back().onCurve && contour.back().x == contour[0].x &&
            contour.back().y == contour[0].y)
            contour.pop_back();
        if (contour.size() >= 3)
            outline.contours.push_back(std::move(contour));
        contour.clear();
    };
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        const QPointF point(element.x, element.y);
        if (element.isMoveTo()) {
            close();
            add(point, true);
        } else if (contour.empty()) {
            continue;
        } else if (element.isLineTo()) {
            add(point, true);
        } else if (element.isCurveTo() && i + 2 < count) {
            const QPointF c1 = point;
            const QPointF c2(path.elementAt(i + 1).x, path.elementAt(i + 1).y);
            const QPointF end(path.elementAt(i + 2).x, path.elementAt(i + 2).y);
            // A curve takes up three path elements; the loop must step over the other two.
            i += 2;
            // Each end yields its own value for the quadratic control point. They agree when the
            // cubic was made from a quadratic; less than one unit apart counts as equal, and the
            // middle is taken.
            const QPointF q1 = (3 * c1 - last) / 2;
            const QPointF q2 = (3 * c2 - end) / 2;
            if (QLineF(q1, q2).length() < 1) {
                add((q1 + q2) / 2, false);
            } else {
                // Halves the cubic at its middle by repeated averaging: last, m01, a, mid is the
                // first half and mid, b, m23, end the second.
                const QPointF m01 = (last + c1) / 2, m12 = (c1 + c2) / 2, m23 = (c2 + end) / 2;
                const QPointF a = (m01 + m12) / 2, b = (m12 + m23) / 2, mid = (a + b) / 2;
                add(QuadraticControl(last, m01, a, mid), false);
                add(mid, true);
                add(QuadraticControl(mid, b, m23, end), false);
            }
            add(end, true);
            // The continue below skips the common assignment, because point is the first control
            // point here and not the end.
            last = end;
            continue;
        }
        last = point;
    }
    close();
    bool first = true;
    for (const auto& points : outline.contours)
        for (const Point& p : points) {
            outline.xMin = first ? p.x : std::min(outline.xMin, p.x);
            outline.xMax = first ? p.x : std::max(outline.xMax, p.x);
            outline.yMin = first ? p.y : std::min(outline.yMin, p.y);
            outline.yMax = first ? p.y : std::max(outline.yMax, p.y);
            first = false;
            ++outline.points;
        }
    return outline;
}

// A simple glyph: contour ends, no instructions, a flag per point, and every
// coordinate as a 16-bit delta.
QByteArray GlyphData(const Outline& outline) {
    Bytes glyph;
    // No bytes at all: two equal loca offsets mark a glyph without an outline, such as a space.
    if (outline.contours.empty())
        return glyph.data;
    glyph.U16(int(outline.contours.size()));
    glyph.U16(outline.xMin);
    glyph.U16(outline.yMin);
    glyph.U16(outline.xMax);
    glyph.U16(outline.yMax);
    int end = -1;
    for (const auto& points : outline.contours)
        glyph.U16(end += int(points.size()));
    glyph.U16(0);
    // Bit 0 alone is used, so readers expect two-byte deltas for both axes and no repeated flags.
    for (const auto& points : outline.contours)
        for (const Point& p : points)
            glyph.U8(p.onCurve ? 1 : 0);
    int x = 0;
    for (const auto& points : outline.contours)
        for (const Point& p : points) {
            glyph.U16(p.x - x);
            x = p.x;
        }
    int y = 0;
    for (const auto& points : outline.contours)
        for (const Point& p : points) {
            glyph.U16(p.y - y);
            y = p.y;
        }
    glyph.Pad4();
    return glyph.data;
}

// A PostScript name may hold no spaces, so it keeps just ASCII letters and digits: "Zapf Dingbats"
// becomes "ZapfDingbats".
QByteArray NameTable(const QString& family) {
    QString postScript;
    for (const QChar c : family)
        if (c.isLetterOrNumber() && c.unicode() < 0x80)
            postScript += c;
    const QString strings[] = {family, QStringLiteral("Regular"),
                               family + QStringLiteral(" Regular"), family, postScript};
    const int ids[] = {1, 2, 3, 4, 6};
    Bytes table;
    const int count = 5;
    table.U16(0);
    table.U16(count);
    table.U16(6 + 12 * count);
    Bytes text;
    for (int i = 0; i < count; ++i) {
        const qsizetype offset = text.data.size();
        for (const QChar c : strings[i])
            text.U16(c.unicode());
        table.U16(3);      // Windows
        table.U16(1);      // Unicode BMP
        table.U16(0x0409); // English
        table.U16(ids[i]);
        table.U16(int(text.data.size() - offset));
        table.U16(int(offset));
    }
    table.data += text.data;
    return table.data;
}

// Format 4, three segments: the bytes, their private-use copies, and the end mark.
QByteArray CmapTable(const std::array<int, StandInFont::Codes>& glyphOf) {
    Bytes sub;
    const int segments = 3;
    // With 224 codes, 0x20 to 0xFF, this is 16 + 24 + 896 = 936 bytes. The segment limits below
    // and Codes have to agree.
    const int length = 16 + 8 * segments + 2 * 2 * StandInFont::Codes;
    sub.U16(4);
    sub.U16(length);
    sub.U16(0);
    sub.U16(2 * segments);
    sub.U16(4); // searchRange: 2 * 2^floor(log2(3))
    sub.U16(1); // entrySelector
    sub.U16(2); // rangeShift
    for (int end : {0x00FF, 0xF0FF, 0xFFFF})
        sub.U16(end);
    sub.U16(0);
    for (int start : {0x0020, 0xF020, 0xFFFF})
        sub.U16(start);
    // The delta of 1 takes 0xFFFF to 0 modulo 65536, the missing glyph; the other two segments
    // look their glyphs up in the arrays at the end.
    for (int delta : {0, 0, 1})
        sub.U16(delta);
    // Offsets from each entry to its segment's first glyph number.
    sub.U16(2 * 3);
    // Two entries, this and the next, and the whole first copy lie between: 2 * (2 + 224) = 452
    // bytes.
    sub.U16(2 * (2 + StandInFont::Codes));
    sub.U16(0);
    for (int copy = 0; copy < 2; ++copy)
        for (int glyph : glyphOf)
            sub.U16(glyph);
    Bytes table;
    table.U16(0);
    table.U16(2);
    // Both records, Unicode and Windows, point at the one subtable, 20 bytes in: 4 of header and
    // two records of 8.
    for (int platform : {0, 3}) {
        table.U16(platform);
        table.U16(platform == 0 ? 3 : 1);
        table.U32(4 + 2 * 8);
    }
    table.data += sub.data;
    return table.data;
}

} // namespace

namespace StandInFont {

QByteArray Write(const QString& family, const Metrics& metrics,
                 const std::array<std::optional<Glyph>, Codes>& glyphs) {
    std::vector<Outline> outlines(1); // glyph 0: the empty .notdef
    std::vector<int> advances{UnitsPerEm / 2};
    // Zero-filled, so a code without a glyph maps to glyph 0.
    std::array<int, Codes> glyphOf{};
    for (int code = 0; code < Codes; ++code)
        if (glyphs[code]) {
            glyphOf[code] = int(outlines.size());
            outlines.push_back(FromPath(glyphs[code]->outline));
            advances.push_back(std::max(0, int(std::lround(glyphs[code]->advance))));
        }
    const int count = int(outlines.size());

    Bytes glyf, loca, hmtx;
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0, maxPoints = 0, maxContours = 0;
    int minRight = 0, widest = 0;
    bool any = false;
    for (int g = 0; g < count; ++g) {
        const Outline& outline = outlines[g];
        // Noted before the glyph is appended; with the entry added after the loop, glyph g spans
        // loca[g] to loca[g + 1].
        loca.U32(quint32(glyf.data.size()));
        glyf.data += GlyphData(outline);
        hmtx.U16(advances[g]);
        hmtx.U16(outline.xMin);
        widest = std::max(widest, advances[g]);
        // A glyph without an outline has a width but must not pull the bounds to 0.
        if (outline.contours.empty())
            continue;
        xMin = any ? std::min(xMin, outline.xMin) : outline.xMin;
        yMin = any ? std::min(yMin, outline.yMin) : outline.yMin;
        xMax = any ? std::max(xMax, outline.xMax) : outline.xMax;
        yMax = any ? std::max(yMax, outline.yMax) : outline.yMax;
        // Right bearing: with an advance of 500 and xMax 460 it is 40, and negative where the
        // glyph reaches past its advance.
        minRight =
            any ? std::min(minRight, advances[g] - outline.xMax) : advances[g] - outline.xMax;
        any = true;
        maxPoints = std::max(maxPoints, outline.points);
        maxContours = std::max(maxContours, int(outline.contours.size()));
    }
    loca.U32(quint32(glyf.data.size()));

    Bytes head;
    head.U32(0x00010000);
    head.U32(0x00010000); // fontRevision
    head.U32(0);          // checkSumAdjustment, set below
    head.U32(0x5F0F3CF5);
    head.U16(0x000B); // baseline and left sidebearing at 0, integer scaling
    head.U16(UnitsPerEm);
    for (int i = 0; i < 4; ++i)
        head.U32(0); // created, modified
    head.U16(xMin);
    head.U16(yMin);
    head.U16(xMax);
    head.U16(yMax);
    head.U16(0); // macStyle
    head.U16(8); // lowestRecPPEM
    head.U16(2); // fontDirectionHint
    head.U16(1); // long loca offsets
    head.U16(0);

    Bytes hhea;
    hhea.U32(0x00010000);
    hhea.U16(int(std::lround(metrics.ascent)));
    hhea.U16(-int(std::lround(metrics.descent)));
    hhea.U16(int(std::lround(metrics.leading)));
    hhea.U16(widest);
    hhea.U16(xMin);
    hhea.U16(minRight);
    hhea.U16(xMax);
    hhea.U16(1); // caret slope: upright
    hhea.U16(0);
    hhea.U16(0);
    for (int i = 0; i < 4; ++i)
        hhea.U16(0);
    hhea.U16(0);
    hhea.U16(count);

    Bytes maxp;
    maxp.U32(0x00010000);
    maxp.U16(count);
    maxp.U16(maxPoints);
    maxp.U16(maxContours);
    maxp.U16(0); // composite points
    maxp.U16(0); // composite contours
    maxp.U16(2); // zones
    for (int i = 0; i < 8; ++i)
        maxp.U16(0); // no instructions, no components

    Bytes post;
    post.U32(0x00030000); // no glyph names
    post.U32(0);          // italic angle
    post.U16(-UnitsPerEm / 10);
    post.U16(UnitsPerEm / 20);
    for (int i = 0; i < 5; ++i)
        post.U32(0);

    struct Entry {
        const char* tag;
        QByteArray data;
    };
    // In the order of their tags.
    std::vector<Entry> tables{
        {"cmap", CmapTable(glyphOf)}, {"glyf", glyf.data},         {"head", head.data},
        {"hhea", hhea.data},          {"hmtx", hmtx.data},         {"loca", loca.data},
        {"maxp", maxp.data},          {"name", NameTable(family)}, {"post", post.data}};
    const int numTables = int(tables.size());
    Bytes font;
    font.U32(0x00010000);
    font.U16(numTables);
    // For nine tables the three values are 128, 3 and 144 - 128 = 16. The first two hold for 8 to
    // 15 tables.
    font.U16(8 * 16); // searchRange: 16 * 2^floor(log2(9))
    font.U16(3);
    font.U16(numTables * 16 - 8 * 16);
    quint32 offset = quint32(12 + 16 * numTables);
    qsizetype headAt = 0;
    for (const Entry& table : tables) {
        font.data.append(table.tag, 4);
        font.U32(CheckSum(table.data));
        font.U32(offset);
        font.U32(quint32(table.data.size()));
        if (qstrcmp(table.tag, "head") == 0)
            headAt = offset;
        // Rounded up to a multiple of four as Pad4 does below, while the directory keeps the true
        // length: head's 54 bytes take up 56.
        offset += quint32((table.data.size() + 3) & ~3);
    }
    for (const Entry& table : tables) {
        font.data += table.data;
        font.Pad4();
    }
    // Computed while the field, 8 bytes into head, still holds 0. Afterwards the whole file sums
    // to 0xB1B0AFBA, and head's directory entry keeps the sum taken with the field at 0.
    const quint32 adjustment = 0xB1B0AFBAu - CheckSum(font.data);
    for (int i = 0; i < 4; ++i)
        font.data[headAt + 8 + i] = char((adjustment >> (24 - 8 * i)) & 0xFF);
    return font.data;
}

} // namespace StandInFont
