#include "SheetUse.h"

#include "PrinterCorrections.h"

#include <QStringList>

#include <algorithm>

namespace SheetUse {

namespace {

const QString PositionsKey = QStringLiteral("Positions");

std::optional<long long> Number(const QByteArray& text) {
    if (text.isEmpty() || text.size() > 12 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return text.toLongLong();
}

QList<int> Numbers(const TPositions& positions, int count) {
    QList<int> numbers;
    for (int p = 0; p < std::clamp(count, 0, Positions); ++p)
        if (positions[p])
            numbers << p + 1;
    return numbers;
}

} // namespace

std::optional<QList<QPair<long long, long long>>> ParseLabelList(const QByteArray& text) {
    QList<QPair<long long, long long>> ranges;
    for (const QByteArray& item : text.split(',')) {
        const QList<QByteArray> ends = item.split('-');
        if (ends.size() > 2)
            return std::nullopt;
        const std::optional<long long> first = Number(ends.first());
        const std::optional<long long> last = Number(ends.last());
        if (!first || !last || *last < *first)
            return std::nullopt;
        ranges.append({*first, *last});
    }
    return ranges;
}

QString LabelList(const TPositions& positions, int count) {
    const QList<int> numbers = Numbers(positions, count);
    QStringList runs;
    for (qsizetype i = 0; i < numbers.size();) {
        qsizetype j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1)
            ++j;
        runs << (j == i ? QString::number(numbers[i])
                        : QStringLiteral("%1-%2").arg(numbers[i]).arg(numbers[j]));
        i = j + 1;
    }
    return runs.join(QLatin1Char(','));
}

QString Section(const QString& layoutName) {
    return NamedSection(QStringLiteral("Used Labels"), layoutName);
}

TPositions Read(const TProfileFile::Snapshot& settings, const QString& layoutName, int count) {
    TPositions used{};
    const QString text = settings.ReadString(Section(layoutName), PositionsKey, QString());
    if (text.isEmpty())
        return used;
    const auto ranges = ParseLabelList(text.toLatin1());
    if (!ranges)
        return used;
    const long long last = std::clamp(count, 0, Positions);
    for (const auto& [first, end] : *ranges)
        for (long long n = std::max(first, 1LL); n <= std::min(end, last); ++n)
            used[n - 1] = true;
    return used;
}

void Write(TProfileFile& settings, const QString& layoutName, const TPositions& used, int count) {
    const QString list = LabelList(used, count);
    if (list.isEmpty())
        settings.EraseSection(Section(layoutName));
    else
        settings.WriteString(Section(layoutName), PositionsKey, list);
}

TPositions AfterPrinting(const TPositions& used, const TPositions& printed,
                         const TPositions& holdsText, int count) {
    TPositions after{};
    for (int p = 0; p < std::clamp(count, 0, Positions); ++p)
        after[p] = used[p] || (printed[p] && holdsText[p]);
    return after;
}

QString UsedTextMessage(const TPositions& holdsText, const TPositions& used, int count) {
    TPositions lost{};
    for (int p = 0; p < Positions; ++p)
        lost[p] = holdsText[p] && used[p];
    const QList<int> numbers = Numbers(lost, count);
    if (numbers.isEmpty())
        return {};
    if (numbers.size() == 1)
        return QStringLiteral("Label %1 holds text but is on a used position; it will not print")
            .arg(numbers.first());
    QStringList names;
    for (int n : numbers)
        names << QString::number(n);
    const QString last = names.takeLast();
    return QStringLiteral("Labels %1 and %2 hold text but are on used positions; they will not "
                          "print")
        .arg(names.join(QStringLiteral(", ")), last);
}

} // namespace SheetUse
