#include "LayoutTable.h"
#include "base/AtomicFile.h"
#include "base/BoundedFile.h"
#include "base/Failure.h"
#include "layouts/LayoutLibrary.h"

#include <QCoreApplication>
#include <QList>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const char* const UsageText = "usage: tabwright-llo build TABLE.tsv LIBRARY.LLO\n"
                              "       tabwright-llo dump LIBRARY.LLO\n"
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

// Reads the library exactly as the program does (LoadLayoutLibraryFile), so it prints
// what the program holds.
int Dump(const QByteArray& libraryPath) {
    TLabelLayoutArray layouts;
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
        return 1;
    }
    try {
        LayoutLibrary::Read(bytes, layouts);
    } catch (const Failure& failure) {
        Error(failure.text());
        return 1;
    }
    QList<TLabelLayoutRecord> records;
    for (int slot = 1; slot <= layouts.LayoutCount(); ++slot)
        records.append(layouts[slot]);
    const QByteArray out = LayoutTable::Format(records);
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
    return Usage();
}
