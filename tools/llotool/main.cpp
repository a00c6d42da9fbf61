#include "LayoutTable.h"
#include "base/AtomicFile.h"
#include "base/BoundedFile.h"
#include "base/Failure.h"
#include "base/ProgramFolders.h"
#include "base/Windows1252.h"
#include "layouts/LayoutCatalog.h"
#include "layouts/LayoutLibrary.h"

#include <QCoreApplication>
#include <QFile>
#include <QList>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const char* const UsageText =
    "usage: tabwright-llo build TABLE.tsv LIBRARY.LLO\n"
    "       tabwright-llo dump LIBRARY.LLO\n"
    "       tabwright-llo find [--library LIBRARY.LLO] [--all] [TEXT...]\n"
    "       tabwright-llo --help | --version\n";

int Usage() {
    std::fputs(UsageText, stderr);
    return 2;
}

void Error(const QString& text) {
    std::fprintf(stderr, "tabwright-llo: %s\n", qPrintable(text));
}

// File names stay the bytes they were given (argv), which need not be UTF-8: Qt's
// QString file names would turn other bytes into U+FFFD. Messages show them readably.
QString Shown(const QByteArray& name) {
    return ReadableFileName(name);
}

// The table, read whole; also a pipe such as /dev/stdin. False after an error message.
bool ReadTable(const QByteArray& path, QByteArray& bytes) {
    try {
        bytes = BoundedFile::ReadNative(path, BoundedFile::LayoutLibraryLimit, Shown(path),
                                        BoundedFile::Sources::PipesToo);
        return true;
    } catch (const Failure& failure) {
        const bool opened = !failure.text().startsWith(QLatin1String("Cannot open file"));
        Error(QStringLiteral("cannot %1 %2: %3")
                  .arg(opened ? QStringLiteral("read") : QStringLiteral("open"), Shown(path),
                       failure.reason().isEmpty() ? failure.text() : failure.reason()));
        return false;
    }
}

int Build(const QByteArray& tablePath, const QByteArray& libraryPath) {
    QByteArray table;
    if (!ReadTable(tablePath, table))
        return 1;
    const LayoutTable::ParseResult parsed = LayoutTable::Parse(table, Shown(tablePath));
    if (!parsed.error.isEmpty()) {
        Error(parsed.error);
        return 1;
    }
    const AtomicWriteResult written =
        WriteNativeFileAtomically(libraryPath, LayoutLibrary::Write(parsed.records));
    if (!written.ok()) {
        Error(QStringLiteral("cannot write %1: %2").arg(Shown(libraryPath), written.reason));
        return 1;
    }
    return 0;
}

// Reads the library exactly as the program does (LoadLayoutLibraryFile), so that it
// prints what the program holds; false after an error message.
bool ReadLibrary(const QByteArray& libraryPath, TLabelLayoutArray& layouts) {
    QByteArray bytes;
    try {
        bytes = BoundedFile::ReadNative(libraryPath, BoundedFile::LayoutLibraryLimit,
                                        Shown(libraryPath));
    } catch (const Failure& failure) {
        // A file that is there but cannot be used says why; a missing one does not.
        Error(failure.text() +
              (::access(libraryPath.constData(), F_OK) == 0 && !failure.reason().isEmpty()
                   ? QStringLiteral(" (%1)").arg(failure.reason())
                   : QString()));
        return false;
    }
    try {
        LayoutLibrary::Read(bytes, layouts);
    } catch (const Failure& failure) {
        Error(failure.text());
        return false;
    }
    return true;
}

int Dump(const QByteArray& libraryPath) {
    TLabelLayoutArray layouts;
    if (!ReadLibrary(libraryPath, layouts))
        return 1;
    QList<TLabelLayoutRecord> records;
    for (int slot = 1; slot <= layouts.LayoutCount(); ++slot)
        records.append(layouts[slot]);
    const QByteArray out = LayoutTable::Format(records);
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return 0;
}

// The layouts of the library and of the template databases whose origin, maker,
// number, description or size match every word of the text; with all, the templates
// that are no layouts too, with the reason.
int Find(const QList<QByteArray>& args) {
    QByteArray libraryPath = QFile::encodeName(
        ProgramFolders::LayoutLibrary(QCoreApplication::applicationDirPath() + QLatin1Char('/')));
    bool all = false;
    QStringList words;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == "--all")
            all = true;
        else if (args[i] == "--library" && i + 1 < args.size())
            libraryPath = args[++i];
        else if (args[i].startsWith("--"))
            return Usage();
        else
            words << QString::fromLocal8Bit(args[i]);
    }
    TLabelLayoutArray library;
    if (!ReadLibrary(libraryPath, library))
        return 1;
    TLayoutDatabases databases;
    databases.Folders = LabelTemplates::InstalledFolders();
    databases.Load(library);
    for (const QString& problem : databases.Reading().Problems)
        Error(problem);

    const QStringList query = LayoutCatalog::SearchWords(words.join(QLatin1Char(' ')));
    QList<LayoutTable::FoundRow> rows;
    const QList<TOfferedLayout> ours = LayoutCatalog::FromLibrary(
        library, LayoutCatalog::LibraryOrigin(QFile::decodeName(libraryPath)));
    const LayoutCatalog::TListed listed = LayoutCatalog::Listed(ours, databases.Layouts());
    for (qsizetype i = 0; i < listed.Entries.size(); ++i)
        if (LayoutCatalog::Matches(listed.SearchTexts[i], query))
            rows.append({OriginName(listed.Entries[i].Origin), listed.Entries[i].Record, {}, true});
    // Templates not offered, with the reason.
    const auto add = [&](const TOfferedLayout& layout, const QString& refusal, bool isLayout) {
        if (LayoutCatalog::Matches(LayoutCatalog::SearchText(layout), query))
            rows.append({OriginName(layout.Origin), layout.Record, refusal, isLayout});
    };
    for (const TOfferedLayout& layout : databases.Layouts())
        if (all && layout.LibrarySlot != 0)
            add(layout,
                QStringLiteral("the library's \"%1\" is listed instead")
                    .arg(Windows1252::Decode(library[layout.LibrarySlot].LayoutName)),
                true);
    if (all) {
        for (const TRefusedTemplate& refused : databases.Reading().Refused) {
            TOfferedLayout layout;
            layout.Origin = refused.Origin;
            layout.Maker = refused.Maker;
            layout.Number = refused.Number;
            layout.Description = refused.Description;
            layout.Record.LayoutName =
                LabelTemplates::LayoutName(refused.Maker, refused.Number, refused.Description);
            add(layout, refused.Reason, false);
        }
    }
    const QByteArray out = LayoutTable::FormatFound(rows, all);
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // The arguments as bytes, not QCoreApplication::arguments(), which decodes them as
    // UTF-8 for good.
    QList<QByteArray> args;
    for (int i = 1; i < argc; ++i)
        args << QByteArray(argv[i]);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(UsageText, stdout);
        return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::printf("tabwright-llo %s\n", TABWRIGHT_VERSION);
        return 0;
    }
    if (args.size() == 3 && args[0] == "build")
        return Build(args[1], args[2]);
    if (args.size() == 2 && args[0] == "dump")
        return Dump(args[1]);
    if (!args.isEmpty() && args[0] == "find")
        return Find(args.mid(1));
    return Usage();
}
