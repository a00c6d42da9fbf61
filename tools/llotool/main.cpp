#include "LayoutTable.h"
#include "base/AtomicFile.h"
#include "layouts/LayoutLibrary.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

int Usage() {
    std::fputs("usage: tabwright-llo build TABLE.tsv LIBRARY.LLO\n"
               "       tabwright-llo dump LIBRARY.LLO\n",
               stderr);
    return 2;
}

void Error(const QString& text) {
    std::fprintf(stderr, "tabwright-llo: %s\n", qPrintable(text));
}

int Build(const QString& tablePath, const QString& libraryPath) {
    QFile table(tablePath);
    if (!table.open(QIODevice::ReadOnly)) {
        Error(QStringLiteral("cannot open %1: %2").arg(tablePath, table.errorString()));
        return 1;
    }
    const LayoutTable::ParseResult parsed = LayoutTable::Parse(table.readAll(), tablePath);
    if (!parsed.error.isEmpty()) {
        Error(parsed.error);
        return 1;
    }
    const AtomicWriteResult written =
        WriteFileAtomically(libraryPath, LayoutLibrary::Write(parsed.records));
    if (!written.ok()) {
        Error(QStringLiteral("cannot write %1: %2").arg(libraryPath, written.reason));
        return 1;
    }
    return 0;
}

// Reads the library exactly as the program does, so it prints what the program holds.
int Dump(const QString& libraryPath) {
    TLabelLayoutArray layouts;
    bool failed = false;
    LoadLayoutLibraryFile(libraryPath, layouts, [&](const QString& text) {
        Error(text);
        failed = true;
    });
    if (failed)
        return 1;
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
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() == 3 && args[0] == QLatin1String("build"))
        return Build(args[1], args[2]);
    if (args.size() == 2 && args[0] == QLatin1String("dump"))
        return Dump(args[1]);
    return Usage();
}
