/*
 * Turns the bytes of an ODS, flat ODS or XLSX file into the names of its sheets and, when options
 * are given, the table of one sheet. Parse and SheetNames both go through Read, which tells the
 * kind of file from its contents and takes the ODS or the XLSX path. Both paths stream the XML
 * into a TSheetBuilder, left to right and top to bottom; it drops empty edges and holds the size
 * limit. An XLSX sheet needs the workbook's relationships, shared strings and styles first, since
 * its cells refer to them by index. Broken XML in a sheet ends in a Failure, not in a partial
 * table.
 */
#include "merge/SpreadsheetReader.h"

#include "base/Failure.h"
#include "merge/NumberFormat.h"
#include "merge/ZipArchive.h"

#include <QBuffer>
#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>
#include <new>
#include <optional>

namespace SpreadsheetReader {

namespace {

// The ODS functions match elements by namespace and local name, since a document may choose its
// own prefixes. The XLSX functions match local names alone, so the strict and the transitional
// variants, whose namespaces differ, read the same way.
const QString OfficeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString TableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString TextNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString ManifestNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");
constexpr QByteArrayView OleSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// Gives the refusals raised here the same text, with the reason apart from it; Read tells them by
// that text from failures that carry only a reason. Being noreturn, it may end a function that has
// a result, as in ZipKind.
[[noreturn]] void Fail(const QString& reason) {
    throw Failure(QStringLiteral("Cannot read the spreadsheet"), reason);
}

[[noreturn]] void Damaged(const QString& what) {
    Fail(QStringLiteral("the file is damaged (%1)").arg(what));
}

[[noreturn]] void Protected() {
    Fail(QStringLiteral("it is protected by a password; save it without one and choose it again"));
}

// XML read from its bytes in pieces, so a large member is not held decoded whole too.
struct TXml {
    // Buffer points at the member Bytes, not at the argument, so a temporary such as the result of
    // zip.Read may be passed. The QByteArray copy shares its data and costs little.
    explicit TXml(const QByteArray& bytes) : Bytes(bytes), Buffer(&Bytes) {
        Buffer.open(QIODevice::ReadOnly);
        Reader.setDevice(&Buffer);
    }
    // From the start again.
    void Restart() {
        // Both steps are needed: the first pass has left the buffer at its end, and setDevice
        // clears the reader's state and any error of that pass.
        Buffer.seek(0);
        Reader.setDevice(&Buffer);
    }
    // Must stay declared before Buffer, and Buffer before Reader: each is used by the next, so
    // they have to be built in this order and destroyed in reverse.
    QByteArray Bytes;
    QBuffer Buffer;
    QXmlStreamReader Reader;
};

// The XML of a member, its errors as damage of the file.
void CheckXml(const QXmlStreamReader& xml, const QString& member) {
    // The reading loops stop on an error just as they do at the end of the document, without a
    // sign of which it was. So this has to be called after a loop, before its result is used. A
    // document cut short gets the plainer message below.
    if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        Damaged(QStringLiteral("%1: %2 at line %3")
                    .arg(member, xml.errorString())
                    .arg(xml.lineNumber()));
    if (xml.hasError())
        Damaged(QStringLiteral("%1 ends too soon").arg(member));
}

// Builds a table row by row, keeping empty cells and rows only where something
// filled follows them, and counting every cell against MaxCells.
class TSheetBuilder {
public:
    // The next column of the row, for cells without a position.
    qsizetype Next() const { return NextColumn; }

    // Puts text at column (from 0) and the repeat - 1 columns after it. Cells must come left to
    // right: a column already passed is moved to the next free one, so nothing is overwritten.
    // Columns from MaxColumns on are cut off without a failure.
    void Cell(qsizetype column, const QString& text, qsizetype repeat = 1) {
        if (column < NextColumn)
            column = NextColumn;
        repeat = std::min(repeat, CsvReader::MaxColumns - column);
        if (repeat <= 0)
            return;
        // Moves on for empty cells too, so that a following cell without a position lands in the
        // right column, while Row itself stays short.
        NextColumn = column + repeat;
        if (text.isEmpty())
            return;
        // Counts the gap to be filled as well as the text, before Row grows. With 2 cells in Row,
        // a text at column 5 repeated 3 times counts 5 - 2 + 3 = 6: the empty columns 2 to 4 and
        // the filled 5 to 7.
        Count(column - Row.size() + repeat);
        while (Row.size() < column)
            Row << QString();
        for (qsizetype i = 0; i < repeat; ++i)
            Row << text;
    }

    // Ends the row and adds it repeat times. A row without text is only remembered in EmptyRows,
    // and is written once a filled row follows; so empty rows at the end of a sheet, often a
    // repeat of a million, cost nothing.
    void EndRow(qsizetype repeat = 1) {
        NextColumn = 0;
        if (Row.isEmpty()) {
            // Empty rows before the first filled one are dropped, so that with a header the first
            // filled row gives the column names. The cap at MaxCells + 1 keeps the sum from
            // overflowing and is still enough to make Count fail.
            if (Started)
                EmptyRows = std::min(EmptyRows + repeat, MaxCells + 1);
            return;
        }
        // Stands before the loop so that too long a gap fails before the table grows. Count takes
        // at least 1, so a filled row with no gap before it costs one more than its cells.
        Count(EmptyRows);
        for (; EmptyRows > 0; --EmptyRows)
            Table.EndRow();
        // The first copy was counted by Cell as it was filled; the others are counted here, one by
        // one, so a huge repeat stops at the limit. A row of 4 cells repeated 3 times adds 8.
        for (qsizetype r = 0; r < repeat; ++r) {
            if (r > 0)
                Count(Row.size());
            for (const QString& cell : std::as_const(Row))
                Table.AddCell(cell);
            Table.EndRow();
        }
        Width = std::max(Width, Row.size());
        Row.clear();
        Started = true;
    }

    // Ends a row still open and hands the table over. The table is moved out, so the builder must
    // not be used afterwards.
    TDataTable Finish(CsvReader::Header header, const QString& sheet) {
        if (!Row.isEmpty())
            EndRow();
        if (Table.RowCount() == 0)
            Fail(QStringLiteral("the sheet %1 is empty").arg(sheet));
        // The header row leaves the table before the columns are widened: Width covers the header
        // and the data, so rows longer than the header still have columns.
        if (header == CsvReader::Header::FirstRow)
            Table.SetColumns(Table.TakeFirstRow());
        Table.AddColumnsUpTo(Width);
        return std::move(Table);
    }

private:
    // Adds to the running total and throws once it passes MaxCells. Callers count before they
    // append, which bounds the memory a small file with large repeats can take.
    void Count(qsizetype cells) {
        Cells += std::max<qsizetype>(cells, 1);
        if (Cells > MaxCells)
            Fail(QStringLiteral("the sheet has more than %1 cells").arg(MaxCells));
    }

    TDataTable Table;
    // The row being built, up to its last filled cell; shorter than NextColumn when empty cells
    // follow that one.
    QStringList Row;
    qsizetype NextColumn = 0;
    // Empty rows seen since the last filled one and not yet written to Table.
    qsizetype EmptyRows = 0;
    qsizetype Width = 0;
    qsizetype Cells = 0;
    bool Started = false;
};

// The sheet of the names the caller asked for: the first when none; the name as
// given, or else the one name that differs only in case.
qsizetype ChosenSheet(const QStringList& names, const QString& wanted) {
    if (names.isEmpty())
        Fail(QStringLiteral("it has no sheets"));
    if (wanted.isEmpty())
        return 0;
    // The exact name goes first, so "data" finds the sheet "data" even when "Data" stands before
    // it.
    qsizetype found = names.indexOf(wanted);
    if (found < 0) {
        for (qsizetype i = 0; i < names.size(); ++i)
            if (names[i].compare(wanted, Qt::CaseInsensitive) == 0)
                found = found < 0 ? i : -2;
    }
    if (found < 0)
        Fail(QStringLiteral("it has no sheet named \"%1\"; its sheets are %2")
                 .arg(wanted, names.join(QStringLiteral(", "))));
    return found;
}

// A repeat count from a table attribute: 1 when it is absent, unreadable, zero or negative, and at
// most the given limit. It reads the element xml stands on, so it must be called before the
// element's children are read.
qsizetype Repeat(const QXmlStreamReader& xml, QLatin1String attribute, qsizetype most) {
    bool ok = false;
    const qlonglong n = xml.attributes().value(TableNs, attribute).toLongLong(&ok);
    return ok && n > 0 ? qsizetype(std::min<qlonglong>(n, most)) : 1;
}

// ODS ------------------------------------------------------------------------------

// Reads to the end of the element xml is in (a text:p or text:h), adding its text:
// spaces, tabs and line breaks as written, notes and comments left out.
void OdsText(QXmlStreamReader& xml, QString& text) {
    // Counts open elements, starting with the one xml is in; the loop ends when that one closes.
    // Spans and links raise it and lower it again, so their text is taken like the rest.
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::Characters:
            text += xml.text();
            break;
        case QXmlStreamReader::StartElement:
            if (xml.namespaceUri() == TextNs && xml.name() == QLatin1String("s")) {
                bool ok = false;
                const int count = xml.attributes().value(TextNs, QLatin1String("c")).toInt(&ok);
                // ODS writes a run of spaces as one element with a count: a count of 3 adds three
                // spaces, a missing one adds a single space. The limit of 1000 keeps a false count
                // from filling memory.
                text += QString(ok && count > 0 ? std::min(count, 1000) : 1, QLatin1Char(' '));
            } else if (xml.namespaceUri() == TextNs && xml.name() == QLatin1String("tab")) {
                text += QLatin1Char('\t');
            } else if (xml.namespaceUri() == TextNs && xml.name() == QLatin1String("line-break")) {
                text += QLatin1Char('\n');
            } else if (xml.namespaceUri() == OfficeNs &&
                       xml.name() == QLatin1String("annotation")) {
                // Skipping also consumes the end tag, so the break has to pass over the ++depth
                // below; otherwise depth would stay one too high and the loop would run past the
                // paragraph.
                xml.skipCurrentElement();
                break;
            } else if (xml.namespaceUri() == TextNs && xml.name() == QLatin1String("note")) {
                xml.skipCurrentElement();
                break;
            }
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
}

// The shown text of a table:table-cell: its paragraphs, else its value.
QString OdsCell(QXmlStreamReader& xml) {
    // Copied before the children are read, because the reader's attributes are those of its
    // current element and the value is needed only after them.
    const QXmlStreamAttributes attributes = xml.attributes();
    QString text;
    bool paragraphs = false;
    while (xml.readNextStartElement()) {
        if (xml.namespaceUri() == TextNs &&
            (xml.name() == QLatin1String("p") || xml.name() == QLatin1String("h"))) {
            // Tested by the flag and not by the text, so that empty paragraphs keep their line:
            // "a", "" and "b" give "a", an empty line and "b". A cell with just an empty paragraph
            // stays empty and does not fall back to its value.
            if (paragraphs)
                text += QLatin1Char('\n');
            paragraphs = true;
            OdsText(xml, text);
        } else {
            xml.skipCurrentElement();
        }
    }
    if (paragraphs)
        return text;
    const QStringView type = attributes.value(OfficeNs, QLatin1String("value-type"));
    // Numbers, percentages and currencies share the plain value attribute, which is given as
    // stored, without a number format.
    const QLatin1String value = type == QLatin1String("string")    ? QLatin1String("string-value")
                                : type == QLatin1String("date")    ? QLatin1String("date-value")
                                : type == QLatin1String("time")    ? QLatin1String("time-value")
                                : type == QLatin1String("boolean") ? QLatin1String("boolean-value")
                                                                   : QLatin1String("value");
    return attributes.value(OfficeNs, value).toString();
}

// Reads rows up to the end of the element xml is in. Header rows and row groups can be nested, so
// they are read by recursion into the same builder, which keeps the rows in the order of the
// document.
void OdsRows(QXmlStreamReader& xml, TSheetBuilder& sheet) {
    while (xml.readNextStartElement()) {
        if (xml.namespaceUri() != TableNs) {
            xml.skipCurrentElement();
        } else if (xml.name() == QLatin1String("table-row")) {
            const qsizetype rows = Repeat(xml, QLatin1String("number-rows-repeated"), MaxCells);
            while (xml.readNextStartElement()) {
                // Covered cells, those hidden under a merged one, take their columns too; without
                // them the cells to their right would shift left.
                if (xml.namespaceUri() == TableNs &&
                    (xml.name() == QLatin1String("table-cell") ||
                     xml.name() == QLatin1String("covered-table-cell"))) {
                    // Both repeats are read before OdsCell moves the reader on to the children.
                    const qsizetype cells = Repeat(xml, QLatin1String("number-columns-repeated"),
                                                   CsvReader::MaxColumns);
                    sheet.Cell(sheet.Next(), OdsCell(xml), cells);
                } else {
                    xml.skipCurrentElement();
                }
            }
            sheet.EndRow(rows);
        } else if (xml.name() == QLatin1String("table-header-rows") ||
                   xml.name() == QLatin1String("table-rows") ||
                   xml.name() == QLatin1String("table-row-group")) {
            OdsRows(xml, sheet);
        } else {
            xml.skipCurrentElement();
        }
    }
}

// Reads the sheets of an ODS content.xml (or flat ODS document): their names, and
// the table of the chosen one when options are given.
QStringList OdsSheets(const QByteArray& content, const QString& member, const Options* options,
                      std::optional<TDataTable>* table) {
    QStringList names;
    TXml read(content);
    QXmlStreamReader& xml = read.Reader;
    // The chosen sheet is known once all names are: read twice, the second time to
    // the sheet.
    for (int pass = 0; pass < (options ? 2 : 1); ++pass) {
        // An index and not a name is compared in the second pass, as sheets may share a name. Both
        // passes skip whole table elements, so tables nested in a cell are not counted and the
        // indexes agree.
        qsizetype wanted = -1;
        if (pass == 1) {
            wanted = ChosenSheet(names, options->Sheet);
            read.Restart();
        }
        qsizetype index = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.namespaceUri() != TableNs || xml.name() != QLatin1String("table"))
                continue;
            const QString name = xml.attributes().value(TableNs, QLatin1String("name")).toString();
            if (pass == 0) {
                names << name;
                xml.skipCurrentElement();
            } else if (index++ == wanted) {
                TSheetBuilder sheet;
                OdsRows(xml, sheet);
                // OdsRows returns quietly on broken XML, so the check has to come before the table
                // is handed out. What follows the chosen sheet was already checked in the first
                // pass.
                CheckXml(xml, member);
                *table = sheet.Finish(options->HeaderRow, name);
                return names;
            } else {
                xml.skipCurrentElement();
            }
        }
        CheckXml(xml, member);
    }
    return names;
}

// A password-protected ODS is a zip whose manifest holds encryption data.
void CheckOdsManifest(TZipArchive& zip) {
    if (!zip.Has(QStringLiteral("META-INF/manifest.xml")))
        return;
    TXml read(zip.Read(QStringLiteral("META-INF/manifest.xml")));
    QXmlStreamReader& xml = read.Reader;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.namespaceUri() == ManifestNs &&
            xml.name() == QLatin1String("encryption-data"))
            Protected();
}

// XLSX -----------------------------------------------------------------------------

// A member's path from a relationship's target, relative to the folder of base.
QString Resolved(const QString& base, QStringView target) {
    QStringList parts;
    if (!target.startsWith(QLatin1Char('/'))) {
        parts = base.split(QLatin1Char('/'));
        parts.removeLast();
    }
    for (const QStringView part : target.split(QLatin1Char('/'))) {
        if (part == QLatin1String(".."))
            parts.isEmpty() ? void() : parts.removeLast();
        else if (!part.isEmpty() && part != QLatin1String("."))
            parts << part.toString();
    }
    return parts.join(QLatin1Char('/'));
}

// The relationships of a part, id to member, and the first of each type.
struct TRelations {
    QHash<QString, QString> Targets;
    QHash<QString, QString> ByType; // the type's last path segment
};

// The relationships of a part lie beside it: those of "xl/workbook.xml" in
// "xl/_rels/workbook.xml.rels", those of the package (an empty part) in "_rels/.rels". Without
// that member the result is empty, and callers fall back on defaults.
TRelations Relations(TZipArchive& zip, const QString& part) {
    TRelations relations;
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    const QString rels = part.first(slash + 1) + QStringLiteral("_rels/") + part.sliced(slash + 1) +
                         QStringLiteral(".rels");
    if (!zip.Has(rels))
        return relations;
    TXml read(zip.Read(rels));
    QXmlStreamReader& xml = read.Reader;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement ||
            xml.name() != QLatin1String("Relationship"))
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        // External targets are addresses outside the archive, not members of it.
        if (attributes.value(QLatin1String("TargetMode")) == QLatin1String("External"))
            continue;
        const QString target = Resolved(part, attributes.value(QLatin1String("Target")));
        relations.Targets.insert(attributes.value(QLatin1String("Id")).toString(), target);
        const QStringView type = attributes.value(QLatin1String("Type"));
        // The last segment alone, as in "styles" or "sharedStrings", is the same in the strict and
        // the transitional variant, whose full types differ. A type without a slash is kept whole.
        const QString kind = type.sliced(type.lastIndexOf(QLatin1Char('/')) + 1).toString();
        if (!relations.ByType.contains(kind))
            relations.ByType.insert(kind, target);
    }
    CheckXml(xml, rels);
    return relations;
}

// The text of an si or is element: its t elements, phonetic readings left out.
QString RichText(QXmlStreamReader& xml) {
    QString text;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("t")) {
            // Expects xml at the start of the element and leaves it at its end, as
            // readNextStartElement stops there. Text is joined from plain t elements and from
            // those inside the runs r.
            text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.name() == QLatin1String("r")) {
            while (xml.readNextStartElement())
                if (xml.name() == QLatin1String("t"))
                    text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
                else
                    xml.skipCurrentElement();
        } else {
            xml.skipCurrentElement();
        }
    }
    return text;
}

// Keeps one entry for each si, even an empty one, since cells refer to the strings by position. A
// workbook without the member gives an empty list.
QStringList SharedStrings(TZipArchive& zip, const QString& member) {
    QStringList strings;
    if (member.isEmpty() || !zip.Has(member))
        return strings;
    TXml read(zip.Read(member));
    QXmlStreamReader& xml = read.Reader;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("si"))
            strings << RichText(xml);
    CheckXml(xml, member);
    return strings;
}

// The number format of each cell style.
QList<NumberFormat::TCode> CellFormats(TZipArchive& zip, const QString& member) {
    QList<NumberFormat::TCode> formats;
    if (member.isEmpty() || !zip.Has(member))
        return formats;
    // Codes the file defines, by id. They are looked up as cellXfs is read, which works because
    // the schema puts numFmts before it.
    QHash<int, QString> codes;
    TXml read(zip.Read(member));
    QXmlStreamReader& xml = read.Reader;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("numFmt")) {
            codes.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                         xml.attributes().value(QLatin1String("formatCode")).toString());
        } else if (xml.name() == QLatin1String("cellXfs")) {
            // Takes the xf elements of cellXfs alone: a cell's style is an index into these, and
            // the xf elements of cellStyleXfs would shift it.
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("xf")) {
                    const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                    // The file's own code wins over the built-in one. An id of 14 without a numFmt
                    // gets the built-in short date.
                    formats << NumberFormat::TCode(codes.value(id, NumberFormat::BuiltIn(id)));
                }
                xml.skipCurrentElement();
            }
        }
    }
    CheckXml(xml, member);
    return formats;
}

// A cell reference's column, from 0; -1 when there is none.
qsizetype ColumnOf(QStringView reference) {
    qsizetype column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference[i].isLetter() && i < 4; ++i)
        column = column * 26 + (reference[i].toUpper().unicode() - 'A' + 1);
    return i == 0 ? -1 : column - 1;
}

struct TXlsxBook {
    // Names and Members run in parallel, one entry for each sheet. A member is empty when the
    // sheet's relationship is not found; that fails only if the sheet is chosen, so the names can
    // still be listed.
    QStringList Names;
    QStringList Members;
    bool Date1904 = false;
    QString Workbook;
    TRelations WorkbookRelations;
};

TXlsxBook XlsxBook(TZipArchive& zip) {
    TXlsxBook book;
    const TRelations package = Relations(zip, QStringLiteral(""));
    // Takes the workbook the package points to, and the usual path when it points to none.
    book.Workbook =
        package.ByType.value(QStringLiteral("officeDocument"), QStringLiteral("xl/workbook.xml"));
    if (!zip.Has(book.Workbook))
        Damaged(QStringLiteral("it has no workbook"));
    book.WorkbookRelations = Relations(zip, book.Workbook);
    TXml read(zip.Read(book.Workbook));
    QXmlStreamReader& xml = read.Reader;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == QLatin1String("workbookPr")) {
            const QStringView date1904 = attributes.value(QLatin1String("date1904"));
            book.Date1904 = date1904 == QLatin1String("1") || date1904 == QLatin1String("true");
        } else if (xml.name() == QLatin1String("sheet")) {
            QString id;
            // Compared by local name, since the namespace of this attribute differs between the
            // variants; sheetId has another local name and is not mistaken for it.
            for (const QXmlStreamAttribute& attribute : attributes)
                if (attribute.name() == QLatin1String("id"))
                    id = attribute.value().toString();
            book.Names << attributes.value(QLatin1String("name")).toString();
            book.Members << book.WorkbookRelations.Targets.value(id);
        }
    }
    CheckXml(xml, book.Workbook);
    return book;
}

// A cell's shown text from its type, style and value.
QString XlsxValue(QStringView type, const QString& value, const QString& inlineText,
                  const NumberFormat::TCode& format, const QStringList& strings,
                  const Options& options, bool date1904) {
    if (type == QLatin1String("s")) {
        bool ok = false;
        const qsizetype index = value.trimmed().toLongLong(&ok);
        // An index that is unreadable or out of range shows as an empty cell and does not fail the
        // sheet.
        return ok && index >= 0 && index < strings.size() ? strings[index] : QString();
    }
    if (type == QLatin1String("inlineStr"))
        return inlineText;
    if (type == QLatin1String("b"))
        return value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE")
                                                     : QStringLiteral("FALSE");
    // Formula texts, error values such as #N/A and ISO dates are stored as text already, so no
    // number format applies.
    if (type == QLatin1String("str") || type == QLatin1String("e") || type == QLatin1String("d"))
        return value;
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    if (!ok)
        return value;
    return format.Format(number, options.Locale, date1904);
}

TDataTable XlsxSheet(TZipArchive& zip, const TXlsxBook& book, qsizetype index,
                     const Options& options) {
    const QString& member = book.Members[index];
    if (member.isEmpty() || !zip.Has(member))
        Damaged(QStringLiteral("the sheet %1 is missing").arg(book.Names[index]));
    const QStringList strings =
        SharedStrings(zip, book.WorkbookRelations.ByType.value(QStringLiteral("sharedStrings")));
    const QList<NumberFormat::TCode> formats =
        CellFormats(zip, book.WorkbookRelations.ByType.value(QStringLiteral("styles")));
    // An empty code, which formats as "General", for cells whose style is not in the list.
    // Declared outside the loop, as cells hold references to it.
    const NumberFormat::TCode general;
    TSheetBuilder sheet;
    qsizetype lastRow = 0; // from 1
    TXml read(zip.Read(member));
    QXmlStreamReader& xml = read.Reader;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("row"))
            continue;
        bool ok = false;
        const qsizetype row = xml.attributes().value(QLatin1String("r")).toLongLong(&ok);
        // XLSX may leave out empty rows, so a jump in the numbers is filled: row 5 after row 2
        // ends 5 - 2 - 1 = 2 empty rows. The cap keeps the count small and still beyond what the
        // builder accepts.
        if (ok && row > lastRow + 1)
            sheet.EndRow(std::min(row - lastRow - 1, MaxCells + 1));
        // A row without a number, or with one not above the last, counts as the row after it, so
        // rows are added in file order and none replaces another.
        lastRow = ok && row > lastRow ? row : lastRow + 1;
        while (xml.readNextStartElement()) {
            if (xml.name() != QLatin1String("c")) {
                xml.skipCurrentElement();
                continue;
            }
            const QXmlStreamAttributes attributes = xml.attributes();
            const qsizetype column = ColumnOf(attributes.value(QLatin1String("r")));
            const QString type = attributes.value(QLatin1String("t")).toString();
            // A cell without a style gives 0 here and so takes the first format of the list, the
            // default of XLSX.
            const qsizetype style = attributes.value(QLatin1String("s")).toLongLong();
            QString value;
            QString inlineText;
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("v"))
                    value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                else if (xml.name() == QLatin1String("is"))
                    inlineText = RichText(xml);
                else
                    xml.skipCurrentElement();
            }
            const NumberFormat::TCode& format =
                style >= 0 && style < formats.size() ? formats[style] : general;
            sheet.Cell(column < 0 ? sheet.Next() : column,
                       XlsxValue(type, value, inlineText, format, strings, options, book.Date1904));
        }
        sheet.EndRow();
    }
    CheckXml(xml, member);
    return sheet.Finish(options.HeaderRow, book.Names[index]);
}

// Any kind ---------------------------------------------------------------------------

enum class Kind { Ods, Xlsx };

// The mimetype member decides first, as OpenDocument files carry one that names their exact type;
// the other members only hint at the kind. For an unknown type, at most 100 bytes of it go into
// the message.
Kind ZipKind(TZipArchive& zip) {
    if (zip.Has(QStringLiteral("mimetype"))) {
        const QByteArray type = zip.Read(QStringLiteral("mimetype")).trimmed();
        if (type == "application/vnd.oasis.opendocument.spreadsheet" ||
            type == "application/vnd.oasis.opendocument.spreadsheet-template")
            return Kind::Ods;
        Fail(QStringLiteral("it is not a spreadsheet but a document of the type %1")
                 .arg(QString::fromUtf8(type.left(100))));
    }
    if (zip.Has(QStringLiteral("[Content_Types].xml")))
        return Kind::Xlsx;
    if (zip.Has(QStringLiteral("content.xml")))
        return Kind::Ods;
    Fail(QStringLiteral("it is a zip archive, not a spreadsheet"));
}

// An OLE compound file: an encrypted XLSX (its EncryptedPackage stream) or an older
// binary workbook, which is not read.
[[noreturn]] void RefuseOle(const QByteArray& bytes) {
    // Stream names in an OLE file are UTF-16, low byte first, hence a zero after each letter. The
    // length, 16 letters of 2 bytes, is given because the literal would otherwise end at the first
    // zero.
    const QByteArray encrypted = QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
    if (bytes.contains(encrypted))
        Protected();
    Fail(
        QStringLiteral("it is an Excel 97-2003 workbook (.xls) or another older document, which is "
                       "not read; save it as .xlsx or .ods and choose it again"));
}

bool IsFlatOds(const QByteArray& bytes) {
    // Looks at the first 4096 bytes only, where the root element and its namespaces stand, so the
    // check stays cheap for large files.
    const QByteArrayView start =
        QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), 4096));
    return start.contains("<office:document") && start.contains(OfficeNs.toLatin1());
}

// Reads the names and, with options, the chosen sheet.
QStringList Read(const QByteArray& bytes, const Options* options,
                 std::optional<TDataTable>* table) {
    // The options and the table go together: when options is not null, table must not be null
    // either, as the chosen sheet is written through it.
    try {
        if (bytes.startsWith(OleSignature))
            RefuseOle(bytes);
        if (IsFlatOds(bytes))
            return OdsSheets(bytes, QStringLiteral("the document"), options, table);
        std::optional<TZipArchive> zip;
        try {
            // Whatever is neither an OLE file nor a flat ODS is tried as a zip, so a file of a
            // quite different kind is reported as damaged, with the archive's own reason.
            zip.emplace(bytes);
        } catch (const Failure& failure) {
            Damaged(failure.reason());
        }
        try {
            if (ZipKind(*zip) == Kind::Ods) {
                CheckOdsManifest(*zip);
                if (!zip->Has(QStringLiteral("content.xml")))
                    Damaged(QStringLiteral("it has no content.xml"));
                return OdsSheets(zip->Read(QStringLiteral("content.xml")),
                                 QStringLiteral("content.xml"), options, table);
            }
            const TXlsxBook book = XlsxBook(*zip);
            if (options)
                *table = XlsxSheet(*zip, book, ChosenSheet(book.Names, options->Sheet), *options);
            return book.Names;
        } catch (const Failure& failure) {
            // Failures raised by Fail already have their text and pass unchanged. Those with a
            // reason alone are told as damage of the file.
            if (!failure.text().isEmpty())
                throw;
            Damaged(failure.reason());
        }
    } catch (const std::bad_alloc&) {
        Fail(QStringLiteral("not enough memory"));
    }
}

} // namespace

// A quick look at the first bytes that accepts more than can be read: other zip archives and old
// .xls files pass too, and Read then gives the reason for refusing them.
bool LooksLikeSpreadsheet(const QByteArray& bytes) {
    return bytes.startsWith("PK\x03\x04") || bytes.startsWith(OleSignature) || IsFlatOds(bytes);
}

// Without options no cells are read; for XLSX the strings, styles and sheets are not even opened.
QStringList SheetNames(const QByteArray& bytes) {
    return Read(bytes, nullptr, nullptr);
}

TDataTable Parse(const QByteArray& bytes, const Options& options) {
    std::optional<TDataTable> table;
    Read(bytes, &options, &table);
    if (!table)
        Fail(QStringLiteral("it has no sheets"));
    return std::move(*table);
}

} // namespace SpreadsheetReader
