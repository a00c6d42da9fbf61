/*
 * Carries the dialog's choices to and from one section of the settings file. Read starts from the
 * struct's defaults, takes each value from a snapshot and forces numbers into range, so a damaged
 * entry still yields usable choices. Write puts the same keys back from the fields. Both index the
 * name lists by enum value, so a new enum value needs its name at the same place in its list.
 */
#include "merge/FillFromListChoices.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString Section = QStringLiteral("Fill from List");

// The names the file keeps the choices by, in the order of the enums.
const QStringList SourceNames{QStringLiteral("File"), QStringLiteral("Clipboard"),
                              QStringLiteral("Numbering")};
const QStringList RecordNames{QStringLiteral("All"), QStringLiteral("Range"),
                              QStringLiteral("Ticked")};

// The place of the matching name is cast to the enum: " clipboard " is trimmed, matches entry 1
// and gives TSource::Clipboard. A missing key arrives as empty text, matches nothing and keeps the
// fallback.
template <typename Enum>
Enum Named(const QStringList& names, const QString& text, Enum fallback) {
    for (qsizetype n = 0; n < names.size(); ++n)
        if (names[n].compare(text.trimmed(), Qt::CaseInsensitive) == 0)
            return Enum(n);
    return fallback;
}

} // namespace

TFillFromListChoices TFillFromListChoices::Read(const TProfileFile::Snapshot& settings) {
    TFillFromListChoices c;
    const auto text = [&](const char* key, const QString& fallback) {
        return settings.ReadString(Section, QString::fromLatin1(key), fallback);
    };
    const auto number = [&](const char* key, int fallback, int lowest, int highest) {
        return std::clamp(settings.ReadInteger(Section, QString::fromLatin1(key), fallback), lowest,
                          highest);
    };
    c.Source = Named(SourceNames, text("Source", {}), c.Source);
    c.DataFile = text("DataFile", {});
    c.Sheet = text("Sheet", {});
    c.FirstRowNames = settings.ReadBool(Section, QStringLiteral("FirstRowNames"), true);
    c.NumberedLabels = number("NumberedLabels", c.NumberedLabels, 1, FillFromList::MaxNumbered);
    c.Records = Named(RecordNames, text("Records", {}), c.Records);
    c.From = number("From", 1, 1, std::numeric_limits<int>::max());
    // From must be read first, being both fallback and lower limit here: From 5 with To 3 gives 5
    // to 5.
    c.To = number("To", c.From, c.From, std::numeric_limits<int>::max());
    c.Each = number("Each", 1, 1, FillFromList::MaxEach);
    // Tenths of a point, kept as half points.
    const int tenths = number("SmallestTenths", 60, 10, 720);
    // 63 tenths make 12.6, which rounds to 13 halves, so 6.5 points; Write turns that into 65.
    c.SmallestPoints = std::round(tenths / 5.0) / 2.0;
    return c;
}

void TFillFromListChoices::Write(TProfileFile& settings) const {
    settings.ReplaceSection(Section,
                            {
                                {QStringLiteral("Source"), SourceNames[int(Source)]},
                                {QStringLiteral("DataFile"), DataFile},
                                {QStringLiteral("Sheet"), Sheet},
                                {QStringLiteral("FirstRowNames"), FirstRowNames ? "1" : "0"},
                                {QStringLiteral("NumberedLabels"), QString::number(NumberedLabels)},
                                {QStringLiteral("Records"), RecordNames[int(Records)]},
                                {QStringLiteral("From"), QString::number(From)},
                                {QStringLiteral("To"), QString::number(To)},
                                {QStringLiteral("Each"), QString::number(Each)},
                                {QStringLiteral("SmallestTenths"),
                                 QString::number(int(std::lround(SmallestPoints * 10)))},
                            });
}

namespace FillFromList {

// Just the exact count 1 takes the singular, so none reads "0 labels on 0 sheets".
QString CountLine(qsizetype labels, qsizetype sheets) {
    return QStringLiteral("%1 %2 on %3 %4")
        .arg(labels)
        .arg(labels == 1 ? QStringLiteral("label") : QStringLiteral("labels"))
        .arg(sheets)
        .arg(sheets == 1 ? QStringLiteral("sheet") : QStringLiteral("sheets"));
}

} // namespace FillFromList
