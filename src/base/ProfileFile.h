#pragma once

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
//
// Every call reads the file afresh and every write replaces it atomically, so
// several objects (preferences, the recent-files list) can share one file.
// A refused write throws Failure("Unable to write to <file>").
class TProfileFile {
public:
    explicit TProfileFile(QString fileName);

    const QString& FileName() const { return Name; }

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

private:
    Document Load() const;
    Document LoadForChange() const;
    void Store(const Document& document);

    QString Name;
    std::optional<Document> Pending; // the open batch's state of the file
};
