#include "ProfileFile.h"

#include "AtomicFile.h"
#include "BoundedFile.h"
#include "Failure.h"
#include "NativeFileName.h"

#include <QFileInfo>

namespace {

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool IsComment(const QByteArray& trimmed) {
    return trimmed.startsWith(';') || trimmed.startsWith('#');
}

// The section name of "[name]"; a header without its closing bracket runs to the end.
QString HeaderName(const QByteArray& trimmed) {
    const qsizetype close = trimmed.indexOf(']');
    return NativeFileName::Decode(trimmed.mid(1, close < 0 ? -1 : close - 1)).trimmed();
}

} // namespace

TProfileFile::Document TProfileFile::Document::Parse(const QByteArray& input) {
    Document doc;
    QByteArray bytes = input;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        doc.bom = bytes.left(3);
        bytes.remove(0, 3);
    }
    const qsizetype firstEnd = bytes.indexOf('\n');
    if (firstEnd > 0 && bytes.at(firstEnd - 1) == '\r')
        doc.lineEnd = "\r\n";

    int section = -1;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        if (end < 0)
            end = bytes.size();
        if (end > start && bytes.at(end - 1) == '\r')
            --end;
        Line line;
        line.raw = bytes.mid(start, end - start);
        const QByteArray trimmed = line.raw.trimmed();
        if (trimmed.startsWith('[')) {
            section = doc.sectionCount++;
            line.header = true;
            line.name = HeaderName(trimmed);
        } else if (!IsComment(trimmed) && section >= 0) {
            const qsizetype eq = trimmed.indexOf('=');
            if (eq > 0) {
                line.entry = true;
                line.name = NativeFileName::Decode(trimmed.left(eq)).trimmed();
                line.value = NativeFileName::Decode(trimmed.mid(eq + 1)).trimmed();
            }
        }
        line.section = section;
        doc.lines.append(std::move(line));
        start = next;
    }
    return doc;
}

QByteArray TProfileFile::Document::Serialize() const {
    QByteArray bytes = bom;
    for (const Line& line : lines) {
        bytes += line.raw;
        bytes += lineEnd;
    }
    return bytes;
}

int TProfileFile::Document::FindSection(const QString& section) const {
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].header && SameName(lines[i].name, section))
            return i;
    return -1;
}

int TProfileFile::Document::FindEntry(const QString& section, const QString& key) const {
    const int header = FindSection(section);
    if (header < 0)
        return -1;
    const int index = lines[header].section;
    for (int i = header + 1; i < lines.size() && lines[i].section == index; ++i)
        if (lines[i].entry && SameName(lines[i].name, key))
            return i;
    return -1;
}

TProfileFile::TProfileFile(QString fileName) : Name(std::move(fileName)) {}

std::optional<TProfileFile::Document> TProfileFile::ReadFromDisk() const {
    if (Refusal)
        return std::nullopt;
    if (!NativeFileName::Exists(Name))
        return Document{}; // missing: every value takes its default
    ++Reads;
    try {
        return Document::Parse(BoundedFile::Read(Name, BoundedFile::SettingsFileLimit));
    } catch (const Failure& failure) {
        Refusal = failure;
        return std::nullopt;
    }
}

TProfileFile::Document TProfileFile::Load() const {
    if (Pending)
        return *Pending;
    if (std::optional<Document> document = ReadFromDisk())
        return std::move(*document);
    // Told once; after that the defaults stand for the rest of the session.
    if (!RefusalTold) {
        RefusalTold = true;
        throw Failure(Refusal->text() + QLatin1Char('\r') + Refusal->reason() +
                      QStringLiteral("\rThe default settings are used, and the file is left "
                                     "as it is."));
    }
    return {};
}

template <class Change>
void TProfileFile::Modify(Change change) {
    if (Pending) {
        change(*Pending);
        return;
    }
    // A file that exists but cannot be read must not be replaced by one holding
    // only the values being written.
    std::optional<Document> document = ReadFromDisk();
    if (!document)
        throw Failure(QStringLiteral("Unable to write to %1").arg(Name));
    if (change(*document))
        Store(*document);
}

void TProfileFile::Store(const Document& document) {
    if (Pending) {
        *Pending = document;
        return;
    }
    ++Writes;
    const AtomicWriteResult written = WriteFileAtomically(Name, document.Serialize());
    if (!written.ok())
        throw Failure(QStringLiteral("Unable to write to %1").arg(Name), written.reason);
}

TProfileFile::Snapshot TProfileFile::Read() const {
    return Snapshot(Load());
}

QString TProfileFile::ReadString(const QString& section, const QString& key,
                                 const QString& defaultValue) const {
    return Read().ReadString(section, key, defaultValue);
}

int TProfileFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
    return Read().ReadInteger(section, key, defaultValue);
}

bool TProfileFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
    return Read().ReadBool(section, key, defaultValue);
}

QList<QPair<QString, QString>> TProfileFile::ReadSectionValues(const QString& section) const {
    return Read().ReadSectionValues(section);
}

QString TProfileFile::Snapshot::ReadString(const QString& section, const QString& key,
                                           const QString& defaultValue) const {
    const int line = Doc.FindEntry(section, key);
    return line < 0 ? defaultValue : Doc.lines[line].value;
}

int TProfileFile::Snapshot::ReadInteger(const QString& section, const QString& key,
                                        int defaultValue) const {
    const int line = Doc.FindEntry(section, key);
    return line < 0 ? defaultValue : ParseInteger(Doc.lines[line].value, defaultValue);
}

bool TProfileFile::Snapshot::ReadBool(const QString& section, const QString& key,
                                      bool defaultValue) const {
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QList<QPair<QString, QString>>
TProfileFile::Snapshot::ReadSectionValues(const QString& section) const {
    QList<QPair<QString, QString>> values;
    const int header = Doc.FindSection(section);
    if (header < 0)
        return values;
    const int index = Doc.lines[header].section;
    for (int i = header + 1; i < Doc.lines.size() && Doc.lines[i].section == index; ++i)
        if (Doc.lines[i].entry)
            values.append({Doc.lines[i].name, Doc.lines[i].value});
    return values;
}

int TProfileFile::ParseInteger(const QString& text, int defaultValue) {
    bool ok = false;
    if (text.size() > 2 &&
        (text.startsWith(QLatin1String("0x")) || text.startsWith(QLatin1String("0X")))) {
        // Hexadecimal is a bit pattern: 0xFFFFFFFF is -1.
        const uint value = text.mid(2).toUInt(&ok, 16);
        return ok ? static_cast<int>(value) : defaultValue;
    }
    const int value = text.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

namespace {

using Document = TProfileFile::Document;

Document::Line EntryLine(const QString& key, const QString& value, int section) {
    Document::Line entry;
    entry.raw = NativeFileName::Encode(key) + '=' + NativeFileName::Encode(value);
    entry.entry = true;
    entry.name = key;
    entry.value = value;
    entry.section = section;
    return entry;
}

// A new section's header at the end, after a blank line; its line index.
int AppendSection(Document& doc, const QString& section) {
    if (!doc.lines.isEmpty() && !doc.lines.last().raw.trimmed().isEmpty())
        doc.lines.append(Document::Line{});
    Document::Line head;
    head.raw = '[' + NativeFileName::Encode(section) + ']';
    head.header = true;
    head.name = section;
    head.section = doc.sectionCount++;
    doc.lines.append(head);
    return int(doc.lines.size()) - 1;
}

// Takes out every section of that name, header and lines; false when there is none.
bool Erase(Document& doc, const QString& section) {
    QList<Document::Line> kept;
    kept.reserve(doc.lines.size());
    bool erased = false;
    int skipping = -1;
    for (Document::Line& line : doc.lines) {
        if (line.header)
            skipping = SameName(line.name, section) ? line.section : -1;
        if (skipping >= 0 && line.section == skipping) {
            erased = true;
            continue;
        }
        kept.append(std::move(line));
    }
    doc.lines = std::move(kept);
    return erased;
}

} // namespace

void TProfileFile::WriteString(const QString& section, const QString& key, const QString& value) {
    Modify([&](Document& doc) {
        const int line = doc.FindEntry(section, key);
        if (line >= 0) {
            // Keep the key as the file spells it.
            doc.lines[line].raw =
                NativeFileName::Encode(doc.lines[line].name) + '=' + NativeFileName::Encode(value);
            doc.lines[line].value = value;
            return true;
        }
        int header = doc.FindSection(section);
        if (header < 0)
            header = AppendSection(doc, section);
        // After the section's last non-blank line.
        const int index = doc.lines[header].section;
        int at = header + 1;
        for (int i = header + 1; i < doc.lines.size() && doc.lines[i].section == index; ++i)
            if (!doc.lines[i].raw.trimmed().isEmpty())
                at = i + 1;
        doc.lines.insert(at, EntryLine(key, value, index));
        return true;
    });
}

void TProfileFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void TProfileFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TProfileFile::EraseSection(const QString& section) {
    Modify([&](Document& doc) { return Erase(doc, section); });
}

void TProfileFile::ReplaceSection(const QString& section,
                                  const QList<QPair<QString, QString>>& values) {
    // What erasing the section and writing each value would give, without a search
    // of the file per value.
    Modify([&](Document& doc) {
        const bool erased = Erase(doc, section);
        if (values.isEmpty())
            return erased;
        const int index = doc.lines[AppendSection(doc, section)].section;
        doc.lines.reserve(doc.lines.size() + values.size());
        for (const auto& [key, value] : values)
            doc.lines.append(EntryLine(key, value, index));
        return true;
    });
}

TProfileFile::Batch::Batch(TProfileFile& file) : File(file) {
    Q_ASSERT(!File.Pending);
    File.Pending = File.ReadFromDisk();
    if (!File.Pending)
        throw Failure(QStringLiteral("Unable to write to %1").arg(File.Name));
}

TProfileFile::Batch::~Batch() {
    File.Pending.reset();
}

void TProfileFile::Batch::Commit() {
    Document document = std::move(*File.Pending);
    File.Pending.reset();
    File.Store(document);
}
