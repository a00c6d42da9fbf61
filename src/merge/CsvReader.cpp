#include "merge/CsvReader.h"

#include "base/BoundedFile.h"
#include "base/Failure.h"
#include "base/Windows1252.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <new>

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
    return ReadDataFile(path, [&parse](const QByteArray& bytes) { return parse(Decode(bytes)); });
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
    TDataTable table;
    QString quoted;
    qsizetype cells = 0; // in the record read
    qsizetype width = 0;
    bool recordStarted = false;
    qsizetype line = 1;
    qsizetype recordLine = 1;
    const QStringView view(text);
    const qsizetype n = text.size();
    qsizetype i = 0;
    // One field from i on, up to its separator or line end; i stops on that.
    const auto readField = [&] {
        if (i >= n || text[i] != Quote) {
            const qsizetype start = i;
            while (i < n && text[i] != separator && !IsLineEnd(text[i]))
                ++i;
            table.AddCell(view.sliced(start, i - start));
            return;
        }
        // Quoted: line breaks inside are kept as LF, whatever the file's line ends;
        // anything after the closing quote is added as it stands.
        quoted.resize(0);
        const qsizetype openedAt = line;
        for (++i;;) {
            if (i >= n)
                throw Failure(QStringLiteral("Cannot read the list"),
                              QStringLiteral("an unbalanced quote at line %1").arg(openedAt));
            const QChar c = text[i];
            if (c == Quote) {
                if (i + 1 < n && text[i + 1] == Quote) {
                    quoted += Quote;
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            if (IsLineEnd(c)) {
                quoted += QLatin1Char('\n');
                i = AfterLineEnd(text, i);
                ++line;
                continue;
            }
            quoted += c;
            ++i;
        }
        const qsizetype rest = i;
        while (i < n && text[i] != separator && !IsLineEnd(text[i]))
            ++i;
        quoted += view.sliced(rest, i - rest);
        table.AddCell(quoted);
    };
    // Far more fields than any real record are refused before they take memory.
    const auto counted = [&] {
        if (++cells > MaxColumns)
            throw Failure(QStringLiteral("Cannot read the list"),
                          QStringLiteral("more than %1 fields in the record at line %2")
                              .arg(MaxColumns)
                              .arg(recordLine));
    };
    while (i < n) {
        if (!recordStarted && IsLineEnd(text[i])) {
            // A line with nothing on it.
            i = AfterLineEnd(text, i);
            ++line;
            continue;
        }
        if (!recordStarted) {
            recordStarted = true;
            recordLine = line;
            cells = 0;
        }
        readField();
        counted();
        if (i < n && text[i] == separator) {
            ++i;
            if (i < n)
                continue;
            // A separator at the very end: one more, empty field.
            table.AddCell({});
            counted();
        }
        table.EndRow();
        width = std::max(width, cells);
        recordStarted = false;
        if (i < n) {
            i = AfterLineEnd(text, i);
            ++line;
        }
    }

    if (options.HeaderRow == Header::FirstRow)
        table.SetColumns(table.TakeFirstRow());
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
    for (const QString& line : lines) {
        table.AddCell(line);
        table.EndRow();
    }
    return table;
}

TDataTable ReadListFile(const QString& path) {
    return ReadWith(path, ParseList);
}

} // namespace CsvReader
