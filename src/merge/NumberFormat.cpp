#include "merge/NumberFormat.h"

#include <QDate>
#include <QList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace NumberFormat {

namespace {

enum class Kind {
    Literal,
    Digit,
    Point,
    Comma,
    Percent,
    Exponent,
    Slash,
    DatePart,
    Elapsed,
    Text,
    General
};

struct TToken {
    Kind kind;
    QString text; // the literal, the placeholder, the date part in lower case
};

struct TCondition {
    QString op; // empty: none
    double value = 0;
    bool Holds(double v) const {
        if (op == QLatin1String("<"))
            return v < value;
        if (op == QLatin1String("<="))
            return v <= value;
        if (op == QLatin1String(">"))
            return v > value;
        if (op == QLatin1String(">="))
            return v >= value;
        if (op == QLatin1String("<>"))
            return v != value;
        return v == value;
    }
};

struct TSection {
    QList<TToken> tokens;
    TCondition condition;
    bool dateTime = false;
    bool blank = false; // nothing in it at all
};

// A far longer fraction than any shown is a damaged code.
constexpr int MaxDecimals = 30;

bool IsDateLetter(QChar c) {
    const char l = char(c.toLower().unicode());
    return l == 'y' || l == 'm' || l == 'd' || l == 'h' || l == 's' || l == 'e';
}

// The sections of a code, apart at semicolons outside quotes, escapes and brackets.
QList<QStringView> SplitSections(QStringView code) {
    QList<QStringView> sections;
    qsizetype start = 0;
    bool quoted = false;
    bool bracket = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) {
            quoted = c != QLatin1Char('"');
        } else if (bracket) {
            bracket = c != QLatin1Char(']');
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('[')) {
            bracket = true;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
        } else if (c == QLatin1Char(';')) {
            sections << code.sliced(start, i - start);
            start = i + 1;
        }
    }
    sections << code.sliced(std::min(start, code.size()));
    return sections;
}

void AddLiteral(TSection& section, const QString& text) {
    if (!section.tokens.isEmpty() && section.tokens.last().kind == Kind::Literal)
        section.tokens.last().text += text;
    else
        section.tokens << TToken{Kind::Literal, text};
}

TSection Parse(QStringView code) {
    TSection section;
    const qsizetype n = code.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = code[i];
        if (c == QLatin1Char('"')) {
            const qsizetype end = code.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype stop = end < 0 ? n : end;
            AddLiteral(section, code.sliced(i + 1, stop - i - 1).toString());
            i = stop + 1;
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 < n)
                AddLiteral(section, code.sliced(i + 1, 1).toString());
            i += 2;
        } else if (c == QLatin1Char('_') || c == QLatin1Char('*')) {
            i += 2; // spacing and fill: nothing on a label
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = code.indexOf(QLatin1Char(']'), i + 1);
            const qsizetype stop = end < 0 ? n : end;
            const QStringView inside = code.sliced(i + 1, stop - i - 1);
            i = stop + 1;
            if (inside.startsWith(QLatin1Char('$'))) {
                const qsizetype dash = inside.indexOf(QLatin1Char('-'));
                AddLiteral(section,
                           inside.sliced(1, (dash < 0 ? inside.size() : dash) - 1).toString());
            } else if (!inside.isEmpty() &&
                       (inside[0] == QLatin1Char('<') || inside[0] == QLatin1Char('>') ||
                        inside[0] == QLatin1Char('='))) {
                qsizetype k = 0;
                while (k < inside.size() &&
                       (inside[k] == QLatin1Char('<') || inside[k] == QLatin1Char('>') ||
                        inside[k] == QLatin1Char('=')))
                    ++k;
                section.condition.op = inside.first(k).toString();
                section.condition.value = inside.sliced(k).toDouble();
            } else if (!inside.isEmpty() &&
                       std::all_of(inside.begin(), inside.end(),
                                   [&](QChar x) { return x.toLower() == inside[0].toLower(); }) &&
                       QStringLiteral("hms").contains(inside[0].toLower())) {
                section.tokens << TToken{Kind::Elapsed, inside.toString().toLower()};
                section.dateTime = true;
            }
            // Colours and other bracketed switches show nothing.
        } else if (code.sliced(i).startsWith(QLatin1String("AM/PM"), Qt::CaseInsensitive)) {
            section.tokens << TToken{Kind::DatePart, code.sliced(i, 5).toString()};
            i += 5;
        } else if (code.sliced(i).startsWith(QLatin1String("A/P"), Qt::CaseInsensitive)) {
            section.tokens << TToken{Kind::DatePart, code.sliced(i, 3).toString()};
            i += 3;
        } else if (code.sliced(i).startsWith(QLatin1String("General"), Qt::CaseInsensitive)) {
            section.tokens << TToken{Kind::General, {}};
            i += 7;
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < n &&
                   (code[i + 1] == QLatin1Char('+') || code[i + 1] == QLatin1Char('-'))) {
            section.tokens << TToken{Kind::Exponent, code.sliced(i + 1, 1).toString()};
            i += 2;
        } else if (IsDateLetter(c)) {
            qsizetype k = i;
            while (k < n && code[k].toLower() == c.toLower())
                ++k;
            section.tokens << TToken{Kind::DatePart, code.sliced(i, k - i).toString().toLower()};
            section.dateTime = true;
            i = k;
        } else {
            const Kind kind =
                c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('?')
                    ? Kind::Digit
                : c == QLatin1Char('.') ? Kind::Point
                : c == QLatin1Char(',') ? Kind::Comma
                : c == QLatin1Char('%') ? Kind::Percent
                : c == QLatin1Char('/') ? Kind::Slash
                : c == QLatin1Char('@') ? Kind::Text
                                        : Kind::Literal;
            if (kind == Kind::Literal)
                AddLiteral(section, QString(c));
            else
                section.tokens << TToken{kind, QString(c)};
            ++i;
        }
    }
    return section;
}

// value printed as printf would, without the cost of Qt's exact conversions.
QString Printed(double value, std::chars_format format, int precision) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString General(double value, const QLocale& locale) {
    QString text = Printed(value, std::chars_format::general, 15);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        // 1e+20 as spreadsheets show it: 1E+20.
        QString exponent = text.sliced(e + 2);
        if (exponent.size() < 2)
            exponent.prepend(QLatin1Char('0'));
        text = text.first(e) + QLatin1Char('E') + text[e + 1] + exponent;
    }
    text.replace(QLatin1Char('.'), locale.decimalPoint());
    return text;
}

// value (not negative) with decimals digits after the point, rounded half up as
// spreadsheets do: from its 15 significant digits, so 2.005 shows as 2.01.
QString Fixed(double value, int decimals) {
    if (!(value > 0) || !std::isfinite(value) || value >= 1e15)
        return QString::number(value, 'f', decimals);
    const QString scientific = Printed(value, std::chars_format::scientific, 14); // d.ddde+XX
    QString digits = scientific.first(1) + scientific.sliced(2, 14);
    const int exponent = scientific.sliced(17).toInt();
    // The digits with the point after pointAt of them, zeros in front where needed.
    qsizetype pointAt = exponent + 1;
    if (pointAt <= 0) {
        digits.prepend(QString(-pointAt + 1, QLatin1Char('0')));
        pointAt = 1;
    }
    while (digits.size() < pointAt + decimals + 1)
        digits += QLatin1Char('0');
    const qsizetype cut = pointAt + decimals;
    const bool up = digits[cut] >= QLatin1Char('5');
    digits.truncate(cut);
    for (qsizetype i = cut - 1; up && i >= 0; --i) {
        if (digits[i] != QLatin1Char('9')) {
            digits[i] = QChar(digits[i].unicode() + 1);
            break;
        }
        digits[i] = QLatin1Char('0');
        if (i == 0) {
            digits.prepend(QLatin1Char('1'));
            ++pointAt;
        }
    }
    QString whole = digits.first(pointAt);
    while (whole.size() > 1 && whole[0] == QLatin1Char('0'))
        whole.remove(0, 1);
    return decimals > 0 ? whole + QLatin1Char('.') + digits.sliced(pointAt) : whole;
}

QString Grouped(const QString& digits, const QLocale& locale) {
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += locale.groupSeparator();
        grouped += digits[i];
    }
    return grouped;
}

QString Padded(qint64 value, int width) {
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

QString FormatDateTime(double serial, const TSection& section, const QLocale& locale,
                       bool date1904) {
    const auto& tokens = section.tokens;
    int fractionDigits = 0;
    bool twelveHours = false;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == Kind::Point)
            for (qsizetype k = i + 1; k < tokens.size() && tokens[k].kind == Kind::Digit; ++k)
                fractionDigits = std::min(fractionDigits + 1, 3);
        if (tokens[i].kind == Kind::DatePart && tokens[i].text.contains(QLatin1Char('/')))
            twelveHours = true;
    }
    if (date1904)
        serial += 1462;
    // Beyond the years spreadsheets have.
    if (!(serial >= 0 && serial < 2958466))
        return General(serial, locale);
    const qint64 scale = qint64(std::pow(10, fractionDigits));
    const qint64 perDay = 86400 * scale;
    const qint64 total = std::llround(serial * double(perDay));
    const qint64 days = total / perDay;
    const qint64 inDay = total % perDay;
    const qint64 seconds = inDay / scale;
    // Serial 60 is the 29 February 1900 of the 1900 date system; before it, days
    // count from 31 December 1899.
    const QDate date =
        days < 61 ? QDate(1899, 12, 31).addDays(days) : QDate(1899, 12, 30).addDays(days);
    const qint64 hour = seconds / 3600;
    const qint64 minute = seconds / 60 % 60;
    const qint64 second = seconds % 60;

    QString text;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const TToken& token = tokens[i];
        switch (token.kind) {
        case Kind::DatePart: {
            const QString& part = token.text;
            const qsizetype len = part.size();
            const QChar letter = part[0].toLower();
            if (part.contains(QLatin1Char('/'))) {
                const bool pm = hour >= 12;
                const QString shown = len == 5 ? (pm ? QStringLiteral("PM") : QStringLiteral("AM"))
                                               : (pm ? QStringLiteral("P") : QStringLiteral("A"));
                text += part[0].isLower() ? shown.toLower() : shown;
            } else if (letter == QLatin1Char('y') || letter == QLatin1Char('e')) {
                text += len <= 2 && letter == QLatin1Char('y') ? Padded(date.year() % 100, 2)
                                                               : QString::number(date.year());
            } else if (letter == QLatin1Char('d')) {
                text += len == 1   ? QString::number(date.day())
                        : len == 2 ? Padded(date.day(), 2)
                        : len == 3 ? locale.dayName(date.dayOfWeek(), QLocale::ShortFormat)
                                   : locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
            } else if (letter == QLatin1Char('h')) {
                const qint64 shown = twelveHours ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
                text += len >= 2 ? Padded(shown, 2) : QString::number(shown);
            } else if (letter == QLatin1Char('s')) {
                text += len >= 2 ? Padded(second, 2) : QString::number(second);
            } else { // m: minutes after hours or before seconds, else the month
                bool minutes = false;
                for (qsizetype k = i - 1; k >= 0; --k)
                    if (tokens[k].kind == Kind::DatePart || tokens[k].kind == Kind::Elapsed) {
                        minutes = tokens[k].text.startsWith(QLatin1Char('h'));
                        break;
                    }
                for (qsizetype k = i + 1; !minutes && k < tokens.size(); ++k)
                    if (tokens[k].kind == Kind::DatePart || tokens[k].kind == Kind::Elapsed) {
                        minutes = tokens[k].text.startsWith(QLatin1Char('s'));
                        break;
                    }
                if (minutes && len <= 2)
                    text += len == 2 ? Padded(minute, 2) : QString::number(minute);
                else
                    text += len == 1   ? QString::number(date.month())
                            : len == 2 ? Padded(date.month(), 2)
                            : len == 3 ? locale.monthName(date.month(), QLocale::ShortFormat)
                            : len == 4
                                ? locale.monthName(date.month(), QLocale::LongFormat)
                                : locale.monthName(date.month(), QLocale::LongFormat).left(1);
            }
            break;
        }
        case Kind::Elapsed: {
            const qint64 all = days * 86400 + seconds;
            const qint64 amount = token.text[0] == QLatin1Char('h')   ? all / 3600
                                  : token.text[0] == QLatin1Char('m') ? all / 60
                                                                      : all;
            text += Padded(amount, int(token.text.size()));
            break;
        }
        case Kind::Point: {
            qsizetype k = i + 1;
            while (k < tokens.size() && tokens[k].kind == Kind::Digit)
                ++k;
            if (k > i + 1) {
                text += locale.decimalPoint() +
                        Padded(inDay % scale, fractionDigits).left(int(k - i - 1));
                i = k - 1;
            } else {
                text += QLatin1Char('.');
            }
            break;
        }
        case Kind::General:
            text += General(serial, locale);
            break;
        default:
            text += token.text;
        }
    }
    return text;
}

// A fraction: "# ?/?", "?/4", "# ??/100".
QString FormatFraction(double value, const QList<TToken>& tokens, qsizetype slash) {
    qsizetype k = slash - 1;
    while (k >= 0 && tokens[k].kind == Kind::Digit)
        --k;
    bool whole = false;
    for (qsizetype j = 0; j < k; ++j)
        whole = whole || tokens[j].kind == Kind::Digit;
    int denominatorDigits = 0;
    qint64 fixed = 0;
    for (qsizetype j = slash + 1; j < tokens.size(); ++j) {
        if (tokens[j].kind == Kind::Digit && !tokens[j].text.startsWith(QLatin1Char('0')))
            ++denominatorDigits;
        else if (tokens[j].kind == Kind::Digit || tokens[j].kind == Kind::Literal) {
            bool ok = false;
            const qint64 number = tokens[j].text.trimmed().toLongLong(&ok);
            if (ok && number > 0)
                fixed = fixed * 10 + number;
            else if (tokens[j].kind == Kind::Literal)
                break;
        } else {
            break;
        }
    }
    double integer = whole ? std::floor(value) : 0;
    const double part = value - integer;
    qint64 numerator = 0;
    qint64 denominator = 1;
    if (fixed > 0) {
        denominator = std::min<qint64>(fixed, 1000000);
        numerator = std::llround(part * double(denominator));
    } else {
        const qint64 most =
            std::min<qint64>(qint64(std::pow(10, std::clamp(denominatorDigits, 1, 4))) - 1, 9999);
        double best = 2;
        for (qint64 d = 1; d <= most; ++d) {
            const qint64 nn = std::llround(part * double(d));
            const double error = std::abs(part - double(nn) / double(d));
            if (error < best - 1e-12) {
                best = error;
                numerator = nn;
                denominator = d;
            }
        }
    }
    if (whole && numerator == denominator) {
        integer += 1;
        numerator = 0;
    }
    QString text;
    if (whole && (integer != 0 || numerator == 0))
        text = QString::number(integer, 'f', 0);
    if (numerator != 0 || !whole) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += QStringLiteral("%1/%2").arg(numerator).arg(denominator);
    }
    return text;
}

QString FormatNumber(double value, const TSection& section, const QLocale& locale) {
    QList<TToken> tokens = section.tokens;
    for (const TToken& token : std::as_const(tokens))
        if (token.kind == Kind::Percent)
            value *= 100;
    qsizetype slash = -1;
    qsizetype exponentAt = -1;
    qsizetype pointAt = -1;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == Kind::Slash && slash < 0 && i > 0 &&
            tokens[i - 1].kind == Kind::Digit)
            slash = i;
        if (tokens[i].kind == Kind::Exponent && exponentAt < 0)
            exponentAt = i;
        if (tokens[i].kind == Kind::Point && pointAt < 0 && (exponentAt < 0 || i < exponentAt))
            pointAt = i;
    }
    if (slash >= 0)
        return FormatFraction(value, tokens, slash);

    const qsizetype mantissaEnd = exponentAt < 0 ? tokens.size() : exponentAt;
    const qsizetype integerEnd = pointAt < 0 ? mantissaEnd : pointAt;
    // Integer placeholders, grouping, and scaling by commas after the last of them.
    QList<qsizetype> integerDigits;
    bool grouping = false;
    for (qsizetype i = 0; i < integerEnd; ++i)
        if (tokens[i].kind == Kind::Digit)
            integerDigits << i;
    for (qsizetype i = 0; i < mantissaEnd; ++i) {
        if (tokens[i].kind != Kind::Comma)
            continue;
        bool before = false;
        for (qsizetype k = i - 1; k >= 0 && !before; --k)
            before = tokens[k].kind == Kind::Digit;
        bool after = false;
        for (qsizetype k = i + 1; k < mantissaEnd && !after; ++k)
            after = tokens[k].kind == Kind::Digit;
        if (before && after && i < integerEnd)
            grouping = true;
        else if (before && !after)
            value /= 1000;
        else
            tokens[i].kind = Kind::Literal;
        if (tokens[i].kind == Kind::Comma)
            tokens[i].text.clear();
    }
    int decimals = 0;
    for (qsizetype i = integerEnd; i < mantissaEnd; ++i)
        decimals += tokens[i].kind == Kind::Digit;
    decimals = std::min(decimals, MaxDecimals);

    int exponent = 0;
    if (exponentAt >= 0 && value != 0 && std::isfinite(value)) {
        exponent = int(std::floor(std::log10(value)));
        const int step =
            std::max<int>(1, int(integerDigits.size()) > 1 ? int(integerDigits.size()) : 1);
        if (step > 1)
            exponent = int(std::floor(double(exponent) / step)) * step;
        value /= std::pow(10.0, exponent);
        // Rounding may reach the next power of ten.
        if (std::round(value * std::pow(10.0, decimals)) >= std::pow(10.0, decimals + step)) {
            value /= std::pow(10.0, step);
            exponent += step;
        }
    }
    const QString fixed = Fixed(value, decimals);
    const qsizetype dot = fixed.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? fixed : fixed.first(dot);
    QString fraction = dot < 0 ? QString() : fixed.sliced(dot + 1);
    if (whole == QLatin1String("0"))
        whole.clear();

    QString text;
    // Integer digits fill their placeholders from the right; the first takes the rest.
    QList<QString> integerTexts(integerDigits.size());
    if (grouping) {
        qsizetype zeros = 0;
        for (const qsizetype i : std::as_const(integerDigits))
            zeros += tokens[i].text == QLatin1String("0");
        while (whole.size() < zeros)
            whole.prepend(QLatin1Char('0'));
        if (!integerTexts.isEmpty())
            integerTexts[0] = Grouped(whole, locale);
    } else {
        qsizetype left = whole.size();
        for (qsizetype p = integerDigits.size() - 1; p >= 0; --p) {
            const QString& placeholder = tokens[integerDigits[p]].text;
            if (p == 0 && left > 0)
                integerTexts[p] = whole.first(left);
            else if (left > 0)
                integerTexts[p] = whole[--left];
            else if (placeholder == QLatin1String("0"))
                integerTexts[p] = QStringLiteral("0");
            else if (placeholder == QLatin1String("?"))
                integerTexts[p] = QStringLiteral(" ");
        }
    }
    // Trailing zeros of the fraction: '#' drops them, '?' shows a space.
    QList<qsizetype> fractionDigits;
    for (qsizetype i = integerEnd; i < mantissaEnd; ++i)
        if (tokens[i].kind == Kind::Digit && fractionDigits.size() < decimals)
            fractionDigits << i;
    for (qsizetype p = fractionDigits.size() - 1; p >= 0; --p) {
        const QString& placeholder = tokens[fractionDigits[p]].text;
        if (fraction[p] != QLatin1Char('0') || placeholder == QLatin1String("0"))
            break;
        fraction[p] = placeholder == QLatin1String("?") ? QLatin1Char(' ') : QChar();
    }
    bool generalDone = false;
    qsizetype integerIndex = 0;
    qsizetype fractionIndex = 0;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const TToken& token = tokens[i];
        switch (token.kind) {
        case Kind::Digit:
            if (i < integerEnd) {
                text += integerTexts[integerIndex++];
            } else if (i < mantissaEnd) {
                if (fractionIndex < fraction.size() && !fraction[fractionIndex].isNull())
                    text += fraction[fractionIndex];
                ++fractionIndex;
            }
            break;
        case Kind::Point:
            if (i == pointAt) {
                // No point where no decimal shows ("0.##" of 5 is "5").
                if (std::any_of(fraction.cbegin(), fraction.cend(),
                                [](QChar c) { return !c.isNull(); }))
                    text += locale.decimalPoint();
            } else {
                text += token.text;
            }
            break;
        case Kind::Exponent: {
            int digits = 0;
            qsizetype k = i + 1;
            for (; k < tokens.size() && tokens[k].kind == Kind::Digit; ++k)
                ++digits;
            text += QLatin1Char('E');
            if (exponent < 0)
                text += QLatin1Char('-');
            else if (token.text == QLatin1String("+"))
                text += QLatin1Char('+');
            text += Padded(std::abs(exponent), std::max(digits, 1));
            i = k - 1;
            break;
        }
        case Kind::General:
            if (!generalDone)
                text += General(value, locale);
            generalDone = true;
            break;
        case Kind::Text:
            text += General(value, locale);
            break;
        default:
            text += token.text;
        }
    }
    return text;
}

} // namespace

QString BuiltIn(int id) {
    switch (id) {
    case 0:
        return QStringLiteral("General");
    case 1:
        return QStringLiteral("0");
    case 2:
        return QStringLiteral("0.00");
    case 3:
        return QStringLiteral("#,##0");
    case 4:
        return QStringLiteral("#,##0.00");
    case 9:
        return QStringLiteral("0%");
    case 10:
        return QStringLiteral("0.00%");
    case 11:
        return QStringLiteral("0.00E+00");
    case 12:
        return QStringLiteral("# ?/?");
    case 13:
        return QStringLiteral("# ?\?/??");
    case 14:
        return QStringLiteral("m/d/yyyy");
    case 15:
        return QStringLiteral("d-mmm-yy");
    case 16:
        return QStringLiteral("d-mmm");
    case 17:
        return QStringLiteral("mmm-yy");
    case 18:
        return QStringLiteral("h:mm AM/PM");
    case 19:
        return QStringLiteral("h:mm:ss AM/PM");
    case 20:
        return QStringLiteral("h:mm");
    case 21:
        return QStringLiteral("h:mm:ss");
    case 22:
        return QStringLiteral("m/d/yyyy h:mm");
    case 37:
        return QStringLiteral("#,##0 ;(#,##0)");
    case 38:
        return QStringLiteral("#,##0 ;[Red](#,##0)");
    case 39:
        return QStringLiteral("#,##0.00;(#,##0.00)");
    case 40:
        return QStringLiteral("#,##0.00;[Red](#,##0.00)");
    case 45:
        return QStringLiteral("mm:ss");
    case 46:
        return QStringLiteral("[h]:mm:ss");
    case 47:
        return QStringLiteral("mm:ss.0");
    case 48:
        return QStringLiteral("##0.0E+0");
    case 49:
        return QStringLiteral("@");
    default:
        return {};
    }
}

struct TCode::TSections {
    QList<TSection> sections; // at most the three for numbers
};

TCode::TCode(QStringView code) {
    const QList<QStringView> parts = SplitSections(code);
    auto parsed = std::make_shared<TSections>();
    for (qsizetype i = 0; i < std::min<qsizetype>(parts.size(), 3); ++i) {
        TSection section = Parse(parts[i]);
        section.blank =
            parts[i].trimmed().isEmpty() &&
            std::all_of(section.tokens.cbegin(), section.tokens.cend(), [](const TToken& t) {
                return t.kind == Kind::Literal && t.text.trimmed().isEmpty();
            });
        parsed->sections << section;
    }
    Parts = std::move(parsed);
}

TCode::~TCode() = default;

bool TCode::IsDateTime() const {
    return Parts->sections.first().dateTime;
}

QString TCode::Format(double value, const QLocale& locale, bool date1904) const {
    if (!std::isfinite(value))
        return General(value, locale);
    const QList<TSection>& sections = Parts->sections;
    // Which section shows the value, and whether it shows the sign itself.
    qsizetype chosen = 0;
    if (!sections[0].condition.op.isEmpty()) {
        if (sections[0].condition.Holds(value))
            chosen = 0;
        else if (sections.size() > 1 && !sections[1].condition.op.isEmpty() &&
                 sections[1].condition.Holds(value))
            chosen = 1;
        else
            chosen = std::min<qsizetype>(sections.size() - 1, 2);
    } else if (value < 0 && sections.size() > 1) {
        chosen = 1;
    } else if (value == 0 && sections.size() > 2) {
        chosen = 2;
    }
    const TSection& section = sections[chosen];
    const bool ownSign =
        chosen == 1 && section.condition.op.isEmpty() && sections[0].condition.op.isEmpty();
    const bool negative = value < 0 && !ownSign;
    // An empty section shows nothing; an empty code is General.
    if (section.blank)
        return chosen == 0 ? General(value, locale) : QString();
    const QString text = section.dateTime ? FormatDateTime(value, section, locale, date1904)
                                          : FormatNumber(std::abs(value), section, locale);
    return negative && !section.dateTime ? QLatin1Char('-') + text : text;
}

QString Format(double value, QStringView code, const QLocale& locale, bool date1904) {
    return TCode(code).Format(value, locale, date1904);
}

bool IsDateTime(QStringView code) {
    return TCode(code).IsDateTime();
}

} // namespace NumberFormat
