// tabwright-page: looks into page files, makes them from text, and prints them or
// makes PDFs of them, for people who make many pages and for anyone checking a file.

#include "base/AtomicFile.h"
#include "base/BoundedFile.h"
#include "base/Failure.h"
#include "base/LengthConversions.h"
#include "base/ProfileFile.h"
#include "base/ProgramFolders.h"
#include "base/SettingsFile.h"
#include "base/Windows1252.h"
#include "fonts/SymbolCodes.h"
#include "labeltext/LabelFields.h"
#include "labeltext/WPRtfStorage.h"
#include "layouts/LayoutCatalog.h"
#include "layouts/LayoutLibrary.h"
#include "merge/CsvReader.h"
#include "merge/DataSource.h"
#include "merge/MergeRun.h"
#include "page/FDXPage.h"
#include "page/PageExport.h"
#include "printing/PrinterAvailability.h"
#include "printing/PrinterCorrections.h"
#include "printing/ProgramPrinter.h"
#include "printing/SheetUse.h"
#include "rtf/LabelBarcode.h"
#include "rtf/LabelDocumentFormat.h"
#include "rtf/LabelPicture.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {

// Runs one of five commands that list, build, export, print or merge label pages. main picks the
// command from the first argument and hands over the rest as raw bytes; the command parses them,
// loads or builds a TFDXPage, puts the print selection or fine-tuning into it where needed, and
// passes it to the exporter, the printer or a merge run. Checks on label numbers wait until the
// page is loaded, because its layout gives the label count. Errors end in main: UsageError gives
// exit code 2, Failure gives 1.
const char* const UsageText =
    "usage: tabwright-page dump [--rtf] PAGE.FDX\n"
    "       tabwright-page new [--library TABWR.LLO] --layout NAME PAGE.FDX\n"
    "                          (--rtf FILE... | --text FILE... | --lines FILE)\n"
    "       tabwright-page pdf PAGE.FDX OUT.pdf [--resolution DPI] [--labels LIST]\n"
    "                          [--start N] [--used LIST] [--copies N]\n"
    "                          [--fine-tuning TOP,LEFT,VERTICAL,HORIZONTAL]\n"
    "       tabwright-page print PAGE.FDX [--printer NAME] [--labels LIST] [--start N]\n"
    "                          [--used LIST] [--copies N] [--verbose]\n"
    "       tabwright-page merge PAGE.FDX (DATA [--sheet NAME] | --count N)\n"
    "                          [--design N] [--start N] [--used LIST] [--each M]\n"
    "                          [--records LIST] [--shrink MINPT | --cut]\n"
    "                          (--pdf OUT.pdf [--resolution DPI] | --pages FOLDER\n"
    "                          | --print [--printer NAME] [--verbose])\n"
    "       tabwright-page --help | --version\n"
    "\n"
    "dump   prints the page's layout and the plain text of every label, merge fields\n"
    "       as \u00abName\u00bb and numbers with their settings, barcodes as their type,\n"
    "       data and size (with --rtf, each label's RTF as well).\n"
    "new    makes a page for a layout of the library (by default the one the program\n"
    "       reads) or of the label template databases (by name, or by maker and\n"
    "       product number: \"Avery 5160\"), filling labels in order from RTF files, from "
    "plain-text\n"
    "       files, or from the lines of one text file (one label per line; a blank\n"
    "       line leaves a label empty).\n"
    "pdf    writes the page as a PDF of the sheet itself, as Export PDF does: the\n"
    "       layout's sheet size, no margins, 1200 dpi unless DPI (72 to 4800) is given,\n"
    "       and no printer fine-tuning unless the four values are given, in\n"
    "       thousandths of an inch, each -500 to 500.\n"
    "print  prints the page on the printer named, or on the default printer, on its\n"
    "       default paper, never scaled, with that printer's fine-tuning from the\n"
    "       TABWR.ini beside this tool (the program's settings): its own values, else\n"
    "       the program-wide ones. --verbose says which on standard error. A job CUPS\n"
    "       does not take is an error; one waiting on a paused printer is said, and\n"
    "       the tool succeeds.\n"
    "merge  fills the page's design label (label 1, or label N of --design) from\n"
    "       each record of DATA, a CSV or TSV file or a plain text list (.txt, one\n"
    "       record per line), or numbers it alone --count N times; its fields name\n"
    "       DATA's columns. The labels fill the positions from --start on, in the\n"
    "       page's label order, sheet after sheet, leaving the first sheet's --used\n"
    "       positions blank; the page's other labels are not printed. --each M gives\n"
    "       every record M labels, which share its number; --records takes the\n"
    "       records listed (numbered from 1, after the header row). Labels whose\n"
    "       text does not fit are an error that names their records and writes\n"
    "       nothing, unless --shrink makes their text smaller, half a point at a\n"
    "       time down to MINPT points, or --cut prints them cut off as the page\n"
    "       shows them. Output: one PDF of all sheets (as pdf makes it), one print\n"
    "       job of all sheets (as print does), or a page file per sheet in FOLDER,\n"
    "       named after PAGE.FDX and numbered (\"Cases 1.FDX\", ...): all of them or,\n"
    "       after a failure, none.\n"
    "LIST   the labels to print or export, such as 1,3,7-12; all labels without it.\n"
    "--start N, --used LIST\n"
    "       a partly used sheet: the positions before label N, or those listed, are\n"
    "       used, and nothing prints there; the other labels print on their own\n"
    "       positions.\n"
    "N      the number of sheets, 1 to 999; one without it.\n"
    "--     ends the options: every argument after it is a file name, also one\n"
    "       that starts with a dash (for new, give the page and the mode before it).\n";

// A command line the tool cannot take: the one line that says why, exit code 2.
struct UsageError {
    // main puts the program's name before this text, so it holds the bare message without a line
    // break.
    QString text;
};

// Returns the exit code instead of throwing, so that a parser can end with "return Usage()". The
// text goes to standard error, which keeps it out of a dump that is piped elsewhere.
int Usage() {
    std::fputs(UsageText, stderr);
    return 2;
}

// Writes UTF-8 whatever the locale is. The temporary byte array lives until fputs returns, so its
// pointer stays valid for the call.
void Print(const QString& text) {
    std::fputs(text.toUtf8().constData(), stdout);
}

[[noreturn]] void Fail(const QString& text) {
    // main prints a failure's text alone, so whoever calls this must first fold the reason into
    // the text, as WithReason does.
    throw Failure(text);
}

// File names stay the bytes they were given (argv), which need not be UTF-8: Qt's
// QString file names would turn other bytes into U+FFFD. Messages show them readably.
QString Shown(const QByteArray& name) {
    return ReadableFileName(name);
}

QString WithReason(const Failure& failure) {
    // With text "Cannot write" and reason "No space left" this gives "Cannot write (No space
    // left)"; without a reason the text stands alone, so no empty brackets appear.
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
        // The verb is chosen from the opening words of the failure's text. If the wording in
        // BoundedFile changes, a file that cannot be opened would be reported as one that cannot
        // be read.
        const bool opened = !failure.text().startsWith(QLatin1String("Cannot open file"));
        // The system's reason is preferred to the failure's own text, which gives lines such as
        // "a.rtf: cannot open: No such file or directory".
        Fail(QStringLiteral("%1: cannot %2: %3")
                 .arg(Shown(path), opened ? QStringLiteral("read") : QStringLiteral("open"),
                      failure.reason().isEmpty() ? failure.text() : failure.reason()));
    }
}

// "--" ends the options: the arguments after it are file names, whatever they look
// like. Takes them into files when args[i] is "--".
bool EndOfOptions(const QList<QByteArray>& args, int i, QList<QByteArray>& files) {
    if (args[i] != "--")
        return false;
    // With "dump -- --rtf" the name "--rtf" lands in files and is not taken as the option. A "--"
    // at the very end adds nothing and still counts as the end, so the caller's loop stops either
    // way.
    files << args.mid(i + 1);
    return true;
}

// The folder of this tool as the system names it.
QByteArray ToolFolder() {
    char buffer[PATH_MAX];
    // readlink does not end its result with a null character, so the path is built from the
    // returned length.
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // A result that fills the whole buffer may have been cut short, so it is treated like a
    // failure and the fallback below is used.
    if (length > 0 && length < ssize_t(sizeof buffer)) {
        const QByteArray path(buffer, length);
        // "/opt/x/tool" has its last slash at 6 and gives "/opt/x". For "/tool" the slash is at 0,
        // and the lower bound of 1 keeps "/" instead of an empty path. The result has no slash at
        // its end otherwise, so callers add one.
        return path.left(std::max<qsizetype>(path.lastIndexOf('/'), 1));
    }
    // Reached when /proc gives no usable answer. This path has been through a QString, so bytes
    // that do not decode may differ from the real name.
    return QFile::encodeName(QCoreApplication::applicationDirPath());
}

void LoadPage(TFDXPage& page, const QByteArray& path) {
    try {
        // Takes the name as bytes, so a page whose name is not valid in the locale can still be
        // opened. The handler below adds that name and the reason to the message.
        page.LoadFromNativeFile(path);
    } catch (const Failure& failure) {
        Fail(QStringLiteral("%1: %2").arg(Shown(path), WithReason(failure)));
    }
}

// A merge field in the dump: «Name», or the number's first value and its settings.
QString DumpedField(const TLabelField& field) {
    // A column field has no value without a record, so its name is shown; the other fields are
    // numbers and can show their first value.
    if (field.kind == TLabelField::Kind::Column)
        return field.Shown();
    return QStringLiteral("«%1 %2, step %3, %4 digits»")
        .arg(field.name, field.Number(0))
        .arg(field.step)
        .arg(field.digits);
}

// A barcode in the dump: its type, data (fields as «Name») and size in millimetres.
QString DumpedBarcode(const TLabelBarcode& barcode, const QSizeF& twips) {
    // Goes from twips through thousandths of an inch to millimetres: a length of one inch becomes
    // 1000 thousandths and prints as 25.4.
    const auto millimetres = [](qreal length) {
        return QString::number(
            double(FromThousandths(ToThousandths(length, LabelDocument::TwipsPerInch),
                                   Lengths::MillimetresPerInch)),
            'f', 1);
    };
    return QStringLiteral("[%1 \"%2\", %3 x %4 mm]")
        .arg(TLabelBarcode::DisplayName(barcode.symbology), barcode.Typed(),
             millimetres(twips.width()), millimetres(twips.height()));
}

// A picture in the dump: "[picture PNG 640x480 px, 2.00 x 1.50 in]".
QString DumpedPicture(const TLabelPicture& picture) {
    // One and a half inches in twips become 1500 thousandths and print as 1.50.
    const auto inches = [](qreal twips) {
        return QString::number(TwipsToThousandths(twips) / 1000, 'f', 2);
    };
    return QStringLiteral("[picture %1 %2x%3 px, %4 x %5 in]")
        .arg(picture.kind == TLabelPicture::Kind::Jpeg ? QStringLiteral("JPEG")
                                                       : QStringLiteral("PNG"))
        .arg(picture.pixels.width())
        .arg(picture.pixels.height())
        .arg(inches(picture.shown.width()), inches(picture.shown.height()));
}

// Each barcode and picture of a document becomes the text that names it, in its
// character's format; from the end, so that the positions before stay.
void NameObjects(QTextDocument* document) {
    QTextCursor cursor(document);
    // characterCount includes the closing paragraph separator, so the last real character is at
    // count minus 2. For "AB" the count is 3 and the loop starts at position 1; an empty document
    // has count 1 and the loop does not run.
    for (int position = document->characterCount() - 2; position >= 0; --position) {
        cursor.setPosition(position);
        // Selects exactly one character. With the cursor's position behind it, charFormat() below
        // reports the format of this character and not of its neighbour.
        cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
        if (cursor.selectedText() != QString(QChar::ObjectReplacementCharacter))
            continue;
        const QTextCharFormat format = cursor.charFormat();
        QString name;
        // The object character is the same for barcodes, pictures and merge fields; what tells
        // them apart is the character's format.
        if (const std::optional<TLabelBarcode> barcode = LabelDocument::BarcodeAt(format)) {
            // A barcode's size is not read from its format here but asked of the object handler
            // registered with the document's layout, which measures it at this position.
            QTextObjectInterface* handler =
                document->documentLayout()->handlerForObject(LabelDocument::BarcodeObjectType);
            name = DumpedBarcode(
                *barcode, handler ? handler->intrinsicSize(document, position, format) : QSizeF());
        } else if (const std::optional<TLabelPicture> picture = LabelDocument::PictureAt(format)) {
            name = DumpedPicture(*picture);
        } else {
            // Merge fields end up here and stay untouched, because LabelFields::Fill needs to find
            // them afterwards.
            continue;
        }
        QTextCharFormat text = format;
        // The name is ordinary text, so it must not keep the mark of an object. The font and the
        // other properties stay as they were.
        text.clearProperty(QTextFormat::ObjectType);
        // insertText replaces the selected object character with the name.
        cursor.insertText(name, text);
    }
}

// Lists the layout's fields first and then the labels by number. Objects are turned into readable
// text in a scratch copy, so the page's own cells stay as loaded.
int Dump(const QList<QByteArray>& args) {
    bool withRtf = false;
    QList<QByteArray> files;
    for (int i = 0; i < args.size(); ++i) {
        const QByteArray& a = args[i];
        if (EndOfOptions(args, i, files))
            break;
        // --rtf is taken once and before the file name; a second or later one falls to the next
        // branch and ends in the usage text. A name with a single dash counts as a file.
        if (a == "--rtf" && !withRtf && files.isEmpty())
            withRtf = true;
        else if (a.startsWith("--"))
            return Usage();
        else
            files << a;
    }
    if (files.size() != 1)
        return Usage();
    const QByteArray& path = files[0];
    TFDXPage page;
    LoadPage(page, path);
    const TLabelLayoutRecord& layout = page.CurrentLayout;
    // The layout's name is held as Windows-1252 bytes and must be decoded before it is printed as
    // UTF-8.
    Print(QStringLiteral("%1: %2\n")
              .arg(QLatin1String(TLabelLayoutRecord::FieldNames[0]),
                   Windows1252::Decode(layout.LayoutName)));
    // Entry 0 of FieldNames is the layout's name, printed above. The integer fields begin at 1,
    // and the same index serves FieldNames and Field(), so the loop includes its upper bound.
    for (int i = 1; i <= TLabelLayoutRecord::IntegerFieldCount; ++i)
        Print(QStringLiteral("%1: %2\n")
                  .arg(QLatin1String(TLabelLayoutRecord::FieldNames[i]))
                  .arg(layout.Field(i)));
    Print(QStringLiteral("Labels: %1\n").arg(page.LabelsPerPage()));
    for (int n = 1; n <= page.LabelsPerPage(); ++n) {
        // Cells are numbered from 1, like the labels people see. The page keeps ownership of the
        // cell.
        const TWPRtfStorage* cell = page.CellRtfText(n);
        if (cell->IsEmpty()) {
            Print(QStringLiteral("\nLabel %1: (empty)\n").arg(n));
            continue;
        }
        Print(QStringLiteral("\nLabel %1:\n").arg(n));
        const QTextDocument* document = cell->RtfText();
        // Declared outside the block below because document may point into it until the text has
        // been taken out.
        TWPRtfStorage filled;
        // Fields, barcodes and pictures are each one object character.
        if (document->toRawText().contains(QChar::ObjectReplacementCharacter)) {
            // A copy is needed because NameObjects and Fill rewrite the document, while --rtf
            // further down must still save the cell with its fields, barcodes and pictures.
            filled.Assign(*cell);
            NameObjects(filled.RtfText());
            // DumpedField takes the place of a record's values here, so each field is replaced by
            // its own description.
            LabelFields::Fill(filled.RtfText(), DumpedField);
            document = filled.RtfText();
        }
        QString text = SymbolCodes::PlainText(document);
        // A line break inside a paragraph is a separate character in Qt. Turned into a newline, it
        // is split below like a paragraph end, so that the continued line is indented too.
        text.replace(QChar::LineSeparator, QLatin1Char('\n'));
        for (const QString& line : text.split(QLatin1Char('\n')))
            Print(QStringLiteral("  %1\n").arg(line));
        if (withRtf)
            Print(QStringLiteral("  RTF: %1\n").arg(QString::fromLatin1(cell->SaveRtf())));
    }
    return 0;
}

// Replaces the cell's content with the text, one paragraph per line. Used both for whole text
// files and for single lines of --lines.
void SetPlainText(TWPRtfStorage& cell, const QString& text) {
    cell.Clear();
    QString body = text;
    // Comes before the check of the last character, so that a Windows line ending is one character
    // by then. "A\r\nB\r\n" becomes "A\nB\n" and then "A\nB".
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Without this a file that ends in a newline would give the label an empty last paragraph. One
    // newline is dropped, so "A\n\n" keeps one empty paragraph.
    if (body.endsWith(QLatin1Char('\n')))
        body.chop(1);
    // insertText turns a newline into a new paragraph.
    QTextCursor(cell.RtfText()).insertText(body);
}

// Reads the library as the program does (LoadLayoutLibraryFile), by its bytes' name.
bool LoadLibrary(const QByteArray& library, TLabelLayoutArray& layouts) {
    // Prints the message and returns false, so that a failing step can report and leave in one
    // statement. New then returns 1, the same exit code that a Failure gets in main.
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
        // Fills the caller's array, which in New is the page's own list of layouts.
        LayoutLibrary::Read(bytes, layouts);
    } catch (const Failure& failure) {
        return report(failure.text());
    }
    return true;
}

// Works in this order: parse, read the library, settle the layout, read the input files, check
// their number, fill the labels, save. The page file is written last, so a failure before that
// leaves no output.
int New(const QList<QByteArray>& args) {
    // The library the program reads: the user's own, else the shipped one.
    QByteArray library = QFile::encodeName(
        ProgramFolders::LayoutLibrary(QFile::decodeName(ToolFolder()) + QLatin1Char('/')));
    // Empty means not given for these three, and an empty mode also tells the file lambda below
    // that the page name is still due.
    QByteArray layoutArgument, output, mode;
    QList<QByteArray> inputs;
    // The page comes before the mode, the input files after it.
    const auto file = [&](const QByteArray& name) {
        // In "new --layout L P.FDX --text a b" the name P.FDX comes before a mode and is the page;
        // a and b follow it and are inputs. A second name before the mode is refused. With the
        // mode first, the page name would go to the inputs and output stay empty, which the check
        // after parsing catches.
        if (output.isEmpty() && mode.isEmpty())
            output = name;
        else if (!mode.isEmpty())
            inputs << name;
        else
            return false;
        return true;
    };
    // Names after "--" are kept aside and sorted by the same lambda once the loop is over, when it
    // is known whether a mode was given.
    QList<QByteArray> named;
    for (int i = 0; i < args.size(); ++i) {
        const QByteArray& a = args[i];
        if (EndOfOptions(args, i, named))
            break;
        // An option that is the last argument has no value. It fails this test and falls to the
        // branch for unknown options, which shows the usage text.
        if ((a == "--library" || a == "--layout") && i + 1 < args.size()) {
            (a == "--library" ? library : layoutArgument) = args[++i];
        } else if (a == "--rtf" || a == "--text" || a == "--lines") {
            // The three modes exclude each other, and one given twice is refused as well.
            if (!mode.isEmpty())
                return Usage();
            mode = a;
        } else if (a.startsWith("--") || !file(a)) {
            return Usage();
        }
    }
    for (const QByteArray& name : std::as_const(named))
        if (!file(name))
            return Usage();
    // --lines takes its labels from the lines of a single file, so it needs exactly one input; the
    // other modes use one file per label.
    if (layoutArgument.isEmpty() || output.isEmpty() || mode.isEmpty() || inputs.isEmpty() ||
        (mode == "--lines" && inputs.size() != 1))
        return Usage();
    // The layout name is text, not a file name.
    const QString layoutName = QString::fromLocal8Bit(layoutArgument);

    TFDXPage page;
    // LoadLibrary has already printed its message, so this leaves without a second one.
    if (!LoadLibrary(library, page.Layouts))
        return 1;
    bool lossless = false;
    // lossless tells whether the whole name exists in Windows-1252, the encoding of the library's
    // names. If not, the encoded bytes are not what was typed and are not looked up.
    QByteArray name = Windows1252::Encode(layoutName, &lossless);
    if (!lossless || !page.Layouts.FindLast(name)) {
        // Not the library's: a template database layout by name, or by maker and number.
        page.Databases.Folders = LabelTemplates::InstalledFolders();
        page.Databases.Load(page.Layouts);
        // Problems in the databases are warnings. The search goes on with the layouts that could
        // be read.
        for (const QString& problem : page.Databases.Reading().Problems)
            std::fprintf(stderr, "tabwright-page: %s\n", qPrintable(problem));
        const TOfferedLayout* found =
            LayoutCatalog::Find(LayoutCatalog::FromLibrary(page.Layouts, TLayoutOrigin::Shipped),
                                page.Databases.Layouts(), layoutName);
        if (!found)
            Fail(QStringLiteral("%1: no layout named \"%2\", nor in the label template databases")
                     .arg(Shown(library), layoutName));
        // What was typed may be a maker and product number, so the name in the record that was
        // found is the one to use from here on.
        name = found->Record.LayoutName;
    }
    // Must come before LabelsPerPage and CellRtfText are used below, because the layout decides
    // how many labels the page has.
    page.SetLayout(name, false);

    // The texts of the labels, in order.
    QList<std::function<void(TWPRtfStorage&)>> fills;
    if (mode == "--lines") {
        const QStringList lines = CsvReader::Lines(CsvReader::Decode(ReadFile(inputs[0])));
        for (const QString& line : lines)
            fills << [line](TWPRtfStorage& cell) { SetPlainText(cell, line); };
    } else {
        // The closures made here hold copies of the bytes or text, because the loop's variables
        // are gone by the time they run. Reading every input first means that a missing file is
        // noticed before a label is filled.
        for (const QByteArray& input : inputs) {
            const QByteArray bytes = ReadFile(input);
            if (mode == "--rtf") {
                // White space before the opening brace is tolerated in this test; LoadRtf gets the
                // bytes as they are.
                if (!bytes.trimmed().startsWith("{\\rtf"))
                    Fail(QStringLiteral("%1: not an RTF document").arg(Shown(input)));
                fills << [bytes](TWPRtfStorage& cell) { cell.LoadRtf(bytes); };
            } else {
                // Bytes that are not UTF-8 become replacement characters; they do not stop the
                // command.
                const QString text = QString::fromUtf8(bytes);
                fills << [text](TWPRtfStorage& cell) { SetPlainText(cell, text); };
            }
        }
    }
    // Checked before filling, since a cell beyond the layout does not exist. 31 files for a layout
    // of 30 labels are an error; fewer files leave the remaining labels as they are.
    if (fills.size() > page.LabelsPerPage())
        Fail(QStringLiteral("%1 labels given, but the layout \"%2\" has %3")
                 .arg(fills.size())
                 .arg(layoutName)
                 .arg(page.LabelsPerPage()));
    // Labels count from 1 and the list from 0, so the first fill goes to label 1.
    for (int n = 1; n <= fills.size(); ++n)
        fills[n - 1](*page.CellRtfText(n));

    try {
        page.SaveToNativeFile(output);
    } catch (const Failure& failure) {
        Fail(QStringLiteral("%1: %2").arg(Shown(output), WithReason(failure)));
    }
    return 0;
}

[[noreturn]] void BadValue(const QByteArray& option, const QByteArray& value,
                           const char* expected) {
    // Gives messages such as: --copies "0": the number of copies is 1 to 999. As this does not
    // return, callers may use the checked value right after it.
    throw UsageError{QStringLiteral("%1 \"%2\": %3")
                         .arg(QString::fromLatin1(option), QString::fromLocal8Bit(value),
                              QLatin1String(expected))};
}

// A whole number in text, "-" allowed in front; nothing else, not even spaces.
std::optional<long long> WholeNumber(QByteArray text, bool signedToo) {
    // The sign is taken off first, so that the digit test sees digits alone. A single "-" leaves
    // an empty text and is refused, as is "+5".
    const bool negative = signedToo && text.startsWith('-');
    if (negative)
        text.remove(0, 1);
    // Twelve digits fit easily into a long long, so the conversion below cannot overflow and needs
    // no check of its own.
    if (text.isEmpty() || text.size() > 12 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const long long value = text.toLongLong();
    return negative ? -value : value;
}

int NumberOption(const QByteArray& option, const QByteArray& value, int low, int high,
                 const char* expected) {
    // Minus signs are not allowed here, so "-1" is refused as not being a number, before the range
    // is looked at.
    const std::optional<long long> number = WholeNumber(value, false);
    if (!number || *number < low || *number > high)
        BadValue(option, value, expected);
    // The value lies between two ints at this point, so the cast loses nothing.
    return int(*number);
}

// The options pdf and print share: which labels, how many sheets.
struct TSheetChoice {
    // Unset means every label, which differs from a list that was given but is empty; such a list
    // goes to the parser.
    std::optional<QByteArray> Labels;
    int Copies = 1;
    // A partly used sheet: the first free label, and used positions.
    int Start = 1;
    std::optional<QByteArray> Used;

    // Takes args[i] (and its value) when it is one of these options.
    bool Take(const QList<QByteArray>& args, int& i) {
        const QByteArray& a = args[i];
        // These options all need a value. As the last argument one is not taken, and the caller's
        // test for unknown options then shows the usage text.
        if (i + 1 >= args.size())
            return false;
        if (a == "--labels") {
            // Moves the caller's index on to the value, so that its loop goes on behind it. A
            // repeated option replaces the earlier value.
            Labels = args[++i];
            return true;
        }
        if (a == "--copies") {
            Copies = NumberOption(a, args[++i], 1, 999, "the number of copies is 1 to 999");
            return true;
        }
        if (a == "--used") {
            Used = args[++i];
            return true;
        }
        if (a == "--start") {
            // The page is not loaded yet, so this is just the widest possible range. Apply
            // compares the number with the page's real label count.
            Start = NumberOption(a, args[++i], 1, TFDXPage::PrintSelectionSize,
                                 "the label to start at is a label number");
            return true;
        }
        return false;
    }

    // The page's print selection from the list, every label without one, less the
    // used positions. A list that is not one is a usage error; a label the page does
    // not have names the page.
    void Apply(TFDXPage& page, const QByteArray& pageFile) const {
        // The selection is indexed by label number and its entry 0 stands for no label, which is
        // why the fills below start at begin() + 1.
        page.PrintSelection.fill(false);
        if (!Labels)
            std::fill(page.PrintSelection.begin() + 1, page.PrintSelection.end(), true);
        else
            Mark(page, pageFile, "--labels", *Labels, true);
        // Comes after --labels, so a position in both lists stays blank: --labels 1-4 with --used
        // 2 prints 1, 3 and 4.
        if (Used)
            Mark(page, pageFile, "--used", *Used, false);
        const int count = page.LabelsPerPage();
        // Must be checked before the fill below uses Start as an offset into the selection.
        if (Start > count)
            Fail(QStringLiteral("%1: there is no label %2; the page has labels 1 to %3")
                     .arg(Shown(pageFile))
                     .arg(Start)
                     .arg(count));
        // With Start 4 this clears labels 1 to 3; with Start 1 the range is empty and nothing
        // changes.
        std::fill(page.PrintSelection.begin() + 1, page.PrintSelection.begin() + Start, false);
    }

    // The labels of a list option. A list that is not one is a usage error; a label the
    // page does not have names the page.
    static QList<int> Listed(const TFDXPage& page, const QByteArray& pageFile, const char* option,
                             const QByteArray& list) {
        // Gives pairs of first and last numbers, or nothing when the text is not such a list. The
        // numbers are still unchecked against the page.
        const auto ranges = SheetUse::ParseLabelList(list);
        if (!ranges)
            BadValue(option, list, "not a list of label numbers such as 1,3,7-12");
        const int count = page.LabelsPerPage();
        QList<int> labels;
        for (const auto& [first, last] : *ranges) {
            // Both ends are checked before the range is written out, so a range such as
            // 1-900000000 is refused without first building a list of that length.
            for (const long long n : {first, last})
                if (n < 1 || n > count)
                    Fail(QStringLiteral("%1: there is no label %2; the page has labels 1 to %3")
                             .arg(Shown(pageFile))
                             .arg(n)
                             .arg(count));
            // "1,7-9" on a page of 30 labels becomes 1, 7, 8, 9.
            for (long long n = first; n <= last; ++n)
                labels << int(n);
        }
        return labels;
    }

private:
    // Sets the print flags of the labels in list to state.
    static void Mark(TFDXPage& page, const QByteArray& pageFile, const char* option,
                     const QByteArray& list, bool state) {
        // Listed has checked the numbers against the page, so they can be used as indexes
        // directly. A label listed twice is simply set twice.
        for (const int n : Listed(page, pageFile, option, list))
            page.PrintSelection[n] = state;
    }
};

// Parses everything before it loads the page, so a wrong command line is reported as such even
// when the page file is unusable too.
int Pdf(const QList<QByteArray>& args) {
    TSheetChoice choice;
    int resolution = PageExport::DefaultResolution;
    std::optional<TPrinterCorrections> fineTuning;
    QList<QByteArray> files;
    for (int i = 0; i < args.size(); ++i) {
        const QByteArray& a = args[i];
        if (EndOfOptions(args, i, files))
            break;
        // Asked first; it moves i past the value when it takes an option, and leaves i alone
        // otherwise.
        if (choice.Take(args, i))
            continue;
        if (a == "--resolution" && i + 1 < args.size()) {
            resolution = NumberOption(a, args[++i], 72, 4800, "the resolution is 72 to 4800 dpi");
        } else if (a == "--fine-tuning" && i + 1 < args.size()) {
            const QByteArray value = args[++i];
            const QList<QByteArray> parts = value.split(',');
            std::array<int, 4> values{};
            // If there are not exactly four parts, v is empty in the first round and BadValue
            // throws, so parts is not read beyond its end. "10,-5,0,0" gives top 10 and left -5;
            // "10,-5" is refused at k = 0.
            for (int k = 0; k < int(values.size()); ++k) {
                const std::optional<long long> v =
                    parts.size() == 4 ? WholeNumber(parts[k], true) : std::nullopt;
                if (!v || *v < -FineTune::Limit || *v > FineTune::Limit)
                    BadValue(a, value,
                             "four values TOP,LEFT,VERTICAL,HORIZONTAL in thousandths of an "
                             "inch, each -500 to 500");
                values[k] = int(*v);
            }
            // Relies on the members of TPrinterCorrections being declared in the order of the
            // option: top, left, vertical, horizontal. Reordering them would swap values without a
            // compile error.
            fineTuning = TPrinterCorrections{values[0], values[1], values[2], values[3]};
        } else if (a.startsWith("--")) {
            return Usage();
        } else {
            files << a;
        }
    }
    if (files.size() != 2)
        return Usage();
    const QByteArray& pageFile = files[0];
    const QByteArray& output = files[1];

    TFDXPage page;
    LoadPage(page, pageFile);
    // Needs the loaded page, because the lists and --start are checked against its label count.
    choice.Apply(page, pageFile);
    if (fineTuning) {
        // The values travel to the exporter inside the page; the Applied flag in the call below
        // tells it that they were given.
        page.TopMarginNudgeThousandthInches = fineTuning->TopMarginNudge;
        page.LeftMarginNudgeThousandthInches = fineTuning->LeftMarginNudge;
        page.VerticalSpacingThousandthInches = fineTuning->VerticalSpacing;
        page.HorizontalSpacingThousandthInches = fineTuning->HorizontalSpacing;
    }
    try {
        PageExport::WriteNativePdf(page, output, resolution, choice.Copies,
                                   fineTuning ? PageExport::FineTuning::Applied
                                              : PageExport::FineTuning::LeftOut);
    } catch (const Failure& failure) {
        // From here on a failure concerns the output, so the message names the PDF and not the
        // page.
        Fail(QStringLiteral("%1: %2").arg(Shown(output), WithReason(failure)));
    }
    return 0;
}

// The program's settings file, which lies beside this tool as beside the program, as
// it is now. No file: no fine-tuning, as in the program.
TProfileFile::Snapshot ProgramSettings() {
    // The folder comes without a slash at its end, so one is added before the settings file's name
    // is looked up in it.
    const TProfileFile settings(
        SettingsFile::In(QFile::decodeName(ToolFolder()) + QLatin1Char('/')));
    try {
        return settings.Read();
    } catch (const Failure& failure) {
        // The program's message has its lines for a message box; one line here.
        const QStringList lines = failure.text().split(QLatin1Char('\r'));
        Fail(
            QStringLiteral("%1: %2 (%3)").arg(settings.FileName(), lines.value(0), lines.value(1)));
    }
}

// Prints on the printer named, or the default printer, with that printer's fine-tuning
// put into the page, as one job named title; CUPS is asked whether it took it.
void PrintOn(const std::optional<QString>& printerName, bool verbose,
             const TProfileFile::Snapshot& settings, TFDXPage& page, const QString& title,
             const TPrintJob& job) {
    // A print system that is not there would look like one without printers.
    const QString unreached = PrintSystemProblem();
    // Stops before any question about printers is asked, so that a print system out of reach is
    // not reported as "no such printer" or "no printer is installed".
    if (!unreached.isEmpty())
        Fail(printerName ? PrintFailureMessage(*printerName, unreached)
                         : QStringLiteral("Unable to print (%1)").arg(unreached));
    // Asked first: for a name it does not know Qt quietly makes the printer a PDF writer.
    if (printerName) {
        if (QPrinterInfo::printerInfo(*printerName).isNull())
            Fail(QStringLiteral("printer \"%1\": no such printer").arg(*printerName));
    } else {
        // Fail does not return, so the first two cases cannot run on into the next one.
        switch (QueryPrinterState()) {
        case TPrinterState::NoPrinters:
            Fail(QStringLiteral("no printer is installed"));
        case TPrinterState::NoDefault:
            Fail(QStringLiteral("no default printer is set; name one with --printer"));
        case TPrinterState::Ready:
            break;
        }
    }
    // An empty name asks for the default printer, which the switch above has found to be there.
    const std::unique_ptr<QPrinter> printer = MakeProgramPrinter(printerName.value_or(QString()));
    // The fine-tuning of the printer the job goes to.
    const QString queue = printer->printerName();
    // Serves the --verbose message; the values themselves come from the nested reads below.
    const bool own = HasOwnCorrections(settings, queue);
    // The inner call reads the program-wide values, and the outer one uses them as defaults for
    // what this printer has not set itself.
    const TPrinterCorrections corrections =
        ReadPrinterCorrections(settings, queue, ReadPrinterCorrections(settings));
    // Changes the caller's page in place. This must happen before RunPrinterJob, whose job draws
    // from that page.
    page.TopMarginNudgeThousandthInches = corrections.TopMarginNudge;
    page.LeftMarginNudgeThousandthInches = corrections.LeftMarginNudge;
    page.VerticalSpacingThousandthInches = corrections.VerticalSpacing;
    page.HorizontalSpacingThousandthInches = corrections.HorizontalSpacing;
    if (verbose)
        std::fprintf(stderr,
                     "tabwright-page: fine-tuning for %s (%s): top %d, left %d, vertical %d, "
                     "horizontal %d\n",
                     qPrintable(queue), own ? "its own values" : "the program-wide values",
                     corrections.TopMarginNudge, corrections.LeftMarginNudge,
                     corrections.VerticalSpacing, corrections.HorizontalSpacing);
    // Runs the job and waits for its outcome. job gets the device to draw on and an abort
    // callback.
    const TPrintJobOutcome outcome = RunPrinterJob(*printer, title, job);
    switch (outcome.Kind) {
    // Ends in exit code 1 through main, whereas a paused printer is a message on standard error
    // and the function returns normally.
    case TPrintJobOutcome::TKind::Failed:
        Fail(PrintFailureMessage(printer->printerName(), outcome.Reason));
    case TPrintJobOutcome::TKind::Paused:
        std::fprintf(stderr, "tabwright-page: %s\n",
                     qPrintable(PrinterPausedMessage(printer->printerName())));
        break;
    case TPrintJobOutcome::TKind::Accepted:
        break;
    }
}

// Parses like Pdf, then leaves the choice of printer, the fine-tuning and the outcome to PrintOn,
// which Merge uses too.
int PrintPage(const QList<QByteArray>& args) {
    TSheetChoice choice;
    std::optional<QString> printerName;
    bool verbose = false;
    QList<QByteArray> files;
    for (int i = 0; i < args.size(); ++i) {
        const QByteArray& a = args[i];
        if (EndOfOptions(args, i, files))
            break;
        if (choice.Take(args, i))
            continue;
        if (a == "--printer" && i + 1 < args.size()) {
            printerName = QString::fromLocal8Bit(args[++i]);
        } else if (a == "--verbose") {
            verbose = true;
        } else if (a.startsWith("--")) {
            return Usage();
        } else {
            files << a;
        }
    }
    // An empty name would mean the default printer further on, so an explicitly empty --printer is
    // refused here.
    if (files.size() != 1 || (printerName && printerName->isEmpty()))
        return Usage();
    const QByteArray& pageFile = files[0];

    // Read before the page is loaded, so an unreadable settings file ends the command before
    // anything is prepared.
    const TProfileFile::Snapshot settings = ProgramSettings();
    TFDXPage page;
    LoadPage(page, pageFile);
    choice.Apply(page, pageFile);

    // The job is named after the page file.
    PrintOn(printerName, verbose, settings, page, QFileInfo(QFile::decodeName(pageFile)).fileName(),
            [&page, &choice](QPagedPaintDevice& device, const std::function<void()>& abort) {
                // The number of sheets is handled while drawing; it is not set on the printer.
                // page and choice are captured by reference, which holds because both outlive the
                // call to PrintOn.
                page.PrintLabels(device, choice.Copies, abort);
            });
    return 0;
}

// The record list of --records, "count" records of data or numbering.
QList<qsizetype> RecordList(const QByteArray& list, qsizetype count, const QString& source) {
    QString problem;
    // Gives the chosen records, or nothing together with a sentence in problem.
    const std::optional<QList<qsizetype>> records =
        RecordsFromList(QString::fromLocal8Bit(list), count, problem);
    if (!records) {
        // Separates two kinds of failure: a text that is not a list at all is a usage error with
        // exit code 2, while a proper list that does not suit the records there are ends with exit
        // code 1.
        if (!SheetUse::ParseLabelList(list))
            BadValue("--records", list, "not a list of record numbers such as 1,3,7-12");
        Fail(QStringLiteral("%1: %2").arg(source, problem));
    }
    return *records;
}

// Parses, loads the page and the data, sets up one TMergeRun, has it check barcodes and fit, and
// then writes through one of three outputs. The checks stand before the first write on purpose;
// output added later belongs after them.
int Merge(const QList<QByteArray>& args) {
    TMergeSettings settings;
    std::optional<QByteArray> sheet;
    std::optional<QByteArray> records;
    std::optional<QByteArray> used;
    // Whether this is set decides between numbering the page alone and reading a data file.
    std::optional<qsizetype> count;
    std::optional<QByteArray> pdf;
    std::optional<QByteArray> pages;
    bool print = false;
    bool verbose = false;
    std::optional<QString> printerName;
    int resolution = PageExport::DefaultResolution;
    // Counts how often --shrink or --cut was given, and outputs does the same for the three output
    // options. Counting catches a repeated option as well as two that conflict.
    int overflows = 0;
    int outputs = 0;
    QList<QByteArray> files;
    for (int i = 0; i < args.size(); ++i) {
        const QByteArray& a = args[i];
        if (EndOfOptions(args, i, files))
            break;
        // An option that needs a value but has none matches no branch of its own and falls to the
        // test for "--", which shows the usage text.
        const bool valued = i + 1 < args.size();
        if (a == "--sheet" && valued) {
            sheet = args[++i];
        } else if (a == "--design" && valued) {
            settings.Design =
                NumberOption(a, args[++i], 1, TFDXPage::MaxCells, "the design is a label number");
        } else if (a == "--start" && valued) {
            settings.Start = NumberOption(a, args[++i], 1, TFDXPage::MaxCells,
                                          "the label to start at is a label number");
        } else if (a == "--used" && valued) {
            // Kept as text for now, because the numbers can be checked when the page is loaded.
            used = args[++i];
        } else if (a == "--each" && valued) {
            settings.Each = NumberOption(a, args[++i], 1, 999, "labels per record are 1 to 999");
        } else if (a == "--records" && valued) {
            records = args[++i];
        } else if (a == "--count" && valued) {
            count = NumberOption(a, args[++i], 1, 1000000, "the count is 1 to 1000000");
        } else if (a == "--shrink" && valued) {
            const QByteArray value = args[++i];
            bool ok = false;
            const double points = value.toDouble(&ok);
            // Written as "not within the range" so that "nan" is refused too, since comparisons
            // with it are false. The remainder test allows half points: 6.5 doubled is 13 and
            // passes, 6.25 doubled is 12.5 and is refused.
            if (!ok || !(points >= 1 && points <= LabelDocument::LargestFontSize) ||
                std::fmod(points * 2, 1) != 0)
                BadValue(a, value, "the smallest size is 1 to 72 points in half points");
            settings.Overflow = TMergeSettings::TOverflow::Shrink;
            settings.SmallestPoints = points;
            ++overflows;
        } else if (a == "--cut") {
            settings.Overflow = TMergeSettings::TOverflow::Cut;
            ++overflows;
        } else if (a == "--pdf" && valued) {
            pdf = args[++i];
            ++outputs;
        } else if (a == "--pages" && valued) {
            pages = args[++i];
            ++outputs;
        } else if (a == "--print") {
            print = true;
            ++outputs;
        } else if (a == "--printer" && valued) {
            printerName = QString::fromLocal8Bit(args[++i]);
        } else if (a == "--resolution" && valued) {
            resolution = NumberOption(a, args[++i], 72, 4800, "the resolution is 72 to 4800 dpi");
        } else if (a == "--verbose") {
            verbose = true;
        } else if (a.startsWith("--")) {
            return Usage();
        } else {
            files << a;
        }
    }
    // With --count the page is the one file; without it the data file must follow the page.
    // --printer makes sense with --print alone, and --sheet needs a data file to choose from.
    if (files.size() != (count ? 1 : 2) || outputs != 1 || overflows > 1 ||
        (printerName && (!print || printerName->isEmpty())) || (count && sheet))
        return Usage();
    const QByteArray& pageFile = files[0];

    std::optional<TProfileFile::Snapshot> programSettings;
    // Read just for printing, so a broken settings file does not stop a PDF or page files.
    if (print)
        programSettings = ProgramSettings();
    TFDXPage page;
    LoadPage(page, pageFile);
    // The run below gets a pointer to this table, so it must stay alive and in place as long as
    // the run does.
    TDataTable data;
    // Names the origin of the records in messages; replaced by the file's name when there is one.
    QString source = QStringLiteral("the numbering");
    if (!count) {
        source = Shown(files[1]);
        try {
            DataSource::Options options;
            if (sheet)
                options.Sheet = QString::fromLocal8Bit(*sheet);
            data = DataSource::Read(QFile::decodeName(files[1]), options);
        } catch (const Failure& failure) {
            Fail(QStringLiteral("%1: %2").arg(
                source, failure.reason().isEmpty() ? failure.text() : failure.reason()));
        }
    }
    // The number of records there are, before --records picks some of them and before --each
    // multiplies the labels.
    const qsizetype rows = count ? *count : data.RowCount();
    settings.Count = rows;
    if (records) {
        settings.Records = TMergeSettings::TRecords::List;
        // Record numbers in the list are checked against rows, so this has to follow the reading
        // of the data.
        settings.Indexes = RecordList(*records, rows, source);
    }
    if (used)
        for (const int n : TSheetChoice::Listed(page, pageFile, "--used", *used))
            settings.Used[n - 1] = true;
    const TMergeRun run(page, count ? nullptr : &data, source, settings);
    // An empty text means that the run can go ahead. The sentence is about the page and its
    // settings, so it is shown with the page's name.
    const QString problem = run.Problem();
    if (!problem.isEmpty())
        Fail(QStringLiteral("%1: %2").arg(Shown(pageFile), problem));
    // Nothing is written while a label's barcode cannot be made from its record.
    if (const QString report = run.BarcodeReport(); !report.isEmpty())
        Fail(report);
    // A PDF is made in memory, its labels checked on the way.
    const QByteArray pdfBytes = pdf ? run.PdfBytes(resolution) : QByteArray();
    // Nothing is written while a label does not fit and no one said what to do.
    if (settings.Overflow == TMergeSettings::TOverflow::Ask && !run.RecordsBeyond().isEmpty())
        Fail(run.FitReport() + QStringLiteral("; --shrink MINPT or --cut prints them"));
    // A warning and not an error: shrinking was asked for, and these records do not fit even at
    // the smallest size allowed.
    if (!run.RecordsBeyondSmallest().isEmpty())
        std::fprintf(stderr, "tabwright-page: %s; they print cut off\n",
                     qPrintable(run.ShrinkReport()));

    if (pdf) {
        try {
            // The bytes were complete before this point, so a record that fails cannot leave a
            // partly written PDF behind.
            WriteNativeFileOrThrow(*pdf, pdfBytes);
        } catch (const Failure& failure) {
            Fail(QStringLiteral("%1: %2").arg(Shown(*pdf), WithReason(failure)));
        }
    } else if (pages) {
        const QString folder = QFile::decodeName(*pages);
        // The folder must exist already; it is not created here.
        if (!QFileInfo(folder).isDir())
            Fail(QStringLiteral("%1: no such folder").arg(Shown(*pages)));
        try {
            // The page's name goes along because the sheets' files are named after it.
            run.WritePages(folder, QFile::decodeName(pageFile));
        } catch (const Failure& failure) {
            Fail(WithReason(failure));
        }
    } else {
        // Reached just when --print was given, as exactly one output is allowed. That is also why
        // programSettings holds a value here.
        PrintOn(printerName, verbose, *programSettings, page,
                QFileInfo(QFile::decodeName(pageFile)).fileName(),
                [&run](QPagedPaintDevice& device, const std::function<void()>& abort) {
                    run.Print(device, abort);
                });
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    // Answered before Qt is started and when it is the sole argument. The text goes to standard
    // output with exit code 0, unlike Usage(), which reports an error.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(UsageText, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("tabwright-page %s\n", TABWRIGHT_VERSION);
        return 0;
    }
    // Fonts need a GUI application, never a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a session's runtime folder (over ssh, from cron, in a build) Qt warns at
    // start; the tool's output is its own, so it brings a private one for the run.
    std::optional<QTemporaryDir> runtime;
    // True for a variable that is set but empty as well as for one that is missing.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // runtime is declared before app and is therefore destroyed after it, so the folder exists
        // as long as Qt may use it. If it cannot be created, the variable is left alone.
        runtime.emplace();
        if (runtime->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
    }
    // Qt sees the arguments up to "--" only, so that a file named like one of its
    // options (-reverse, -platform) after it stays a file name.
    const int ownEnd = int(std::find_if(argv + 1, argv + argc,
                                        [](const char* a) { return std::strcmp(a, "--") == 0; }) -
                           argv);
    // Qt keeps a reference to this count and lowers it when it removes its own options, so it must
    // be a variable that lives as long as app. ownEnd keeps the original place of "--" for the
    // second loop.
    int qtArgc = ownEnd;
    QGuiApplication app(qtArgc, argv);
    // The arguments as bytes (QGuiApplication has taken out its own options), not
    // QCoreApplication::arguments(), which decodes them as UTF-8 for good.
    QList<QByteArray> args;
    // For "dump -platform offscreen -- -a.FDX" ownEnd is 4 and Qt lowers qtArgc to 2, so this loop
    // takes "dump" and the next one takes "--" and "-a.FDX".
    for (int i = 1; i < qtArgc; ++i)
        args << QByteArray(argv[i]);
    // Starts at "--" itself, because the commands need to see it to stop looking for options.
    // Without a "--" ownEnd equals argc and nothing is added.
    for (int i = ownEnd; i < argc; ++i)
        args << QByteArray(argv[i]);
    try {
        // The command's own name is cut off, so the parsers start at their first option or file.
        if (!args.isEmpty() && args[0] == "dump")
            return Dump(args.mid(1));
        if (!args.isEmpty() && args[0] == "new")
            return New(args.mid(1));
        if (!args.isEmpty() && args[0] == "pdf")
            return Pdf(args.mid(1));
        if (!args.isEmpty() && args[0] == "print")
            return PrintPage(args.mid(1));
        if (!args.isEmpty() && args[0] == "merge")
            return Merge(args.mid(1));
    } catch (const UsageError& usage) {
        // One line with the reason, where Usage() would print the whole help; both give exit code
        // 2.
        std::fprintf(stderr, "tabwright-page: %s\n", qPrintable(usage.text));
        return 2;
    } catch (const Failure& failure) {
        // Prints the text without reason(), which is why the commands fold the reason into the
        // text beforehand.
        std::fprintf(stderr, "tabwright-page: %s\n", qPrintable(failure.text()));
        return 1;
    }
    // Reached when there is no argument or the first one is not a command, which includes a
    // leading "--".
    return Usage();
}
