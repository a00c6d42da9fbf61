/*
 * Turns clipboard contents into a data table, preferring HTML and falling back to tab-separated
 * text. Read hands the HTML to FromHtml, a single forward scan in which Tag and Entity move the
 * shared index past what they consume. Text gathers in one cell buffer until endCell stores it,
 * and endRow closes the row. Column and row spans are filled with empty cells, so that later cells
 * keep their columns.
 */
#include "merge/ClipboardData.h"

#include "base/Failure.h"
#include "merge/SpreadsheetReader.h"

#include <QHash>
#include <QList>
#include <QMimeData>

#include <algorithm>

namespace ClipboardData {

namespace {

// Far more than any table copied from a sheet.
constexpr qsizetype MostSpan = 1000;

// Looked up with case as written, so &AMP; is not found and stays as typed.
const QHash<QString, QChar>& Entities() {
    static const QHash<QString, QChar> entities = {
        {QStringLiteral("amp"), QLatin1Char('&')},   {QStringLiteral("lt"), QLatin1Char('<')},
        {QStringLiteral("gt"), QLatin1Char('>')},    {QStringLiteral("quot"), QLatin1Char('"')},
        {QStringLiteral("apos"), QLatin1Char('\'')}, {QStringLiteral("nbsp"), QChar(0xA0)},
        {QStringLiteral("euro"), QChar(0x20AC)},     {QStringLiteral("pound"), QChar(0xA3)},
        {QStringLiteral("copy"), QChar(0xA9)},       {QStringLiteral("shy"), QChar(0xAD)},
    };
    return entities;
}

// The text of an entity reference at i (at its '&'); i moves past it. A reference
// that names nothing known is the '&' as it stands.
QString Entity(QStringView html, qsizetype& i) {
    // Without a semicolon end is -1 and the test below fails. The length limit keeps a plain
    // ampersand from pairing with a semicolon far off in the text.
    const qsizetype end = html.indexOf(QLatin1Char(';'), i);
    if (end > i + 1 && end - i <= 10) {
        const QStringView name = html.sliced(i + 1, end - i - 1);
        if (name.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            const uint code =
                name.size() > 1 && (name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X'))
                    ? name.sliced(2).toUInt(&ok, 16)
                    : name.sliced(1).toUInt(&ok, 10);
            // Zero, surrogates and values beyond 0x10FFFF name no character, so such a reference
            // stays as text.
            if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
                i = end + 1;
                return QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
            }
        } else if (const auto found = Entities().constFind(name.toString());
                   found != Entities().cend()) {
            i = end + 1;
            return QString(*found);
        }
    }
    // Only the ampersand is consumed; the caller reads the characters after it as ordinary text.
    ++i;
    return QStringLiteral("&");
}

// The attributes are a view into the scanned HTML, valid only while that text lives.
struct TTag {
    QString name; // lower case, "/td" for an end tag
    QStringView attributes;
};

// The tag at i (at its '<'); i moves past its '>'.
TTag Tag(QStringView html, qsizetype& i) {
    qsizetype k = i + 1;
    const bool closing = k < html.size() && html[k] == QLatin1Char('/');
    if (closing)
        ++k;
    // The name may come out empty, as for a doctype, whose exclamation mark stops the loop at
    // once; it then matches no branch in FromHtml.
    const qsizetype nameStart = k;
    while (k < html.size() && (html[k].isLetterOrNumber() || html[k] == QLatin1Char(':')))
        ++k;
    TTag tag{(closing ? QStringLiteral("/") : QString()) +
                 html.sliced(nameStart, k - nameStart).toString().toLower(),
             {}};
    // The end, past quoted attribute values.
    QChar quote;
    // A > inside quotes does not end the tag: title="a>b" is passed over whole. An unclosed tag or
    // quote runs to the end of the text.
    qsizetype end = k;
    for (; end < html.size(); ++end) {
        const QChar c = html[end];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('>')) {
            break;
        }
    }
    tag.attributes = html.sliced(k, end - k);
    i = std::min(end + 1, html.size());
    return tag;
}

// A missing attribute, a zero or no digits all give 1. Digits stop being read once n passes
// MostSpan, which keeps n from overflowing: 99999 stops at 9999 and is clamped to 1000.
qsizetype SpanOf(QStringView attributes, QLatin1String name) {
    const qsizetype at = attributes.indexOf(name, 0, Qt::CaseInsensitive);
    if (at < 0)
        return 1;
    qsizetype k = at + name.size();
    while (k < attributes.size() &&
           (attributes[k] == QLatin1Char('=') || attributes[k] == QLatin1Char('"') ||
            attributes[k] == QLatin1Char('\'') || attributes[k].isSpace()))
        ++k;
    qsizetype n = 0;
    while (k < attributes.size() && attributes[k].isDigit() && n <= MostSpan)
        n = n * 10 + attributes[k++].digitValue();
    return std::clamp<qsizetype>(n, 1, MostSpan);
}

// The text of a cell as shown: blanks collapsed, line breaks where br and
// paragraphs put them, none at the ends.
QString Shown(const QString& raw) {
    // Split before simplified(), which would otherwise turn the line breaks into blanks too. Empty
    // lines are then dropped at both ends but kept in the middle.
    QStringList lines = raw.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = line.simplified();
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    while (!lines.isEmpty() && lines.first().isEmpty())
        lines.removeFirst();
    return lines.join(QLatin1Char('\n')).replace(QChar(0xA0), QLatin1Char(' '));
}

} // namespace

TDataTable FromHtml(QStringView html, CsvReader::Header header) {
    TDataTable table;
    // The scan starts at the table tag itself, so that tag is what raises depth to 1.
    qsizetype i = html.indexOf(QLatin1String("<table"), 0, Qt::CaseInsensitive);
    if (i < 0)
        return table;
    int depth = 0;
    bool inRow = false;
    bool inCell = false;
    QString cell;
    qsizetype cellSpan = 1;
    qsizetype cellRows = 1;
    QList<qsizetype> rowsLeft; // per column, how many rows below a span still covers
    qsizetype column = 0;
    qsizetype width = 0;
    qsizetype cells = 0;
    // Rows are counted as well as cells, so a table of endless empty rows also reaches the limit.
    const auto counted = [&](qsizetype n) {
        cells += n;
        if (cells > SpreadsheetReader::MaxCells)
            throw Failure(QStringLiteral("Cannot read the clipboard"),
                          QStringLiteral("the table has more than %1 cells")
                              .arg(SpreadsheetReader::MaxCells));
    };
    // Cells covered by spans from rows above, at the column reached.
    const auto skipCovered = [&] {
        while (column < rowsLeft.size() && rowsLeft[column] > 0 && column < CsvReader::MaxColumns) {
            --rowsLeft[column++];
            table.AddCell({});
            counted(1);
        }
    };
    const auto endCell = [&] {
        if (!inCell)
            return;
        inCell = false;
        skipCovered();
        // A cell that would cross the last allowed column is cut there, and one starting beyond it
        // is dropped. With colspan 3 the text goes into the first column and two empty cells
        // follow.
        const qsizetype span = std::min(cellSpan, CsvReader::MaxColumns - column);
        if (span <= 0)
            return;
        counted(span);
        table.AddCell(Shown(cell));
        for (qsizetype k = 1; k < span; ++k)
            table.AddCell({});
        if (rowsLeft.size() < column + span)
            rowsLeft.resize(column + span);
        // A rowspan of 3 leaves 2 rows below to cover. The larger value wins where a wide cell
        // overlaps a span still running from above.
        for (qsizetype k = 0; k < span; ++k)
            rowsLeft[column + k] = std::max(rowsLeft[column + k], cellRows - 1);
        column += span;
    };
    // Called at a row's start, at its end and after the scan; inRow makes the repeated calls
    // harmless, so </tr><tr> stores one row.
    const auto endRow = [&] {
        endCell();
        if (!inRow)
            return;
        skipCovered();
        // Columns past the row's last cell get no filler, but a span over them has still used up
        // one row.
        for (qsizetype k = column; k < rowsLeft.size(); ++k)
            rowsLeft[k] = std::max<qsizetype>(rowsLeft[k] - 1, 0);
        inRow = false;
        width = std::max(width, column);
        table.EndRow();
        counted(1);
        column = 0;
    };
    while (i < html.size()) {
        const QChar c = html[i];
        if (c == QLatin1Char('<')) {
            // Handled before Tag, which would end the comment at its first >. An unclosed comment
            // ends the scan.
            if (html.sliced(i).startsWith(QLatin1String("<!--"))) {
                const qsizetype end = html.indexOf(QLatin1String("-->"), i + 4);
                i = end < 0 ? html.size() : end + 3;
                continue;
            }
            const TTag tag = Tag(html, i);
            if (tag.name == QLatin1String("table")) {
                ++depth;
            } else if (tag.name == QLatin1String("/table")) {
                // Leaves the loop when the outermost table closes, so later tables are not read.
                if (--depth == 0)
                    break;
            } else if (depth > 1) {
                // A table in a cell: its text goes into the cell.
                if (tag.name == QLatin1String("br") || tag.name == QLatin1String("/tr"))
                    cell += QLatin1Char('\n');
                else if (tag.name == QLatin1String("/td") || tag.name == QLatin1String("/th"))
                    cell += QLatin1Char(' ');
            } else if (tag.name == QLatin1String("tr")) {
                // HTML lets </tr> and </td> be omitted, so a new row or cell first closes the one
                // before it.
                endRow();
                inRow = true;
            } else if (tag.name == QLatin1String("/tr")) {
                endRow();
            } else if (tag.name == QLatin1String("td") || tag.name == QLatin1String("th")) {
                endCell();
                if (!inRow)
                    inRow = true;
                inCell = true;
                // Also drops line breaks that br or p tags added between cells.
                cell.clear();
                cellSpan = SpanOf(tag.attributes, QLatin1String("colspan"));
                cellRows = SpanOf(tag.attributes, QLatin1String("rowspan"));
            } else if (tag.name == QLatin1String("/td") || tag.name == QLatin1String("/th")) {
                endCell();
            } else if (tag.name == QLatin1String("br") || tag.name == QLatin1String("p") ||
                       tag.name == QLatin1String("/p") || tag.name == QLatin1String("div") ||
                       tag.name == QLatin1String("/div")) {
                cell += QLatin1Char('\n');
            } else if (tag.name == QLatin1String("script") || tag.name == QLatin1String("style")) {
                // Script and style bodies may hold < signs, so the scan jumps to the end tag,
                // which then matches no branch.
                const qsizetype end =
                    html.indexOf(QLatin1String("</") + tag.name, i, Qt::CaseInsensitive);
                i = end < 0 ? html.size() : end;
            }
            continue;
        }
        if (c == QLatin1Char('&')) {
            // Called outside cells too, because it is what moves i on.
            const QString text = Entity(html, i);
            if (inCell)
                cell += text;
            continue;
        }
        if (inCell)
            cell += c;
        ++i;
    }
    // Stores a last row left open by the end of the table or of the text.
    endRow();
    if (header == CsvReader::Header::FirstRow)
        table.SetColumns(table.TakeFirstRow());
    // The first row may hold fewer names than the widest row has cells, so the remaining columns
    // are added here.
    table.AddColumnsUpTo(width);
    return table;
}

// HTML that yields no columns falls through to the text, but a Failure from FromHtml, such as too
// many cells, goes straight to the caller.
TDataTable Read(const QMimeData& data, CsvReader::Header header) {
    if (data.hasHtml()) {
        TDataTable table = FromHtml(data.html(), header);
        if (!table.Columns.isEmpty())
            return table;
    }
    const QString text = data.text();
    if (text.isEmpty())
        throw Failure(QStringLiteral("Cannot read the clipboard"),
                      QStringLiteral("it holds no table or text"));
    CsvReader::Options options;
    options.Separator = QLatin1Char('\t');
    options.HeaderRow = header;
    try {
        return CsvReader::Parse(text, options);
    } catch (const Failure& failure) {
        // Keeps the parser's reason but puts it under the clipboard's own heading.
        throw Failure(QStringLiteral("Cannot read the clipboard"), failure.reason());
    }
}

} // namespace ClipboardData
