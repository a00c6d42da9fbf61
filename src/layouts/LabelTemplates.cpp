/*
 * Turns label templates from gLabels and LibreOffice XML into layout records. A template becomes
 * an offered layout, a refusal with its reason, or a problem line when it is damaged; a file with
 * broken XML adds problem lines only. ReadFolders handles one folder at a time: it collects the
 * gLabels templates of all files as pending, lets Resolve give equivalents the geometry of the
 * product they name, then reads labels.xml. Both paths build the record in MakeRecord, and lengths
 * are computed in whole numbers, without floating point.
 */
#include "LabelTemplates.h"

#include "LayoutCheck.h"
#include "base/BoundedFile.h"
#include "base/Failure.h"
#include "base/Windows1252.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>

QString OriginName(TLayoutOrigin origin) {
    switch (origin) {
    case TLayoutOrigin::Shipped:
        return QStringLiteral("Shipped");
    case TLayoutOrigin::Own:
        return QStringLiteral("Own");
    case TLayoutOrigin::GLabels:
        return QStringLiteral("gLabels");
    case TLayoutOrigin::LibreOffice:
        return QStringLiteral("LibreOffice");
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler that
    // checks enums can report an origin left out.
    return {};
}

namespace LabelTemplates {

namespace {

// Wide enough for a length of 12 digits with a scale of up to 10^24.
__extension__ using TWide = __int128;

// Rounds numerator / denominator (denominator above 0) half away from zero.
std::int64_t RoundedQuotient(TWide numerator, TWide denominator) {
    // Division of integers cuts towards 0, so the half is added to the magnitude and the sign put
    // back afterwards. 5 / 2 becomes (10 + 2) / 4 = 3, and -5 / 2 becomes -3.
    const TWide magnitude = numerator < 0 ? -numerator : numerator;
    const TWide rounded = (2 * magnitude + denominator) / (2 * denominator);
    return std::int64_t(numerator < 0 ? -rounded : rounded);
}

// A fraction keeps the conversion exact: a millimetre is 10000 / 254 thousandths, so 25.4 mm come
// to exactly 1000, with no rounding error to push a size off a known paper.
struct TUnit {
    const char* Name;
    std::int64_t Numerator; // thousandths of an inch per unit, as a fraction
    std::int64_t Denominator;
};
// The order matters in one place: GLabelsLength takes entry 3, points, for a number without a
// unit.
constexpr TUnit Units[] = {
    {"in", 1000, 1}, {"mm", 10000, 254}, {"cm", 100000, 254}, {"pt", 1000, 72}, {"pc", 12000, 72},
};
// More digits than any real length has, few enough that no product overflows.
constexpr int MostDigits = 12;

struct TPaper {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

// XML of outside files: no DTD may declare entities, and any expansion stays small.
void Guard(QXmlStreamReader& xml) {
    // Prefixes are then not resolved, and element names are compared as they are written. This has
    // to be set before the reader's first readNext.
    xml.setNamespaceProcessing(false);
    xml.setEntityExpansionLimit(1024);
}

// The problem of a reader that met a DTD with entity declarations, or empty.
QString EntityProblem(const QXmlStreamReader& xml) {
    // The declarations can be seen only while the reader stands on the DTD, so callers ask after
    // each readNext. A DTD that declares no entities passes.
    if (xml.tokenType() == QXmlStreamReader::DTD && !xml.entityDeclarations().isEmpty())
        return QStringLiteral("declares entities, which template files have none of");
    return {};
}

QString LineText(const QXmlStreamReader& xml) {
    return QStringLiteral("line %1").arg(xml.lineNumber());
}

// Maps a paper's id to its size. A reading that fails gives an empty table and not half of one,
// and templates can then use only the sizes known by name or their own width and height. A
// repeated id keeps its last size.
QHash<QString, TPaper> ReadPaperSizes(const QByteArray& bytes) {
    QHash<QString, TPaper> sizes;
    if (bytes.isEmpty())
        return sizes;
    QXmlStreamReader xml(bytes);
    Guard(xml);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!EntityProblem(xml).isEmpty())
            return {};
        if (!xml.isStartElement() || xml.name() != QLatin1String("Paper-size"))
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        QString problem;
        const auto width = GLabelsLength(a.value(QLatin1String("width")), &problem);
        const auto height = GLabelsLength(a.value(QLatin1String("height")), &problem);
        // A paper with an unreadable length is left out. Its problem text is dropped, and a
        // template that asks for the paper is refused as having an unknown size.
        if (width && height)
            sizes.insert(a.value(QLatin1String("id")).toString(), {*width, *height});
    }
    return xml.hasError() ? QHash<QString, TPaper>() : sizes;
}

// A template in reading order: a layout or a refusal, or an equivalent to resolve.
struct TPending {
    // Maker, number and description are set while reading. The record follows from MakeRecord or,
    // for an equivalent, from Resolve.
    TOfferedLayout Layout;
    QString Refusal;      // not empty: refused for this reason
    QString EquivalentOf; // not empty: the product number whose layout this is
};

// The layout record, or the reason it is none.
QString MakeRecord(TOfferedLayout& offered, std::int32_t width, std::int32_t height,
                   std::int32_t pitchX, std::int32_t pitchY, std::int32_t left, std::int32_t top,
                   int across, int down, std::int32_t margin, TPaper paper) {
    // Tested first and in 64 bits: 100000 across by 100000 down would not fit 32 bits. The
    // returned text becomes the template's refusal, and empty means the record is complete.
    if (std::int64_t(across) * down > MaxCells)
        return QStringLiteral("more than %1 labels (%2 across, %3 down)")
            .arg(MaxCells)
            .arg(across)
            .arg(down);
    TLabelLayoutRecord& r = offered.Record;
    r.LayoutName = LayoutName(offered.Maker, offered.Number, offered.Description);
    r.LabelWidth = width;
    r.LabelHeight = height;
    r.HorizontalPitch = pitchX;
    r.VerticalPitch = pitchY;
    r.LeftMargin = left;
    r.TopMargin = top;
    r.PageWidth = paper.Width;
    r.PageHeight = paper.Height;
    r.PaperSize = PaperCodeFor(paper.Width, paper.Height);
    // The free area is the label less the margin on each side. A label of 2625 by 1000 with a
    // margin of 100 has its text between 100 and 2525 across and between 100 and 900 down.
    r.FreeLeft = margin;
    r.FreeTop = margin;
    r.FreeRight = width - margin;
    r.FreeBottom = height - margin;
    r.NumberAcross = across;
    r.NumberDown = down;
    // The check reads the finished record, so each field has to be set before it.
    const QString problem = LayoutCheck::Problem(r);
    return problem.isEmpty() ? QString() : QStringLiteral("not a usable sheet: ") + problem;
}

// Reads one gLabels <Template> with a geometry of its own (the reader stands on its
// start element) into pending; a damaged template gives a problem instead.
QString ReadGLabelsTemplate(QXmlStreamReader& xml, const QHash<QString, TPaper>& papers,
                            TPending& pending) {
    // Two kinds of failure leave here by different ways. The returned text means the template is
    // damaged and goes to the problems; pending.Refusal means it was understood but cannot be
    // used, and the return value is then empty. After a returned problem the reader stands inside
    // the template, and the caller simply reads on to the next one.
    const QXmlStreamAttributes t = xml.attributes();
    TOfferedLayout& offered = pending.Layout;
    QString problem;

    TPaper paper;
    const QString size = t.value(QLatin1String("size")).toString();
    bool ownPaper = false;
    if (size == QLatin1String("US-Letter")) {
        paper = {LetterWidth, LetterHeight};
    } else if (size == QLatin1String("A4")) {
        paper = {A4Width, A4Height};
    } else if (size == QLatin1String("Other")) {
        // Remembered for the test for a roll below, which applies only to paper that gives its own
        // size.
        ownPaper = true;
        const auto w = GLabelsLength(t.value(QLatin1String("width")), &problem);
        const auto h = GLabelsLength(t.value(QLatin1String("height")), &problem);
        if (!w || !h)
            return QStringLiteral("the paper: ") + problem;
        paper = {*w, *h};
    } else if (papers.contains(size)) {
        paper = papers.value(size);
    } else {
        // Not returned at once: the loop below still has to take the reader to the end of the
        // template.
        pending.Refusal = QStringLiteral("unknown paper size \"%1\"").arg(size);
    }

    int shapes = 0;
    int grids = 0;
    QString shape;
    std::int32_t width = 0, height = 0, margin = DefaultMarkupMargin;
    std::int32_t left = 0, top = 0, pitchX = 0, pitchY = 0;
    int across = 0, down = 0;
    bool marginSeen = false;
    // Visits the direct children and stops at the template's end tag. This works only if each
    // child is consumed completely; a child left open would have its own children taken for those
    // of the template.
    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        if (name.startsWith(QLatin1String("Label-"))) {
            // Every shape is counted, also those that cannot be used, so that a template with two
            // shapes is refused and not read as its last one.
            ++shapes;
            shape = name.toString();
            if (name == QLatin1String("Label-rectangle")) {
                const QXmlStreamAttributes a = xml.attributes();
                const auto w = GLabelsLength(a.value(QLatin1String("width")), &problem);
                const auto h = GLabelsLength(a.value(QLatin1String("height")), &problem);
                if (!w || !h)
                    return QStringLiteral("the label: ") + problem;
                width = *w;
                height = *h;
                while (xml.readNextStartElement()) {
                    const QXmlStreamAttributes c = xml.attributes();
                    // The first margin counts and later ones are passed over. Without any,
                    // DefaultMarkupMargin stays.
                    if (xml.name() == QLatin1String("Markup-margin") && !marginSeen) {
                        marginSeen = true;
                        const auto m = GLabelsLength(c.value(QLatin1String("size")), &problem);
                        if (!m)
                            return QStringLiteral("the markup margin: ") + problem;
                        margin = *m;
                    } else if (xml.name() == QLatin1String("Layout")) {
                        // Counted like the shapes. A second grid overwrites the values of the
                        // first, but the template is refused then.
                        ++grids;
                        bool okX = false, okY = false;
                        across = c.value(QLatin1String("nx")).toInt(&okX);
                        down = c.value(QLatin1String("ny")).toInt(&okY);
                        // Unlike the offsets below, a missing count is an error: toInt fails on
                        // empty text.
                        if (!okX || !okY || across < 1 || down < 1)
                            return QStringLiteral("the grid: nx and ny must be counts of 1 or "
                                                  "more");
                        // The two arrays run in parallel, so that x0 goes to left, y0 to top, dx
                        // to pitchX and dy to pitchY.
                        const char* const names[] = {"x0", "y0", "dx", "dy"};
                        std::int32_t* const values[] = {&left, &top, &pitchX, &pitchY};
                        for (int i = 0; i < 4; ++i) {
                            // Left out or empty, as gLabels reads it: 0 (the pitch of
                            // a single column or row, for one).
                            if (c.value(QLatin1String(names[i])).trimmed().isEmpty())
                                continue;
                            const auto v =
                                GLabelsLength(c.value(QLatin1String(names[i])), &problem);
                            if (!v)
                                return QStringLiteral("the grid's %1: ")
                                           .arg(QLatin1String(names[i])) +
                                       problem;
                            *values[i] = *v;
                        }
                    }
                    xml.skipCurrentElement();
                }
                // The inner loop already stands on the label's end tag. The skip below would run
                // from there through the rest of the template and lose any shape after this one.
                continue;
            }
        }
        xml.skipCurrentElement();
    }
    // An XML error is not reported here, because the caller tests the reader once more after its
    // loop and gives up the whole file. A refusal found earlier is kept as the reason.
    if (xml.hasError() || !pending.Refusal.isEmpty())
        return {};

    // The counts are tested before the values they concern, since without a grid across and down
    // are still 0. A roll is own paper with a single label at least as large as the page, such as
    // 2400 by 1100 on both. Only what passes all of this gets a record.
    if (shapes != 1)
        pending.Refusal = shapes == 0 ? QStringLiteral("no label shape")
                                      : QStringLiteral("%1 label shapes").arg(shapes);
    else if (shape == QLatin1String("Label-round"))
        pending.Refusal = QStringLiteral("round label");
    else if (shape == QLatin1String("Label-ellipse"))
        pending.Refusal = QStringLiteral("oval label");
    else if (shape == QLatin1String("Label-cd"))
        pending.Refusal = QStringLiteral("CD label");
    else if (shape != QLatin1String("Label-rectangle"))
        pending.Refusal = QStringLiteral("label shape \"%1\"").arg(shape);
    else if (grids != 1)
        pending.Refusal = grids == 0 ? QStringLiteral("no grid of labels")
                                     : QStringLiteral("%1 grids").arg(grids);
    else if (ownPaper && across == 1 && down == 1 && width >= paper.Width && height >= paper.Height)
        pending.Refusal = QStringLiteral("a roll label: the label is the whole page");
    else
        pending.Refusal = MakeRecord(offered, width, height, pitchX, pitchY, left, top, across,
                                     down, margin, paper);
    return {};
}

// The null character keeps maker and number apart: without it "ab" with "c" and "a" with "bc"
// would be one key. Case makes no difference in either part.
QString Key(const QString& maker, const QString& number) {
    return maker.toCaseFolded() + QChar(0) + number.toCaseFolded();
}

// Turns the pending templates of one or more gLabels files into layouts and refusals,
// in reading order, each equivalent product with the geometry of the one it names.
void Resolve(QList<TPending>& pending, TTemplateReading& into) {
    // Holds pointers into pending, so nothing may be added to or removed from that list while the
    // map is in use.
    QHash<QString, const TPending*> byNumber;
    // Only templates with a geometry of their own are entered, so an equivalent of an equivalent
    // finds no target and is refused. If two templates share maker and number, the later one is
    // used.
    for (const TPending& p : pending)
        if (p.EquivalentOf.isEmpty())
            byNumber.insert(Key(p.Layout.Maker, p.Layout.Number), &p);
    for (TPending& p : pending) {
        if (!p.EquivalentOf.isEmpty()) {
            // The key uses the equivalent's own maker, so the named product must come from the
            // same one. As the map is complete before this loop, the product may stand before or
            // after its equivalent.
            const TPending* target = byNumber.value(Key(p.Layout.Maker, p.EquivalentOf));
            if (!target) {
                p.Refusal =
                    QStringLiteral("equivalent of %1, which is not listed").arg(p.EquivalentOf);
            } else if (!target->Refusal.isEmpty()) {
                // The reason of the product travels along, so an equivalent of a round label is
                // refused with that reason too.
                p.Refusal =
                    QStringLiteral("equivalent of %1: %2").arg(p.EquivalentOf, target->Refusal);
            } else {
                const TOfferedLayout& t = target->Layout;
                // The description and all measurements come from the named product. Only the
                // layout name is built anew, with the equivalent's own number.
                p.Layout.Description = t.Description;
                p.Layout.Record = t.Record;
                p.Layout.Record.LayoutName =
                    LayoutName(p.Layout.Maker, p.Layout.Number, p.Layout.Description);
            }
        }
        if (p.Refusal.isEmpty())
            into.Layouts.append(p.Layout);
        else
            into.Refused.append({p.Layout.Origin, p.Layout.Maker, p.Layout.Number,
                                 p.Layout.Description, p.Refusal});
    }
}

// Reads a gLabels file's templates into pending; false (with a problem line) when the
// file is damaged, and then nothing of it is kept.
bool ReadGLabelsTemplates(const QByteArray& bytes, const QString& fileName,
                          const QHash<QString, TPaper>& papers, QList<TPending>& pending,
                          QStringList& problems) {
    // Collected apart and joined to pending only at the end, so that a file that breaks off
    // halfway leaves no templates behind. Problem lines of single templates go out directly and
    // remain.
    QList<TPending> read;
    QXmlStreamReader xml(bytes);
    Guard(xml);
    while (!xml.atEnd()) {
        xml.readNext();
        if (const QString entities = EntityProblem(xml); !entities.isEmpty()) {
            problems << QStringLiteral("%1: %2: %3").arg(fileName, LineText(xml), entities);
            return false;
        }
        if (!xml.isStartElement() || xml.name() != QLatin1String("Template"))
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        TPending p;
        p.Layout.Origin = TLayoutOrigin::GLabels;
        // simplified() trims and turns line breaks and runs of spaces into single spaces, so an
        // attribute wrapped in the file still matches and makes a clean name.
        p.Layout.Maker = a.value(QLatin1String("brand")).toString().simplified();
        p.Layout.Number = a.value(QLatin1String("part")).toString().simplified();
        // The attribute with the underscore is preferred where a template has it, even if it is
        // empty.
        p.Layout.Description =
            (a.hasAttribute(QLatin1String("_description")) ? a.value(QLatin1String("_description"))
                                                           : a.value(QLatin1String("description")))
                .toString()
                .simplified();
        // Noted before the template is read, since the reader moves on and the message should
        // point to its start.
        const QString line = LineText(xml);
        // Anything inside an equivalent is skipped, as its geometry comes from the product it
        // names.
        if (a.hasAttribute(QLatin1String("equiv"))) {
            p.EquivalentOf = a.value(QLatin1String("equiv")).toString().simplified();
            xml.skipCurrentElement();
        } else if (const QString problem = ReadGLabelsTemplate(xml, papers, p);
                   !problem.isEmpty()) {
            problems << QStringLiteral("%1: %2: %3 %4 skipped: %5")
                            .arg(fileName, line, p.Layout.Maker, p.Layout.Number, problem);
            continue; // the reading goes on after the template's end
        }
        read.append(p);
    }
    // Also catches errors met inside ReadGLabelsTemplate or a skip, which end the loop without a
    // message of their own.
    if (xml.hasError()) {
        problems << QStringLiteral("%1: %2: %3").arg(fileName, LineText(xml), xml.errorString());
        return false;
    }
    pending += read;
    return true;
}

// "Avery A4" and "Herma endlos" are the makers Avery and Herma: LibreOffice groups
// formats by maker and paper, gLabels by maker alone.
QString MakerWithoutPaper(const QString& manufacturer) {
    // Each word starts with a space, so a name that merely ends in the same letters stays whole.
    // One ending at most is taken off: "Avery A4/Asia" becomes "Avery".
    static const char* const paperWords[] = {" A4/Asia", " A4", " A5", " Letter Size", " endlos"};
    for (const char* word : paperWords)
        if (manufacturer.endsWith(QLatin1String(word)))
            return manufacturer.chopped(int(qstrlen(word)));
    return manufacturer;
}

// One <label> of labels.xml: "S;hdist;vdist;width;height;left;upper;cols;rows;pwidth;pheight"
// in hundredths of a millimetre; the problem of a damaged one.
QString ReadLibreOfficeLabel(const QString& measure, TOfferedLayout& offered, QString& refusal) {
    // Fails in the same two ways as ReadGLabelsTemplate: the returned text is for a damaged
    // measure, refusal for one that is understood but cannot be used.
    const QStringList fields = measure.trimmed().split(QLatin1Char(';'));
    if (fields.size() != 11)
        return QStringLiteral("the measure has %1 fields, not 11").arg(fields.size());
    if (fields[0] == QLatin1String("C")) {
        refusal = QStringLiteral("a continuous roll");
        return {};
    }
    if (fields[0] != QLatin1String("S"))
        return QStringLiteral("the measure starts with \"%1\", not S or C").arg(fields[0]);
    // Holds the fields after the letter, so v[0] is the second field. That is why messages count
    // with i + 2.
    std::int64_t v[10];
    for (int i = 0; i < 10; ++i) {
        bool ok = false;
        v[i] = fields[i + 1].trimmed().toLongLong(&ok);
        if (!ok || v[i] < 0)
            return QStringLiteral("field %1 of the measure is \"%2\", not a length of 0 or more")
                .arg(i + 2)
                .arg(fields[i + 1]);
        // Entries 6 and 7 are the columns and rows, which are counts and must not be converted.
        if (i != 6 && i != 7) {
            // Rounding lands on the known papers: 21000 hundredths become 8267.7, so 8268, and
            // 29700 become 11693, which PaperCodeFor takes for A4.
            v[i] = HundredthsOfMillimetre(v[i]);
            // Tested while still in 64 bits, as the values are narrowed to 32 for the record.
            if (v[i] > LongestLength)
                return QStringLiteral("field %1 of the measure is beyond %2 inches")
                    .arg(i + 2)
                    .arg(LongestLength / 1000);
        }
    }
    if (v[6] < 1 || v[7] < 1)
        return QStringLiteral("the counts must be 1 or more");
    // Each count is compared alone before the two are multiplied, so the product is at most 200 *
    // 200 and cannot overflow.
    if (v[6] > MaxCells || v[7] > MaxCells || v[6] * v[7] > MaxCells) {
        refusal = QStringLiteral("more than %1 labels (%2 across, %3 down)")
                      .arg(MaxCells)
                      .arg(v[6])
                      .arg(v[7]);
        return {};
    }
    // The file gives the distances first and the record wants the size first, hence v[2] and v[3]
    // ahead of v[0] and v[1]. The format has no margin, so the default one is used.
    refusal = MakeRecord(offered, std::int32_t(v[2]), std::int32_t(v[3]), std::int32_t(v[0]),
                         std::int32_t(v[1]), std::int32_t(v[4]), std::int32_t(v[5]), int(v[6]),
                         int(v[7]), DefaultMarkupMargin, {std::int32_t(v[8]), std::int32_t(v[9])});
    return {};
}

QByteArray ReadBounded(const QString& path, QStringList& problems) {
    // A file that cannot be read becomes a problem line, so the other files are still read.
    // Callers skip empty bytes, which covers both this case and a file with no content.
    try {
        return BoundedFile::Read(path, BoundedFile::TemplateDatabaseLimit);
    } catch (const Failure& failure) {
        problems << failure.described();
        return {};
    }
}

} // namespace

std::optional<std::int32_t> GLabelsLength(QStringView text, QString* problem) {
    // Reads sign, digits, fraction, exponent and unit by hand and keeps the number as a whole
    // mantissa over a power of ten. "1.5in" has mantissa 15 and one decimal, so 15 * 1000 / 10 =
    // 1500. The caller's problem is written only on failure and must point to a string.
    const QStringView t = text.trimmed();
    qsizetype i = 0;
    // A minus is only noted here. It is judged after rounding, so "-0.001pt", which comes to 0, is
    // still accepted.
    const bool negative = i < t.size() && t[i] == QLatin1Char('-');
    if (negative || (i < t.size() && t[i] == QLatin1Char('+')))
        ++i;
    const auto digitAt = [&t](qsizetype at) {
        return at < t.size() && t[at] >= QLatin1Char('0') && t[at] <= QLatin1Char('9');
    };
    const qsizetype wholeStart = i;
    while (digitAt(i))
        ++i;
    QStringView whole = t.mid(wholeStart, i - wholeStart);
    QStringView fraction;
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        const qsizetype fractionStart = ++i;
        while (digitAt(i))
            ++i;
        fraction = t.mid(fractionStart, i - fractionStart);
    }
    // Some templates were written with exponents: "3.93386e-16pt".
    int exponent = 0;
    if (i < t.size() && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        qsizetype at = i + 1;
        const bool below = at < t.size() && t[at] == QLatin1Char('-');
        if (below || (at < t.size() && t[at] == QLatin1Char('+')))
            ++at;
        // An e counts as an exponent only with digits behind it. Otherwise i stays on it and the
        // rest is read as a unit, so "2e" fails with the unknown unit "e".
        if (digitAt(at)) {
            while (digitAt(at)) {
                // Capped at each digit, so a long exponent cannot overflow the int. 1000 is far
                // beyond what the tests below let through or treat as 0.
                exponent = std::min(exponent * 10 + (t[at].unicode() - '0'), 1000);
                ++at;
            }
            exponent = below ? -exponent : exponent;
            i = at;
        }
    }
    // One of the two parts is enough: ".5in" and "5.in" are lengths, "." and "in" are not.
    if (whole.isEmpty() && fraction.isEmpty()) {
        *problem = QStringLiteral("\"%1\" is not a length").arg(t);
        return std::nullopt;
    }
    // Zeros before the number and after its last decimal change nothing.
    while (!whole.isEmpty() && whole.front() == QLatin1Char('0'))
        whole = whole.mid(1);
    while (!fraction.isEmpty() && fraction.back() == QLatin1Char('0'))
        fraction.chop(1);
    // Counted after the zeros are gone, so "0002.5000in" has two digits. The limit keeps the
    // products with scale and unit inside 128 bits.
    if (whole.size() + fraction.size() > MostDigits) {
        *problem = QStringLiteral("\"%1\" has too many digits").arg(t);
        return std::nullopt;
    }
    // Whole part and fraction are read as one number: 12 and 75 give 1275, with the point kept in
    // decimals.
    TWide mantissa = 0;
    for (const QChar c : whole)
        mantissa = mantissa * 10 + (c.unicode() - '0');
    for (const QChar c : fraction)
        mantissa = mantissa * 10 + (c.unicode() - '0');
    // The value is mantissa / 10^decimals units.
    int decimals = int(fraction.size()) - exponent;
    // The exponent moves the point past the last digit: "1.5e3" has decimals 1 - 3 = -2, so 15
    // becomes 1500. The digits are counted before multiplying, so "9e999" is refused without
    // running the loop. A mantissa of 0 skips this and is settled below.
    if (decimals < 0 && mantissa != 0) {
        if (whole.size() + fraction.size() - decimals > MostDigits) {
            *problem =
                QStringLiteral("\"%1\" is beyond %2 inches").arg(t).arg(LongestLength / 1000);
            return std::nullopt;
        }
        for (; decimals < 0; ++decimals)
            mantissa *= 10;
    }
    // Twelve digits in any unit stay below half a thousandth at 10^-24.
    if (decimals > 24 || mantissa == 0) {
        mantissa = 0;
        decimals = 0;
    }
    TWide scale = 1;
    for (int d = 0; d < decimals; ++d)
        scale *= 10;
    const QStringView unitText = t.mid(i).trimmed();
    // Units are compared with their case, so "IN" is not known. A bare "72" is 72 points and comes
    // to 1000.
    const TUnit* unit = &Units[3]; // points where none is written
    if (!unitText.isEmpty()) {
        unit = nullptr;
        for (const TUnit& u : Units)
            if (unitText == QLatin1String(u.Name))
                unit = &u;
        if (!unit) {
            *problem = QStringLiteral("unknown unit \"%1\" in \"%2\"").arg(unitText, t);
            return std::nullopt;
        }
    }
    // One division at the very end, so rounding happens once: "25.4mm" is 254 * 10000 / (10 * 254)
    // = 1000.
    const std::int64_t value =
        RoundedQuotient(mantissa * unit->Numerator, scale * unit->Denominator);
    if (negative && value != 0) {
        *problem = QStringLiteral("\"%1\" is below 0").arg(t);
        return std::nullopt;
    }
    // Compared in 64 bits, before the value is narrowed to 32.
    if (value > LongestLength) {
        *problem = QStringLiteral("\"%1\" is beyond %2 inches").arg(t).arg(LongestLength / 1000);
        return std::nullopt;
    }
    return std::int32_t(value);
}

std::int64_t HundredthsOfMillimetre(std::int64_t hundredths) {
    // 1/100 mm is 1000 / 2540 thousandths of an inch.
    return RoundedQuotient(TWide(hundredths) * 100, 254);
}

QByteArray LayoutName(const QString& maker, const QString& number, const QString& description) {
    // Empty parts are left out, so a missing number leaves no double space. The text is encoded
    // before it is cut, which makes the limit 255 bytes; with one byte to a character, none is
    // split.
    QStringList parts;
    for (const QString& part : {maker, number, description})
        if (!part.isEmpty())
            parts << part;
    return Windows1252::Encode(parts.join(QLatin1Char(' '))).left(255);
}

void ReadGLabels(const QByteArray& bytes, const QString& fileName, const QByteArray& paperSizes,
                 TTemplateReading& into) {
    // The file stands alone here: an equivalent finds its product only in the same bytes. If the
    // file is damaged, into gets problem lines and nothing else.
    QList<TPending> pending;
    if (ReadGLabelsTemplates(bytes, fileName, ReadPaperSizes(paperSizes), pending, into.Problems))
        Resolve(pending, into);
}

void ReadLibreOffice(const QByteArray& bytes, const QString& fileName, TTemplateReading& into) {
    // Filled first and handed over after the last element, so a file that turns out broken adds
    // neither layouts nor the problems of its single labels.
    TTemplateReading read;
    QXmlStreamReader xml(bytes);
    Guard(xml);
    QString maker;
    while (!xml.atEnd()) {
        xml.readNext();
        if (const QString entities = EntityProblem(xml); !entities.isEmpty()) {
            into.Problems << QStringLiteral("%1: %2: %3").arg(fileName, LineText(xml), entities);
            return;
        }
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("manufacturer")) {
            // Holds for the labels that follow until the next manufacturer. The element is not
            // skipped, because its labels are inside it.
            maker = MakerWithoutPaper(
                xml.attributes().value(QLatin1String("name")).toString().simplified());
            continue;
        }
        if (xml.name() != QLatin1String("label"))
            continue;
        const QString line = LineText(xml);
        QString name, measure;
        // Takes name and measure in either order. A missing measure stays empty and is reported as
        // having one field.
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("name"))
                name = xml.readElementText(QXmlStreamReader::SkipChildElements).simplified();
            else if (xml.name() == QLatin1String("measure"))
                measure = xml.readElementText(QXmlStreamReader::SkipChildElements);
            else
                xml.skipCurrentElement();
        }
        // Half a label must not be judged; the error itself is reported after the loop.
        if (xml.hasError())
            break;
        TOfferedLayout offered;
        offered.Origin = TLayoutOrigin::LibreOffice;
        offered.Maker = maker;
        // "5160 Address": the product number, then what it is.
        const qsizetype space = name.indexOf(QLatin1Char(' '));
        // A name without a space is all number and has no description.
        offered.Number = space < 0 ? name : name.left(space);
        offered.Description = space < 0 ? QString() : name.mid(space + 1);
        QString refusal;
        if (const QString problem = ReadLibreOfficeLabel(measure, offered, refusal);
            !problem.isEmpty())
            read.Problems << QStringLiteral("%1: %2: %3 %4 skipped: %5")
                                 .arg(fileName, line, maker, offered.Number, problem);
        else if (!refusal.isEmpty())
            read.Refused.append(
                {offered.Origin, offered.Maker, offered.Number, offered.Description, refusal});
        else
            read.Layouts.append(offered);
    }
    if (xml.hasError()) {
        into.Problems
            << QStringLiteral("%1: %2: %3").arg(fileName, LineText(xml), xml.errorString());
        return;
    }
    into.Layouts += read.Layouts;
    into.Refused += read.Refused;
    into.Problems += read.Problems;
}

TTemplateReading ReadFolders(const QStringList& folders) {
    TTemplateReading reading;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        if (!QFileInfo(folder).isDir()) {
            reading.Problems << QStringLiteral("%1: no such folder").arg(folder);
            continue;
        }
        // Sorted by name, so the reading order, and with it which of two templates with the same
        // number an equivalent takes, does not depend on the file system.
        const QStringList templates =
            dir.entryList({QStringLiteral("*-templates.xml")}, QDir::Files, QDir::Name);
        if (!templates.isEmpty()) {
            const QString papersPath = dir.filePath(QStringLiteral("paper-sizes.xml"));
            // The paper list is optional. Without it US-Letter, A4 and sizes given in the template
            // still work.
            const QHash<QString, TPaper> papers =
                QFileInfo::exists(papersPath)
                    ? ReadPaperSizes(ReadBounded(papersPath, reading.Problems))
                    : QHash<QString, TPaper>();
            // Shared by all template files of this folder, so an equivalent may name a product
            // from another file. It is new for each folder, so nothing is matched across folders.
            // Resolve can run only when the last file is read.
            QList<TPending> pending;
            for (const QString& name : templates) {
                const QString path = dir.filePath(name);
                const QByteArray bytes = ReadBounded(path, reading.Problems);
                // The result can be ignored: a damaged file has left its problem line and added
                // nothing to pending.
                if (!bytes.isEmpty())
                    ReadGLabelsTemplates(bytes, path, papers, pending, reading.Problems);
            }
            Resolve(pending, reading);
        }
        // Looked for whether or not there were gLabels files, so one folder may hold both kinds.
        const QString labels = dir.filePath(QStringLiteral("labels.xml"));
        if (QFileInfo::exists(labels)) {
            const QByteArray bytes = ReadBounded(labels, reading.Problems);
            if (!bytes.isEmpty())
                ReadLibreOffice(bytes, labels, reading);
        }
    }
    return reading;
}

QStringList InstalledFolders() {
    // When set, the variable replaces the usual folders and does not add to them. Empty parts are
    // dropped, so a variable set to nothing means that no folder is read.
    if (qEnvironmentVariableIsSet("TABWRIGHT_LABEL_DATABASES"))
        return qEnvironmentVariable("TABWRIGHT_LABEL_DATABASES")
            .split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return {QStringLiteral("/usr/share/libglabels-3.0/templates"),
            QStringLiteral("/usr/lib/libreoffice/share/labels")};
}

} // namespace LabelTemplates
