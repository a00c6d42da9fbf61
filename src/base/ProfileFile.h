#pragma once

#include "Failure.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// An INI-style settings file that other programs' profile files can share: sections
// and keys compared without regard to case, values trimmed, "0x" hexadecimal
// integers, booleans as 1/0, and every line it does not change (comments, unknown
// lines, other sections) kept byte for byte, with the file's own line ends.
// Not QSettings: that escapes spaces and reorders keys.
// Text is UTF-8; bytes that are not (a file name in another encoding) are kept as
// NativeFileName keeps them, so such a name is written back as it was read.
//
// Every operation reads the file afresh, once (a Snapshot answers many keys from one
// read), and every write replaces it atomically, so several objects (preferences,
// the recent-files list) can share one file. A refused write throws
// Failure("Unable to write to <file>").
//
// A file that exists but cannot be read (larger than BoundedFile::SettingsFileLimit,
// not readable) is refused for the life of the object: the first read throws a
// Failure naming the file and the reason, later reads give the defaults, and every
// write throws, so the file, which may hold what the user wants, is never replaced.
class TProfileFile {
public:
    explicit TProfileFile(QString fileName);

    const QString& FileName() const { return Name; }

    class Snapshot;
    // The file as it is now, read and parsed once.
    Snapshot Read() const;

    // One read of the file each; for a single value.
    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue) const;
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);

    // The key=value lines of a section in file order; a value keeps every '=' after
    // the first.
    QList<QPair<QString, QString>> ReadSectionValues(const QString& section) const;
    void EraseSection(const QString& section);
    // Erases the section and writes these entries into it anew, in one pass.
    void ReplaceSection(const QString& section, const QList<QPair<QString, QString>>& values);

    // True once the file was refused (see above).
    bool Refused() const { return Refusal.has_value(); }
    // How often the file was read from the disk and replaced on it.
    int DiskReads() const { return Reads; }
    int DiskWrites() const { return Writes; }

    // Writes made while a batch is open are kept in memory and reach the disk at once
    // when it is committed (one atomic replace instead of one per value). A batch
    // left without Commit writes nothing.
    class Batch {
    public:
        explicit Batch(TProfileFile& file);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        void Commit(); // throws Failure("Unable to write to <file>")

    private:
        TProfileFile& File;
    };

    // The text form of a settings integer: decimal, or hexadecimal after 0x/0X;
    // anything else (or a value beyond 32 bits) gives the default.
    static int ParseInteger(const QString& text, int defaultValue);

    // The parsed form of a file's bytes; public so the fuzz target can reach it.
    struct Document {
        struct Line {
            QByteArray raw;   // the line without its line end
            int section = -1; // index of the section the line belongs to (-1: before any)
            bool header = false;
            bool entry = false;
            QString name; // section name for a header, key for an entry
            QString value;
        };
        QList<Line> lines;
        QByteArray lineEnd = "\n";
        QByteArray bom;
        int sectionCount = 0;

        static Document Parse(const QByteArray& bytes);
        QByteArray Serialize() const;
        int FindSection(const QString& section) const;                   // first header line, or -1
        int FindEntry(const QString& section, const QString& key) const; // line, or -1
    };

    // Reads answered from one parse of the file.
    class Snapshot {
    public:
        Snapshot() = default; // no file: every value is its default
        QString ReadString(const QString& section, const QString& key,
                           const QString& defaultValue) const;
        int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
        bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;
        QList<QPair<QString, QString>> ReadSectionValues(const QString& section) const;

    private:
        friend class TProfileFile;
        explicit Snapshot(Document document) : Doc(std::move(document)) {}
        Document Doc;
    };

private:
    // The file's document from the disk; nothing when the file is refused.
    std::optional<Document> ReadFromDisk() const;
    Document Load() const;
    // Applies change to the file's document and stores it when change says it changed.
    template <class Change>
    void Modify(Change change);
    void Store(const Document& document);

    QString Name;
    std::optional<Document> Pending; // the open batch's state of the file
    mutable std::optional<Failure> Refusal;
    mutable bool RefusalTold = false;
    mutable int Reads = 0;
    int Writes = 0;
};
