// tabwright-page: looks into page files and makes them from text, for people who
// make many pages and for anyone checking a file.

#include "base/AtomicFile.h"
#include "base/BoundedFile.h"
#include "base/Failure.h"
#include "base/Windows1252.h"
#include "layouts/LayoutLibrary.h"
#include "page/FDXPage.h"
#include "richtext/SymbolCodes.h"
#include "richtext/WPRtfStorage.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {

const char* const UsageText =
    "usage: tabwright-page dump [--rtf] PAGE.FDX\n"
    "       tabwright-page new [--library TABWR.LLO] --layout NAME PAGE.FDX\n"
    "                          (--rtf FILE... | --text FILE... | --lines FILE)\n"
    "\n"
    "dump   prints the page's layout and the plain text of every label (with --rtf,\n"
    "       each label's RTF as well).\n"
    "new    makes a page for a layout of the library (by default the TABWR.LLO beside\n"
    "       this tool), filling labels in order from RTF files, from plain-text\n"
    "       files, or from the lines of one text file (one label per line; a blank\n"
    "       line leaves a label empty).\n";

int Usage() {
    std::fputs(UsageText, stderr);
    return 2;
}

void Print(const QString& text) {
    std::fputs(text.toUtf8().constData(), stdout);
}

[[noreturn]] void Fail(const QString& text) {
    throw Failure(text);
}

// File names stay the bytes they were given (argv), which need not be UTF-8: Qt's
// QString file names would turn other bytes into U+FFFD. Messages show them readably.
QString Shown(const QByteArray& name) {
    return ReadableFileName(name);
}

QString WithReason(const Failure& failure) {
    return failure.reason().isEmpty()
               ? failure.text()
               : QStringLiteral("%1 (%2)").arg(failure.text(), failure.reason());
}

// An input file, read whole; also a pipe such as /dev/stdin, up to a label's limit.
QByteArray ReadFile(const QByteArray& path) {
    try {
        return BoundedFile::ReadNative(path, BoundedFile::LabelTextLimit, Shown(path),
                                       BoundedFile::Sources::PipesToo);
    } catch (const Failure& failure) {
        const bool opened = !failure.text().startsWith(QLatin1String("Cannot open file"));
        Fail(QStringLiteral("%1: cannot %2: %3")
                 .arg(Shown(path), opened ? QStringLiteral("read") : QStringLiteral("open"),
                      failure.reason().isEmpty() ? failure.text() : failure.reason()));
    }
}

// The folder of this tool as the system names it.
QByteArray ToolFolder() {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    if (length > 0 && length < ssize_t(sizeof buffer)) {
        const QByteArray path(buffer, length);
        return path.left(std::max<qsizetype>(path.lastIndexOf('/'), 1));
    }
    return QFile::encodeName(QCoreApplication::applicationDirPath());
}

int Dump(const QByteArray& path, bool withRtf) {
    TFDXPage page;
    try {
        page.LoadFromNativeFile(path);
    } catch (const Failure& failure) {
        Fail(QStringLiteral("%1: %2").arg(Shown(path), WithReason(failure)));
    }
    const TLabelLayoutRecord& layout = page.CurrentLayout;
    Print(QStringLiteral("%1: %2\n")
              .arg(QLatin1String(TLabelLayoutRecord::FieldNames[0]),
                   Windows1252::Decode(layout.LayoutName)));
    for (int i = 1; i <= TLabelLayoutRecord::IntegerFieldCount; ++i)
        Print(QStringLiteral("%1: %2\n")
                  .arg(QLatin1String(TLabelLayoutRecord::FieldNames[i]))
                  .arg(layout.Field(i)));
    Print(QStringLiteral("Labels: %1\n").arg(page.LabelsPerPage()));
    for (int n = 1; n <= page.LabelsPerPage(); ++n) {
        const TWPRtfStorage* cell = page.CellRtfText(n);
        if (cell->IsEmpty()) {
            Print(QStringLiteral("\nLabel %1: (empty)\n").arg(n));
            continue;
        }
        Print(QStringLiteral("\nLabel %1:\n").arg(n));
        QString text = SymbolCodes::PlainText(cell->RtfText());
        text.replace(QChar::LineSeparator, QLatin1Char('\n'));
        for (const QString& line : text.split(QLatin1Char('\n')))
            Print(QStringLiteral("  %1\n").arg(line));
        if (withRtf)
            Print(QStringLiteral("  RTF: %1\n").arg(QString::fromLatin1(cell->SaveRtf())));
    }
    return 0;
}

void SetPlainText(TWPRtfStorage& cell, const QString& text) {
    cell.Clear();
    QString body = text;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (body.endsWith(QLatin1Char('\n')))
        body.chop(1);
    QTextCursor(cell.RtfText()).insertText(body);
}

// Reads the library as the program does (LoadLayoutLibraryFile), by its bytes' name.
bool LoadLibrary(const QByteArray& library, TLabelLayoutArray& layouts) {
    auto report = [&](const QString& text) {
        std::fprintf(stderr, "tabwright-page: %s: %s\n", qPrintable(Shown(library)),
                     qPrintable(text));
        return false;
    };
    QByteArray bytes;
    try {
        bytes = BoundedFile::ReadNative(library, BoundedFile::LayoutLibraryLimit, Shown(library));
    } catch (const Failure& failure) {
        // A file that is there but cannot be used says why; a missing one does not.
        return report(::access(library.constData(), F_OK) == 0 ? WithReason(failure)
                                                               : failure.text());
    }
    try {
        LayoutLibrary::Read(bytes, layouts);
    } catch (const Failure& failure) {
        return report(failure.text());
    }
    return true;
}

int New(const QList<QByteArray>& args) {
    QByteArray library = ToolFolder() + '/' + LayoutLibrary::FileName;
    QByteArray layoutArgument, output, mode;
    QList<QByteArray> inputs;
    for (int i = 0; i < args.size(); ++i) {
        const QByteArray& a = args[i];
        if ((a == "--library" || a == "--layout") && i + 1 < args.size()) {
            (a == "--library" ? library : layoutArgument) = args[++i];
        } else if (a == "--rtf" || a == "--text" || a == "--lines") {
            if (!mode.isEmpty())
                return Usage();
            mode = a;
        } else if (a.startsWith("--")) {
            return Usage();
        } else if (output.isEmpty() && mode.isEmpty()) {
            output = a;
        } else if (!mode.isEmpty()) {
            inputs << a;
        } else {
            return Usage();
        }
    }
    if (layoutArgument.isEmpty() || output.isEmpty() || mode.isEmpty() || inputs.isEmpty() ||
        (mode == "--lines" && inputs.size() != 1))
        return Usage();
    // The layout name is text, not a file name.
    const QString layoutName = QString::fromLocal8Bit(layoutArgument);

    TFDXPage page;
    if (!LoadLibrary(library, page.Layouts))
        return 1;
    bool lossless = false;
    const QByteArray name = Windows1252::Encode(layoutName, &lossless);
    if (!lossless || !page.Layouts.FindLast(name))
        Fail(QStringLiteral("%1: no layout named \"%2\"").arg(Shown(library), layoutName));
    page.SetLayout(name, false);

    // The texts of the labels, in order.
    QList<std::function<void(TWPRtfStorage&)>> fills;
    if (mode == "--lines") {
        QString text = QString::fromUtf8(ReadFile(inputs[0]));
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QStringList lines = text.split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        for (const QString& line : lines)
            fills << [line](TWPRtfStorage& cell) { SetPlainText(cell, line); };
    } else {
        for (const QByteArray& input : inputs) {
            const QByteArray bytes = ReadFile(input);
            if (mode == "--rtf") {
                if (!bytes.trimmed().startsWith("{\\rtf"))
                    Fail(QStringLiteral("%1: not an RTF document").arg(Shown(input)));
                fills << [bytes](TWPRtfStorage& cell) { cell.LoadRtf(bytes); };
            } else {
                const QString text = QString::fromUtf8(bytes);
                fills << [text](TWPRtfStorage& cell) { SetPlainText(cell, text); };
            }
        }
    }
    if (fills.size() > page.LabelsPerPage())
        Fail(QStringLiteral("%1 labels given, but the layout \"%2\" has %3")
                 .arg(fills.size())
                 .arg(layoutName)
                 .arg(page.LabelsPerPage()));
    for (int n = 1; n <= fills.size(); ++n)
        fills[n - 1](*page.CellRtfText(n));

    try {
        page.SaveToNativeFile(output);
    } catch (const Failure& failure) {
        Fail(QStringLiteral("%1: %2").arg(Shown(output), WithReason(failure)));
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    // Fonts need a GUI application, never a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a session's runtime folder (over ssh, from cron, in a build) Qt warns at
    // start; the tool's output is its own, so it brings a private one for the run.
    std::optional<QTemporaryDir> runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtime.emplace();
        if (runtime->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
    }
    QGuiApplication app(argc, argv);
    // The arguments as bytes (QGuiApplication has taken out its own options), not
    // QCoreApplication::arguments(), which decodes them as UTF-8 for good.
    QList<QByteArray> args;
    for (int i = 1; i < argc; ++i)
        args << QByteArray(argv[i]);
    try {
        if (args.size() >= 2 && args[0] == "dump") {
            const bool withRtf = args[1] == "--rtf";
            if (args.size() != (withRtf ? 3 : 2))
                return Usage();
            return Dump(args.last(), withRtf);
        }
        if (!args.isEmpty() && args[0] == "new")
            return New(args.mid(1));
    } catch (const Failure& failure) {
        std::fprintf(stderr, "tabwright-page: %s\n", qPrintable(failure.text()));
        return 1;
    }
    return Usage();
}
