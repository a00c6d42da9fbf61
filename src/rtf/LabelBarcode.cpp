/*
 * Turns a barcode into the one-string instruction that a character format keeps, and back.
 * SetBarcode stores Instruction(), which flattens the parts of RtfInstruction() by escaping braces
 * in text and putting nested fields in bare braces. BarcodeAt goes the other way through
 * FromInstruction, which has Words split the string and undo both layers of escaping. A change to
 * the quoting or the switches on one side therefore needs its counterpart on the other. Parse and
 * Typed are a second such pair, for data as a user types it with «Name» for a field.
 */
#include "rtf/LabelBarcode.h"

#include <QTextCharFormat>

#include <algorithm>
#include <array>

namespace {

using Symbology = TLabelBarcode::Symbology;
using Part = TLabelBarcode::Part;

struct TypeEntry {
    Symbology symbology;
    const char* word;
    const char* shown;
};

// Entry indexes this table by the enum's value, so the rows must stay in the order of Symbology.
constexpr std::array<TypeEntry, TLabelBarcode::SymbologyCount> Types = {{
    {Symbology::Qr, "QR", "QR code"},
    {Symbology::DataMatrix, "DATAMATRIX", "Data Matrix"},
    {Symbology::Code128, "CODE128", "Code 128"},
    {Symbology::Code39, "CODE39", "Code 39"},
    {Symbology::Ean13, "EAN13", "EAN-13"},
    {Symbology::UpcA, "UPCA", "UPC-A"},
    {Symbology::Itf14, "ITF14", "ITF-14"},
    {Symbology::Pdf417, "PDF417", "PDF417"},
}};

const TypeEntry& Entry(Symbology symbology) {
    // A value outside the enum gives the nearest row instead of reading past the table: 9 gives
    // the last one, PDF417.
    return Types[std::clamp(int(symbology), 0, TLabelBarcode::SymbologyCount - 1)];
}

// Text as it stands in a quoted word of an instruction in RTF.
QString WordQuoted(const QString& text) {
    QString quoted = text;
    // Backslashes are doubled first. The other way round, the backslash put before a quote would
    // itself be doubled, and Words would take the quote as the word's end.
    return quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
}

// Braces in an instruction as a label document keeps it stand for nested fields; the
// instruction's own braces are escaped.
QString BracesEscaped(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text)
        escaped += TLabelBarcode::InstructionCharacter(c);
    return escaped;
}

// A word of a barcode's instruction: its pieces of text and nested fields. A nested
// field none of ours, or a quote or brace left open, makes the word unusable.
struct TWord {
    QList<Part> parts;
    bool usable = true;

    // A nested field adds nothing here, as its part has empty text. Callers that need plain text
    // must ask HasField as well.
    QString Text() const {
        QString text;
        for (const Part& part : parts)
            text += part.text;
        return text;
    }
    bool HasField() const {
        return std::any_of(parts.cbegin(), parts.cend(),
                           [](const Part& part) { return part.field.has_value(); });
    }
};

// Keeps the parts in one form, with no empty text and no two texts side by side, so that data
// built by Parse and by Words can compare equal.
void AddText(QList<Part>& parts, const QString& text) {
    if (text.isEmpty())
        return;
    if (!parts.isEmpty() && !parts.back().field)
        parts.back().text += text;
    else
        parts.append({text, std::nullopt});
}

// Splits an instruction at blanks outside quotes and braces. One bad word empties the whole list,
// which FromInstruction then refuses for having fewer than three words. For example,
// "CASE-{MERGEFIELD Number}" in quotes is one word of two parts: the text CASE- and the column
// Number.
QList<TWord> Words(QStringView text) {
    QList<TWord> words;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && text[i].isSpace())
            ++i;
        if (i == n)
            break;
        TWord word;
        const bool quoted = text[i] == u'"';
        if (quoted)
            ++i;
        QString pending;
        // An unquoted word needs no closing mark; it ends at a blank or at the end of the text.
        bool closed = !quoted;
        for (; i < n; ++i) {
            const QChar c = text[i];
            if (quoted && c == u'"') {
                ++i;
                closed = true;
                break;
            }
            if (!quoted && c.isSpace())
                break;
            if (c == u'\\' && i + 1 < n &&
                (text[i + 1] == u'{' || text[i + 1] == u'}' ||
                 (quoted && (text[i + 1] == u'\\' || text[i + 1] == u'"')))) {
                pending += text[++i];
                continue;
            }
            if (c != u'{') {
                pending += c;
                continue;
            }
            // A nested field, to its closing brace.
            QString nested;
            int depth = 1;
            for (++i; i < n; ++i) {
                // A backslash is taken together with the character after it, so the second of two
                // backslashes cannot start an escape. Only the backslash before a brace is
                // dropped; other pairs stay whole for TLabelField::FromInstruction to read.
                if (text[i] == u'\\' && i + 1 < n) {
                    if (text[i + 1] != u'{' && text[i + 1] != u'}')
                        nested += text[i];
                    nested += text[++i];
                } else if (text[i] == u'}' && --depth == 0) {
                    break;
                } else {
                    // The test above has already lowered depth for a closing brace, so only
                    // opening ones are counted here. Inner braces stay in the nested text.
                    depth += text[i] == u'{' ? 1 : 0;
                    nested += text[i];
                }
            }
            const std::optional<TLabelField> field = TLabelField::FromInstruction(nested);
            // Reaching the end of the text means that the brace was never closed. Otherwise i
            // stands on the closing brace, and the outer loop steps over it.
            if (i >= n || !field)
                return {};
            // The text before the field goes in first, to keep the parts in order.
            AddText(word.parts, pending);
            pending.clear();
            word.parts.append({QString(), field});
        }
        if (!closed)
            return {};
        AddText(word.parts, pending);
        words.append(std::move(word));
    }
    return words;
}

// Gives none for text that is no int, but cuts a number out of range to the nearest limit: a
// height of 40000 becomes 31680. The check for fields matters because Text() skips them, so a 7
// followed by a field would pass as 7.
std::optional<int> Integer(const TWord& word, int low, int high) {
    bool ok = false;
    const int value = word.Text().toInt(&ok);
    if (!ok || word.HasField())
        return std::nullopt;
    return std::clamp(value, low, high);
}

// An empty name is quoted too; unquoted it would vanish, and the type's name would be read in its
// place.
QString NameWord(const QString& name) {
    const bool plain = !name.isEmpty() && std::none_of(name.cbegin(), name.cend(), [](QChar c) {
        return c.isSpace() || c == u'"' || c == u'\\' || c == u'{' || c == u'}';
    });
    return plain ? name : u'"' + WordQuoted(name) + u'"';
}

} // namespace

bool TLabelBarcode::TwoDimensional() const {
    return symbology == Symbology::Qr || symbology == Symbology::DataMatrix ||
           symbology == Symbology::Pdf417;
}

QString TLabelBarcode::Text(const std::function<QString(const TLabelField&)>& value) const {
    QString text;
    for (const Part& part : data)
        text += part.field ? value(*part.field) : part.text;
    return text;
}

QString TLabelBarcode::Shown() const {
    return Text([](const TLabelField& field) { return field.Shown(); });
}

QList<TLabelField> TLabelBarcode::Fields() const {
    QList<TLabelField> fields;
    for (const Part& part : data) {
        if (part.field)
            fields.append(*part.field);
    }
    return fields;
}

// Splits typed text at each «Name» that matches a field, which is copied with all its settings.
// done marks the end of the text already taken over.
QList<Part> TLabelBarcode::Parse(const QString& text, const QList<TLabelField>& fields) {
    QList<Part> parts;
    qsizetype done = 0;
    for (qsizetype open = text.indexOf(u'«'); open >= 0; open = text.indexOf(u'«', open + 1)) {
        const qsizetype close = text.indexOf(u'»', open + 1);
        if (close < 0)
            break;
        const QString name = text.mid(open + 1, close - open - 1);
        const auto field = std::find_if(fields.cbegin(), fields.cend(),
                                        [&](const TLabelField& f) { return f.name == name; });
        // done stays put, so the unmatched text is kept, and the search goes on just after this «.
        // In "«a «Number»" the first try is the name "a «Number"; the second finds Number and
        // leaves "«a " as text.
        if (field == fields.cend())
            continue;
        AddText(parts, text.mid(done, open - done));
        parts.append({QString(), *field});
        done = close + 1;
        open = close;
    }
    AddText(parts, text.mid(done));
    return parts;
}

QString TLabelBarcode::Typed() const {
    // The name is used even for a number field, whose Shown() would be its first number, because
    // Parse looks fields up by name.
    return Text([](const TLabelField& field) { return u'«' + field.name + u'»'; });
}

QList<Part> TLabelBarcode::RtfInstruction() const {
    QList<Part> parts;
    // MERGEBARCODE has room for a bare column name only, so a number field or a column with
    // switches must be nested in DISPLAYBARCODE.
    const bool oneColumn = data.size() == 1 && data[0].field &&
                           data[0].field->kind == TLabelField::Kind::Column &&
                           data[0].field->switches.isEmpty();
    if (oneColumn) {
        AddText(parts, QStringLiteral("MERGEBARCODE ") + NameWord(data[0].field->name));
    } else {
        AddText(parts, QStringLiteral("DISPLAYBARCODE \""));
        for (const Part& part : data) {
            if (part.field)
                parts.append({QString(), part.field});
            else
                AddText(parts, WordQuoted(part.text));
        }
        AddText(parts, QStringLiteral("\""));
    }
    // A setting is left out where it equals the member's initial value, which FromInstruction then
    // leaves in place; the two must change together. The level is written for QR codes only, so
    // other symbologies read back with level 1.
    QString rest = u' ' + TypeName(symbology);
    if (height > 0)
        rest += QStringLiteral(" \\h %1").arg(height);
    if (scale != 100)
        rest += QStringLiteral(" \\s %1").arg(scale);
    if (symbology == Symbology::Qr)
        rest += QStringLiteral(" \\q %1").arg(level);
    if (showText)
        rest += QStringLiteral(" \\t");
    if (quietZone >= 0)
        rest += QStringLiteral(" \\z %1").arg(quietZone);
    AddText(parts, rest);
    return parts;
}

QString TLabelBarcode::Instruction() const {
    QString text;
    // Bare braces mark a field and escaped ones are text, which is how Words tells them apart.
    for (const Part& part : RtfInstruction())
        text += part.field ? NestedField(*part.field) : BracesEscaped(part.text);
    return text;
}

std::optional<TLabelBarcode> TLabelBarcode::FromInstruction(QStringView instruction) {
    const QList<TWord> words = Words(instruction);
    // The keyword, the data and the type are required and come in this order; switches start at
    // the fourth word.
    if (words.size() < 3 || words[0].HasField() || words[2].HasField())
        return std::nullopt;
    const QString kind = words[0].Text().toUpper();
    TLabelBarcode barcode;
    if (kind == u"MERGEBARCODE") {
        const QString name = words[1].Text();
        if (words[1].HasField() || name.isEmpty())
            return std::nullopt;
        barcode.data = {{QString(), TLabelField::Column(name)}};
    } else if (kind == u"DISPLAYBARCODE") {
        barcode.data = words[1].parts;
    } else {
        return std::nullopt;
    }
    const std::optional<Symbology> symbology = FromTypeName(words[2].Text());
    if (!symbology)
        return std::nullopt;
    barcode.symbology = *symbology;
    for (qsizetype i = 3; i < words.size(); ++i) {
        const QString word = words[i].Text().toLower();
        const TWord* next = i + 1 < words.size() ? &words[i + 1] : nullptr;
        // A word that starts with a backslash is the next switch, not a value. In "\h \t" the
        // height stays at its default and \t is still read.
        const bool argument = next && !next->Text().startsWith(u'\\');
        std::optional<int> value;
        if (word == u"\\t") {
            barcode.showText = true;
            continue;
        }
        if (!argument)
            continue;
        // The value is passed over even if the switch is unknown or the number unreadable, so it
        // is not taken for a switch itself.
        ++i;
        if (word == u"\\h" && (value = Integer(*next, 0, MaxHeight)))
            barcode.height = *value;
        else if (word == u"\\s" && (value = Integer(*next, MinScale, MaxScale)))
            barcode.scale = *value;
        else if (word == u"\\q" && (value = Integer(*next, 0, 3)))
            barcode.level = *value;
        else if (word == u"\\z" && (value = Integer(*next, -1, MaxQuietZone)))
            barcode.quietZone = *value;
    }
    return barcode;
}

bool TLabelBarcode::IsBarcodeInstruction(QStringView start) {
    // Only the start is compared, so the answer is there before the whole instruction is;
    // FromInstruction decides whether it is complete.
    const QStringView word = start.trimmed();
    return word.startsWith(u"DISPLAYBARCODE", Qt::CaseInsensitive) ||
           word.startsWith(u"MERGEBARCODE", Qt::CaseInsensitive);
}

QString TLabelBarcode::InstructionCharacter(QChar c) {
    return c == u'{' || c == u'}' ? u'\\' + QString(c) : QString(c);
}

QString TLabelBarcode::NestedField(const TLabelField& field) {
    // The field's own braces are escaped, so the last one added here is the one that closes it.
    return u'{' + BracesEscaped(field.Instruction()) + u'}';
}

QString TLabelBarcode::TypeName(Symbology symbology) {
    return QString::fromLatin1(Entry(symbology).word);
}

std::optional<Symbology> TLabelBarcode::FromTypeName(QStringView name) {
    for (const TypeEntry& entry : Types) {
        // Matches the instruction's word in any case, not the name users read: "ean13" is found,
        // "EAN-13" is not.
        if (name.compare(QLatin1StringView(entry.word), Qt::CaseInsensitive) == 0)
            return entry.symbology;
    }
    return std::nullopt;
}

QString TLabelBarcode::DisplayName(Symbology symbology) {
    return QString::fromLatin1(Entry(symbology).shown);
}

namespace LabelDocument {

std::optional<TLabelBarcode> BarcodeAt(const QTextFormat& format) {
    if (format.objectType() != BarcodeObjectType)
        return std::nullopt;
    // A format without the property gives an empty instruction, and so no barcode.
    return TLabelBarcode::FromInstruction(format.stringProperty(BarcodeInstructionProperty));
}

void SetBarcode(QTextCharFormat& format, const TLabelBarcode& barcode) {
    format.setObjectType(BarcodeObjectType);
    format.setProperty(BarcodeInstructionProperty, barcode.Instruction());
}

} // namespace LabelDocument
