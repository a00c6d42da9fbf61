// tabwright-page: looks into page files and makes them from text, for people who
// make many pages and for anyone checking a file.

#include "base/Failure.h"
#include "base/Windows1252.h"
#include "layouts/LayoutLibrary.h"
#include "page/FDXPagePanel.h"
#include "richtext/WPRtfStorage.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>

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

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("%1: cannot open: %2").arg(path, file.errorString()));
    return file.readAll();
}

int Dump(const QString& path, bool withRtf) {
    TFDXPagePanel page;
    try {
        page.LoadFromFile(path);
    } catch (const Failure& failure) {
        Fail(QStringLiteral("%1: %2").arg(path, failure.text()));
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
        QString text = cell->RtfText()->toPlainText();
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

int New(const QStringList& args) {
    QString library = QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                      QLatin1String(LayoutLibrary::FileName);
    QString layoutName, output, mode;
    QStringList inputs;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if ((a == QLatin1String("--library") || a == QLatin1String("--layout")) &&
            i + 1 < args.size()) {
            (a == QLatin1String("--library") ? library : layoutName) = args[++i];
        } else if (a == QLatin1String("--rtf") || a == QLatin1String("--text") ||
                   a == QLatin1String("--lines")) {
            if (!mode.isEmpty())
                return Usage();
            mode = a;
        } else if (a.startsWith(QLatin1String("--"))) {
            return Usage();
        } else if (output.isEmpty() && mode.isEmpty()) {
            output = a;
        } else if (!mode.isEmpty()) {
            inputs << a;
        } else {
            return Usage();
        }
    }
    if (layoutName.isEmpty() || output.isEmpty() || mode.isEmpty() || inputs.isEmpty() ||
        (mode == QLatin1String("--lines") && inputs.size() != 1))
        return Usage();

    TFDXPagePanel page;
    bool libraryFailed = false;
    LoadLayoutLibraryFile(library, page.Layouts, [&](const QString& text) {
        std::fprintf(stderr, "tabwright-page: %s: %s\n", qPrintable(library), qPrintable(text));
        libraryFailed = true;
    });
    if (libraryFailed)
        return 1;
    bool lossless = false;
    const QByteArray name = Windows1252::Encode(layoutName, &lossless);
    if (!lossless || !page.Layouts.FindLast(name))
        Fail(QStringLiteral("%1: no layout named \"%2\"").arg(library, layoutName));
    page.SetLayout(name, false);

    // The texts of the labels, in order.
    QList<std::function<void(TWPRtfStorage&)>> fills;
    if (mode == QLatin1String("--lines")) {
        QString text = QString::fromUtf8(ReadFile(inputs[0]));
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QStringList lines = text.split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        for (const QString& line : lines)
            fills << [line](TWPRtfStorage& cell) { SetPlainText(cell, line); };
    } else {
        for (const QString& input : inputs) {
            const QByteArray bytes = ReadFile(input);
            if (mode == QLatin1String("--rtf")) {
                if (!bytes.trimmed().startsWith("{\\rtf"))
                    Fail(QStringLiteral("%1: not an RTF document").arg(input));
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
        page.SaveToFile(output);
    } catch (const Failure& failure) {
        Fail(QStringLiteral("%1: %2%3")
                 .arg(output, failure.text(),
                      failure.reason().isEmpty() ? QString()
                                                 : QStringLiteral(" (%1)").arg(failure.reason())));
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    // Text layout needs a GUI application, never a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    try {
        if (args.size() >= 2 && args[0] == QLatin1String("dump")) {
            const bool withRtf = args[1] == QLatin1String("--rtf");
            if (args.size() != (withRtf ? 3 : 2))
                return Usage();
            return Dump(args.last(), withRtf);
        }
        if (!args.isEmpty() && args[0] == QLatin1String("new"))
            return New(args.mid(1));
    } catch (const Failure& failure) {
        std::fprintf(stderr, "tabwright-page: %s\n", qPrintable(failure.text()));
        return 1;
    }
    return Usage();
}
