/*
 * Merges the label layouts of the program's own library with those read from template databases
 * and makes the result searchable. Library slots count from 1, and FromLibrary puts slot n at
 * index n - 1, which is how a database entry's LibrarySlot leads back to the library's layout.
 * BesideLibrary sets those slots, so it has to run before Listed and Find, which rely on them.
 * Listed keeps entries and search texts at equal indexes, so the indexes Matching returns for the
 * texts fit the entries too. TLayoutDatabases holds the merged offer after a single read of the
 * folders.
 */
#include "LayoutCatalog.h"

#include "base/ProgramFolders.h"
#include "base/Windows1252.h"

#include <QRegularExpression>
#include <QSet>

namespace LayoutCatalog {

namespace {

// value / divisor with at most decimals decimals, rounded half away from zero, without
// trailing zeros: 2625 / 1000 gives "2.625", 66675 / 1000 with one decimal "66.7".
QString DecimalText(std::int64_t value, std::int64_t divisor, int decimals) {
    std::int64_t scale = 1;
    for (int d = 0; d < decimals; ++d)
        scale *= 10;
    const std::int64_t magnitude = value < 0 ? -value : value;
    // Adding half a divisor before the integer division rounds halves up, and working on the
    // magnitude turns that into away from zero. 666750 / 10000 with one decimal: 13345000 / 20000
    // = 667, printed as "66.7".
    const std::int64_t scaled = (2 * magnitude * scale + divisor) / (2 * divisor);
    QString text = QString::number(scaled / scale);
    // The padding keeps the fraction's leading zeros: 1005 / 1000 with three decimals leaves 5,
    // which has to become "005" to give "1.005" and not "1.5".
    QString fraction = QStringLiteral("%1").arg(scaled % scale, decimals, 10, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (!fraction.isEmpty())
        text += QLatin1Char('.') + fraction;
    // A negative value that rounds to zero loses its sign, so "-0" is never shown.
    return value < 0 && scaled > 0 ? QLatin1Char('-') + text : text;
}

QStringList NumberList(const QString& numbers) {
    QStringList list;
    for (const QString& n : numbers.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty())
            list << n.trimmed().toCaseFolded();
    return list;
}

} // namespace

// Reads the last parenthesis, and only if it closes the name: "Labels (US) (5366, 8366)" gives
// "5366, 8366", "Labels (5160) white" gives nothing. A layout without numbers can't be paired with
// a database product.
QString NumbersInName(const QByteArray& name) {
    const QString text = Windows1252::Decode(name).trimmed();
    if (!text.endsWith(QLatin1Char(')')))
        return {};
    const qsizetype open = text.lastIndexOf(QLatin1Char('('));
    if (open < 0)
        return {};
    return text.mid(open + 1, text.size() - open - 2).trimmed();
}

// Compares the paths as plain text, so another spelling of the user library's path counts as
// Shipped.
TLayoutOrigin LibraryOrigin(const QString& libraryPath) {
    return libraryPath == ProgramFolders::UserLayoutLibrary() ? TLayoutOrigin::Own
                                                              : TLayoutOrigin::Shipped;
}

QList<TOfferedLayout> FromLibrary(const TLabelLayoutArray& library, TLayoutOrigin origin) {
    QList<TOfferedLayout> offered;
    for (int slot = 1; slot <= library.LayoutCount(); ++slot) {
        TOfferedLayout layout;
        layout.Origin = origin;
        layout.Record = library[slot];
        layout.Number = NumbersInName(layout.Record.LayoutName);
        offered.append(layout);
    }
    return offered;
}

QList<TOfferedLayout> BesideLibrary(const TLabelLayoutArray& library,
                                    QList<TOfferedLayout> databases) {
    // Each library product number with the slots listing it.
    QMultiHash<QString, int> slotsByNumber;
    QSet<QByteArray> names;
    const auto folded = [](const QByteArray& name) { return name.toUpper(); }; // ASCII only
    for (int slot = 1; slot <= library.LayoutCount(); ++slot) {
        for (const QString& number : NumberList(NumbersInName(library[slot].LayoutName)))
            slotsByNumber.insert(number, slot);
        names.insert(folded(library[slot].LayoutName));
    }
    QList<TOfferedLayout> offered;
    offered.reserve(databases.size());
    for (TOfferedLayout& layout : databases) {
        // values() yields the latest insertion first, so when several slots fit, the last
        // assignment leaves the lowest one.
        for (const int slot : slotsByNumber.values(layout.Number.toCaseFolded())) {
            const TLabelLayoutRecord& ours = library[slot];
            // An equal number with other counts is taken for a different product and stays an
            // offer of its own.
            if (ours.NumberAcross == layout.Record.NumberAcross &&
                ours.NumberDown == layout.Record.NumberDown)
                layout.LibrarySlot = slot;
        }
        // Without a slot, an entry whose name the library or an earlier database entry already has
        // is dropped. The name is recorded before the move empties the layout.
        if (layout.LibrarySlot == 0 && !names.contains(folded(layout.Record.LayoutName))) {
            names.insert(folded(layout.Record.LayoutName));
            offered.append(std::move(layout));
        } else if (layout.LibrarySlot != 0) {
            // Kept though the library's layout is offered instead: Listed and Find need its maker
            // and number to lead to that slot.
            offered.append(std::move(layout));
        }
    }
    return offered;
}

QString InchSizeText(const TLabelLayoutRecord& r) {
    return DecimalText(r.LabelWidth, 1000, 3) + QStringLiteral(" x ") +
           DecimalText(r.LabelHeight, 1000, 3) + QStringLiteral(" in");
}

// The widths are widened first so that the multiplication by 254 runs in 64 bits.
QString MillimetreSizeText(const TLabelLayoutRecord& r) {
    // A thousandth of an inch is 0.0254 mm: mm = thousandths * 254 / 10000.
    return DecimalText(std::int64_t(r.LabelWidth) * 254, 10000, 1) + QStringLiteral(" x ") +
           DecimalText(std::int64_t(r.LabelHeight) * 254, 10000, 1) + QStringLiteral(" mm");
}

QString DetailsText(const TOfferedLayout& layout) {
    const QString dot = QStringLiteral(" \u00b7 ");
    return OriginName(layout.Origin) + dot + InchSizeText(layout.Record) + dot +
           MillimetreSizeText(layout.Record) + dot +
           QStringLiteral("%1 labels").arg(layout.Record.CellCount());
}

// Sizes get a leading space because SearchWords puts one before a size phrase; the line breaks
// keep neighbouring fields apart.
QString SearchText(const TOfferedLayout& layout) {
    return QStringList{OriginName(layout.Origin),
                       layout.Maker,
                       layout.Number,
                       layout.Description,
                       Windows1252::Decode(layout.Record.LayoutName),
                       QLatin1Char(' ') + InchSizeText(layout.Record),
                       QLatin1Char(' ') + MillimetreSizeText(layout.Record)}
        .join(QLatin1Char('\n'))
        .toCaseFolded();
}

TListed Listed(const QList<TOfferedLayout>& library, const QList<TOfferedLayout>& databases) {
    TListed listed;
    listed.Entries = library;
    for (const TOfferedLayout& layout : library)
        listed.SearchTexts << SearchText(layout);
    for (const TOfferedLayout& layout : databases) {
        if (layout.LibrarySlot == 0) {
            listed.Entries << layout;
            listed.SearchTexts << SearchText(layout);
        } else if (layout.LibrarySlot <= library.size()) {
            // The library entry also becomes findable by the database's maker and number, which
            // its own name may lack. A slot past the end of the list is passed over.
            QString& text = listed.SearchTexts[layout.LibrarySlot - 1];
            text += QLatin1Char('\n') +
                    (layout.Maker + QLatin1Char(' ') + layout.Number).toCaseFolded();
        }
    }
    return listed;
}

// "Avery 105X48" gives " 105 x 48" and "avery"; folding the case first lets the pattern do with a
// small x.
QStringList SearchWords(const QString& query) {
    // A size is one phrase, its two lengths in order, starting after a space: "105 x 48"
    // is not "148 x 105".
    static const QRegularExpression size(
        QStringLiteral("(\\d+(?:\\.\\d+)?)\\s*[x\u00d7]\\s*(\\d+(?:\\.\\d+)?)"));
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QString text = query.toCaseFolded();
    QStringList words;
    for (const QRegularExpressionMatch& match : size.globalMatch(text))
        words << QLatin1Char(' ') + match.captured(1) + QStringLiteral(" x ") + match.captured(2);
    // Sizes are taken out so their numbers don't count again as loose words; the space keeps the
    // text on both sides apart.
    text.replace(size, QStringLiteral(" "));
    words += text.split(spaces, Qt::SkipEmptyParts);
    return words;
}

QList<int> Matching(const QStringList& searchTexts, const QString& query) {
    const QStringList words = SearchWords(query);
    QList<int> matching;
    matching.reserve(searchTexts.size());
    for (qsizetype i = 0; i < searchTexts.size(); ++i)
        if (Matches(searchTexts[i], words))
            matching.append(int(i));
    return matching;
}

// Tries library names, then database names, then maker and number, such as "avery 5160". The
// result points into one of the two lists passed in, so it lasts only as long as that list is
// unchanged; null if nothing fits.
const TOfferedLayout* Find(const QList<TOfferedLayout>& library,
                           const QList<TOfferedLayout>& databases, const QString& text) {
    bool lossless = false;
    // Text that Windows-1252 can't hold equals no stored name, so both name searches are skipped
    // for it.
    const QByteArray name = Windows1252::Encode(text, &lossless);
    // The library's last match, as a page takes it.
    for (qsizetype i = library.size() - 1; lossless && i >= 0; --i)
        if (SameLayoutName(library[i].Record.LayoutName, name))
            return &library[i];
    for (const TOfferedLayout& layout : databases)
        if (lossless && layout.LibrarySlot == 0 && SameLayoutName(layout.Record.LayoutName, name))
            return &layout;
    const QString wanted = text.simplified().toCaseFolded();
    for (const TOfferedLayout& layout : databases) {
        if ((layout.Maker + QLatin1Char(' ') + layout.Number).toCaseFolded() != wanted)
            continue;
        if (layout.LibrarySlot == 0)
            return &layout;
        if (layout.LibrarySlot <= library.size())
            return &library[layout.LibrarySlot - 1];
    }
    return nullptr;
}

} // namespace LayoutCatalog

void TLayoutDatabases::Load(const TLabelLayoutArray& library) {
    if (Loaded)
        return;
    // Later calls return early, so the slots in Offered stay those of the library given first.
    Loaded = true;
    Read = LabelTemplates::ReadFolders(Folders);
    Offered = LayoutCatalog::BesideLibrary(library, Read.Layouts);
}

// Passes over entries the library holds too. The pointer goes into Offered and is null when no
// name fits.
const TLabelLayoutRecord* TLayoutDatabases::Find(const QByteArray& name) const {
    for (const TOfferedLayout& layout : Offered)
        if (layout.LibrarySlot == 0 && SameLayoutName(layout.Record.LayoutName, name))
            return &layout.Record;
    return nullptr;
}
