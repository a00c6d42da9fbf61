#include "rtf/LabelField.h"

#include <QList>

#include <algorithm>

namespace {

// The words of an instruction, each with where it ends: a quoted word keeps its
// blanks, and \" and \\ in it stand for the character. A quote left open (an
// instruction cut short) gives none.
struct TWord {
    QString text;
    qsizetype end = 0;
};

QList<TWord> Words(QStringView text) {
    QList<TWord> words;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && text[i].isSpace())
            ++i;
        if (i == n)
            break;
        QString word;
        if (text[i] == u'"') {
            for (++i; i < n && text[i] != u'"'; ++i) {
                if (text[i] == u'\\' && i + 1 < n && (text[i + 1] == u'"' || text[i + 1] == u'\\'))
                    ++i;
                word += text[i];
            }
            if (i >= n)
                return {};
            ++i;
        } else {
            for (; i < n && !text[i].isSpace(); ++i)
                word += text[i];
        }
        words.append({word, i});
    }
    return words;
}

QString Quoted(const QString& word) {
    QString quoted = word;
    quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return u'"' + quoted + u'"';
}

// A name as one word of an instruction: quoted when it has blanks, quotes or backslashes.
QString NameWord(const QString& name) {
    const bool plain =
        !name.isEmpty() && !name.contains(u' ') && !name.contains(u'"') && !name.contains(u'\\');
    return plain ? name : Quoted(name);
}

std::optional<qint64> Integer(const QString& word) {
    bool ok = false;
    const qint64 value = word.toLongLong(&ok);
    // Bounded so that start + n * step stays far from overflow for any page.
    constexpr qint64 limit = qint64(1) << 50;
    if (!ok || value > limit || value < -limit)
        return std::nullopt;
    return value;
}

// Word's numeric picture: zeros (and #) are the digits, 'text' is kept as it stands;
// the texts before the first and after the last digit are the number's before and after.
void ReadPicture(const QString& picture, TLabelField& field) {
    QString before, after;
    int digits = 0;
    bool inDigits = false, done = false;
    for (qsizetype i = 0; i < picture.size(); ++i) {
        const QChar c = picture[i];
        QString literal;
        if (c == u'\'') {
            const qsizetype end = picture.indexOf(u'\'', i + 1);
            literal = picture.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? picture.size() : end;
        } else if ((c == u'0' || c == u'#') && !done) {
            if (c == u'0')
                ++digits;
            inDigits = true;
            continue;
        } else {
            literal = c;
        }
        if (inDigits)
            done = true;
        (done ? after : before) += literal;
    }
    field.digits = std::clamp(digits, 1, TLabelField::MaxDigits);
    field.before = before;
    field.after = after;
}

} // namespace

QString TLabelField::Number(qint64 n) const {
    const qint64 value = start + n * step;
    QString digitsText = QString::number(value < 0 ? -value : value);
    if (digitsText.size() < digits)
        digitsText.prepend(QString(digits - digitsText.size(), u'0'));
    return before + (value < 0 ? QStringLiteral("-") : QString()) + digitsText + after;
}

QString TLabelField::Shown() const {
    return kind == Kind::Number ? Number(0) : u'«' + name + u'»';
}

QString TLabelField::Instruction() const {
    if (kind == Kind::Column) {
        QString text = QStringLiteral("MERGEFIELD ") + NameWord(name);
        if (!switches.isEmpty())
            text += u' ' + switches;
        return text;
    }
    const auto literal = [](const QString& text) {
        // A quote cannot stand inside a quoted picture text; it is left out.
        QString kept = text;
        kept.remove(u'\'').remove(u'"');
        return kept.isEmpty() ? QString() : u'\'' + kept + u'\'';
    };
    const QString picture =
        literal(before) + QString(std::clamp(digits, 1, MaxDigits), u'0') + literal(after);
    return QStringLiteral("SEQ %1 \\r %2 \\i %3 \\# %4")
        .arg(NameWord(name.isEmpty() ? QStringLiteral("Number") : name))
        .arg(start)
        .arg(step)
        .arg(Quoted(picture));
}

std::optional<TLabelField> TLabelField::FromInstruction(QStringView instruction) {
    const QList<TWord> words = Words(instruction);
    if (words.size() < 2)
        return std::nullopt;
    const QString kind = words[0].text.toUpper();
    TLabelField field;
    field.name = words[1].text;
    if (field.name.isEmpty() || field.name.startsWith(u'\\'))
        return std::nullopt;
    if (kind == u"MERGEFIELD") {
        // The switches as they stand, after the name.
        field.switches = instruction.mid(words[1].end).trimmed().toString();
        return field;
    }
    if (kind != u"SEQ")
        return std::nullopt;
    field.kind = Kind::Number;
    field.start = 1;
    for (qsizetype i = 2; i + 1 < words.size(); ++i) {
        const QString& word = words[i].text;
        if (word == u"\\r") {
            if (const auto value = Integer(words[i + 1].text))
                field.start = *value, ++i;
        } else if (word == u"\\i") {
            if (const auto value = Integer(words[i + 1].text))
                field.step = *value, ++i;
        } else if (word == u"\\#") {
            ReadPicture(words[++i].text, field);
        }
    }
    return field;
}

TLabelField TLabelField::Column(const QString& name) {
    TLabelField field;
    field.name = name;
    return field;
}
