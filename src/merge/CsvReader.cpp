#include "merge/CsvReader.h"

#include "base/BoundedFile.h"
#include "base/Failure.h"
#include "base/Windows1252.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <new>
#include <utility>

namespace CsvReader {

namespace {

constexpr QChar Quote = QLatin1Char('"');
constexpr std::array<QChar, 3> Separators = {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')};
// Finding the separator looks at this many lines, so it takes the same time however
// long the file is.
constexpr int LinesLookedAt = 20;

bool IsLineEnd(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// Where the line end at i ends: CRLF is one line end.
qsizetype AfterLineEnd(const QString& text, qsizetype i) {
    return text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')
               ? i + 2
               : i + 1;
}

QString Decoded(QStringDecoder::Encoding encoding, QByteArrayView bytes, bool* valid = nullptr) {
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (valid)
        *valid = !decoder.hasError();
    return text;
}

// Reads a file whole and turns it into a table, the file's name in any error.
template <typename Parser>
TDataTable ReadWith(const QString& path, Parser parse) {
    const QByteArray bytes = BoundedFile::Read(path, DataFileLimit);
    try {
        return parse(Decode(bytes));
    } catch (const Failure& failure) {
        throw Failure(QStringLiteral("Cannot read file %1").arg(path), failure.reason());
    } catch (const std::bad_alloc&) {
        throw Failure(QStringLiteral("Cannot read file %1").arg(path),
                      QStringLiteral("not enough memory"));
    }
}

} // namespace

QString Decode(const QByteArray& bytes) {
    const QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        return Decoded(QStringDecoder::Utf8, view.sliced(3));
    if (view.startsWith("\xFF\xFE"))
        return Decoded(QStringDecoder::Utf16LE, view.sliced(2));
    if (view.startsWith("\xFE\xFF"))
        return Decoded(QStringDecoder::Utf16BE, view.sliced(2));
    bool valid = false;
    QString text = Decoded(QStringDecoder::Utf8, view, &valid);
    return valid ? text : Windows1252::Decode(bytes);
}

QChar FindSeparator(const QString& text) {
    // How often each separator occurs outside quotes, per line with anything on it.
    // A quote opens only at the start of a field, where any separator could end one.
    QList<std::array<qsizetype, 3>> counts;
    std::array<qsizetype, 3> line = {};
    bool inQuotes = false;
    bool fieldStart = true;
    bool empty = true;
    for (qsizetype i = 0; i < text.size() && counts.size() < LinesLookedAt;) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == Quote)
                inQuotes = false;
            ++i;
            continue;
        }
        if (IsLineEnd(c)) {
            if (!empty)
                counts << line;
            line = {};
            empty = fieldStart = true;
            i = AfterLineEnd(text, i);
            continue;
        }
        empty = false;
        if (c == Quote && fieldStart)
            inQuotes = true;
        fieldStart = false;
        for (std::size_t k = 0; k < Separators.size(); ++k)
            if (c == Separators[k]) {
                ++line[k];
                fieldStart = true;
            }
        ++i;
    }
    if (!empty && counts.size() < LinesLookedAt)
        counts << line;
    if (counts.isEmpty())
        return Separators[0];

    const auto& first = counts.first();
    int best = -1;
    qsizetype bestScore = 0;
    for (std::size_t k = 0; k < Separators.size(); ++k) {
        if (first[k] == 0)
            continue;
        qsizetype score = 0;
        for (const auto& counted : std::as_const(counts))
            score += counted[k] == first[k];
        if (best < 0 || score > bestScore || (score == bestScore && first[k] > first[best])) {
            best = int(k);
            bestScore = score;
        }
    }
    if (best < 0) {
        // None on the first line: the one found most in the lines after it.
        std::array<qsizetype, 3> totals = {};
        for (const auto& counted : std::as_const(counts))
            for (std::size_t k = 0; k < Separators.size(); ++k)
                totals[k] += counted[k];
        best = 0;
        for (std::size_t k = 1; k < Separators.size(); ++k)
            if (totals[k] > totals[best])
                best = int(k);
    }
    return Separators[best];
}

TDataTable Parse(const QString& text, const Options& options) {
    const QChar separator = options.Separator.isNull() ? FindSeparator(text) : options.Separator;
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool fieldStart = true;
    bool recordStarted = false;
    qsizetype line = 1;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        if (c == Quote && fieldStart) {
            // Line breaks inside quotes are kept as LF, whatever the file's line ends.
            const qsizetype openedAt = line;
            for (++i;;) {
                if (i >= n)
                    throw Failure(QStringLiteral("Cannot read the list"),
                                  QStringLiteral("an unbalanced quote at line %1").arg(openedAt));
                const QChar q = text[i];
                if (q == Quote) {
                    if (i + 1 < n && text[i + 1] == Quote) {
                        field += Quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (IsLineEnd(q)) {
                    field += QLatin1Char('\n');
                    i = AfterLineEnd(text, i);
                    ++line;
                    continue;
                }
                field += q;
                ++i;
            }
            fieldStart = false;
            recordStarted = true;
            continue;
        }
        if (c == separator) {
            record << std::exchange(field, QString());
            fieldStart = recordStarted = true;
            ++i;
            continue;
        }
        if (IsLineEnd(c)) {
            if (recordStarted) {
                record << std::exchange(field, QString());
                records << std::exchange(record, QStringList());
            }
            fieldStart = true;
            recordStarted = false;
            i = AfterLineEnd(text, i);
            ++line;
            continue;
        }
        field += c;
        fieldStart = false;
        recordStarted = true;
        ++i;
    }
    if (recordStarted) {
        record << field;
        records << record;
    }

    TDataTable table;
    if (options.HeaderRow == Header::FirstRow && !records.isEmpty()) {
        table.SetColumns(records.first());
        table.Rows = records.sliced(1);
    } else {
        table.Rows = std::move(records);
    }
    qsizetype width = 0;
    for (const QStringList& row : std::as_const(table.Rows))
        width = std::max(width, row.size());
    table.AddColumnsUpTo(width);
    return table;
}

TDataTable ReadFile(const QString& path, const Options& options) {
    return ReadWith(path, [&options](const QString& text) { return Parse(text, options); });
}

QStringList Lines(const QString& text) {
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = unified.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

TDataTable ParseList(const QString& text) {
    TDataTable table;
    table.AddColumnsUpTo(1);
    const QStringList lines = Lines(text);
    for (const QString& line : lines)
        table.Rows << QStringList{line};
    return table;
}

TDataTable ReadListFile(const QString& path) {
    return ReadWith(path, ParseList);
}

} // namespace CsvReader
