#include "../rtf/FormatFixtures.h"
#include "PageFixtures.h"
#include "ScratchMounts.h"
#include "TestFiles.h"
#include "TestSuite.h"
#include "base/BoundedFile.h"
#include "base/Failure.h"
#include "fonts/SymbolFontCache.h"
#include "layouts/ValueStream.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>

#include <unistd.h>

Q_DECLARE_METATYPE(TLabelLayoutRecord)

namespace {

using TestFiles::ReadAll;
using TestFiles::WriteAll;

template <typename Operation>
QString ErrorOf(Operation operation) {
    try {
        operation();
        return {};
    } catch (const Failure& failure) {
        return failure.text();
    }
}

// The text and, in parentheses, the reason.
template <typename Operation>
QString ErrorAndReasonOf(Operation operation) {
    try {
        operation();
        return {};
    } catch (const Failure& failure) {
        return failure.text() + QStringLiteral(" (") + failure.reason() + QLatin1Char(')');
    }
}

QByteArray LayoutList(const TLabelLayoutRecord& layout) {
    TValueWriter writer;
    writer.WriteListBegin();
    WriteLayoutRecord(writer, layout);
    writer.WriteListEnd();
    return writer.Bytes();
}

const QByteArray Header = QByteArray::fromHex("010201022100");
const QByteArray EmptyCell = QByteArray("\x01TPF0\x0DTWPRtfStorage\x00\x00\x00\x00", 23);

// A cell list written by hand, holding the given RTF payload.
QByteArray CellWithRtf(const QByteArray& payload, const QByteArray& path = "RtfText.Data") {
    TValueWriter writer;
    writer.WriteListBegin();
    writer.WriteBytes("TPF0");
    writer.WriteShortString("TWPRtfStorage");
    writer.WriteShortString("");
    writer.WriteShortString(path);
    writer.WriteBinary(payload);
    writer.WriteByte(0);
    writer.WriteByte(0);
    writer.WriteListEnd();
    return writer.Bytes();
}

// A page of "Ten" as another writer may have written it: labels whose RTF our writer
// would write differently, with words and groups our reader does not know, without
// the trailing zeros, damaged, reading as no text, and one long label.
struct ForeignPage {
    QList<QByteArray> Payloads; // per cell, null for an empty cell
    QByteArray Bytes;
    static constexpr int LongLabel = 7;

    ForeignPage() {
        QByteArray longRtf = "{\\rtf1\\ansi ";
        for (int i = 0; i < 3000; ++i)
            longRtf += "Paragraph " + QByteArray::number(i) + "\\par ";
        longRtf += "}";
        const QByteArray zeros(4, '\0');
        Payloads = {
            "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\plain\\f0\\fs20 "
            "Hello, {\\b world}\\par}" +
                zeros,
            "{\\rtf1\\ansi{\\*\\privatedest kept for its writer}\\foo42\\barbaz Text with "
            "\\qux unknown words}" +
                zeros,
            "{\\rtf1\\ansi No zeros after it}",
            "{\\rtf1\\ansi {\\b bold and never closed" + zeros,
            "{\\rtf1\\ansi{\\pict\\pngblip 89504e470d0a1a0a}}" + zeros,
            QByteArray(),
            longRtf + zeros,
            QByteArray(),
            QByteArray(),
            QByteArray(),
        };
        Bytes = Header + LayoutList(GridLayout("Ten", 2, 5));
        for (const QByteArray& payload : std::as_const(Payloads))
            Bytes += payload.isNull() ? EmptyCell : CellWithRtf(payload);
    }
};

// Each label's payload as a page file holds it, read back with the page reader;
// null for a label without one.
QList<QByteArray> SavedPayloads(const QByteArray& bytes) {
    TFDXPage page;
    page.LoadFromBytes(bytes);
    QList<QByteArray> payloads;
    for (int n = 1; n <= page.LabelsPerPage(); ++n) {
        const QByteArrayView loaded = page.CellRtfText(n)->LoadedRtf();
        payloads << (loaded.isNull() ? QByteArray() : loaded.toByteArray());
    }
    return payloads;
}

} // namespace

class TestPageFile : public QObject {
    Q_OBJECT

    QTemporaryDir Dir;
    QString PathOf(const QString& name) const { return Dir.filePath(name); }

private slots:
    void emptyPageHasExactSize() {
        TFDXPage panel;
        AddTestLayouts(panel);
        panel.SetLayout("Address 30", false);
        const QByteArray bytes = panel.SaveToBytes();
        const QByteArray layoutList = LayoutList(panel.CurrentLayout);
        QCOMPARE(bytes.size(), 6 + layoutList.size() + 30 * 23);
        QCOMPARE(bytes.left(6), Header);
        QCOMPARE(bytes.mid(6, layoutList.size()), layoutList);
        QCOMPARE(bytes.mid(6 + layoutList.size(), 23), EmptyCell);
    }

    void smallLayoutListIs58Bytes() {
        TLabelLayoutRecord layout;
        layout.LayoutName = "0123456789";
        layout.NumberAcross = 1;
        layout.NumberDown = 1;
        QCOMPARE(LayoutList(layout).size(), 58);
    }

    void nonEmptyCellLayout() {
        TFDXPage panel;
        AddTestLayouts(panel);
        panel.SetLayout("Single", false);
        SetText(panel.CellRtfText(1), "Invoices 2026");
        const QByteArray bytes = panel.SaveToBytes();
        const QByteArray rtf = panel.CellRtfText(1)->SaveRtf();
        const qsizetype cell = 6 + LayoutList(panel.CurrentLayout).size();
        QCOMPARE(bytes.size() - cell, 23 + 13 + 1 + 4 + rtf.size() + 4);
        QCOMPARE(bytes.mid(cell + 20, 13), QByteArray("\x0CRtfText.Data"));
        QCOMPARE(bytes.at(cell + 33), '\x0A');
        QVERIFY(bytes.mid(cell + 38).startsWith("{\\rtf1"));
        QCOMPARE(bytes.right(7), QByteArray(7, '\0'));
    }

    void roundTripKeepsThePageAndLeavesTheNudgesAlone() {
        TFDXPage panel;
        AddTestLayouts(panel);
        panel.SetLayout("Address 30", false);
        for (int n : {1, 7, 30})
            SetText(panel.CellRtfText(n), QStringLiteral("Label %1 – café").arg(n));
        const QString path = PathOf("round.FDX");
        panel.SaveToFile(path);

        TFDXPage other;
        other.LeftMarginNudgeThousandthInches = 10;
        other.PrintSelection[2] = true;
        other.LoadFromFile(path);
        QCOMPARE(other.CurrentLayout, panel.CurrentLayout);
        QCOMPARE(other.LayoutDescription(), QByteArray("Address 30"));
        QCOMPARE(other.LabelsPerPage(), 30);
        for (int n = 1; n <= 30; ++n)
            QCOMPARE(Text(other.CellRtfText(n)), Text(panel.CellRtfText(n)));
        QCOMPARE(other.LeftMarginNudgeThousandthInches, 10);
        QVERIFY(other.PrintSelection[2]);
        // Saving what was read gives the same bytes.
        QCOMPARE(other.SaveToBytes(), ReadAll(path));
    }

    // The page file keeps each label's RTF: formatting pasted from other programs
    // (highlights, capitals, spacing, tab stops) is in it, and comes back.
    void pageKeepsTheLabelsFormatting() {
        TFDXPage panel;
        AddTestLayouts(panel);
        panel.SetLayout("Address 30", false);
        const auto& fixtures = FormatFixtures::Fixtures();
        QVERIFY(fixtures.size() <= 30);
        for (size_t i = 0; i < fixtures.size(); ++i)
            panel.CellRtfText(int(i) + 1)->LoadRtf(FormatFixtures::Document(fixtures[i].body));
        const QByteArray page = panel.SaveToBytes();
        TFDXPage other;
        other.LoadFromBytes(page);
        for (size_t i = 0; i < fixtures.size(); ++i)
            QCOMPARE(other.CellRtfText(int(i) + 1)->SaveRtf(),
                     panel.CellRtfText(int(i) + 1)->SaveRtf());
        int tabsCell = 0;
        for (size_t i = 0; i < fixtures.size(); ++i)
            if (QByteArrayView(fixtures[i].name) == "tab stops")
                tabsCell = int(i) + 1;
        QVERIFY(tabsCell > 0);
        const QTextBlockFormat tabs = other.CellRtfText(tabsCell)->RtfText()->begin().blockFormat();
        QCOMPARE(tabs.tabPositions().size(), 4);
        QCOMPARE(tabs.tabPositions().at(2).type, QTextOption::RightTab);
        QCOMPARE(other.SaveToBytes(), page);
    }

    void fontFactsAskedOncePerNameForThePage() {
        // 30 labels that use the same 100 fonts, none of them installed.
        QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl";
        for (int f = 0; f < 100; ++f)
            rtf += "{\\f" + QByteArray::number(f) + " Face " + QByteArray::number(f) + ";}";
        rtf += "}";
        for (int f = 0; f < 100; ++f)
            rtf += "{\\f" + QByteArray::number(f) + " run}";
        rtf += "}";
        TFDXPage panel;
        AddTestLayouts(panel);
        panel.SetLayout("Address 30", false);
        for (int n = 1; n <= 30; ++n)
            panel.CellRtfText(n)->LoadRtf(rtf);
        const std::shared_ptr<SymbolFontCache> fonts = panel.Fonts();
        const QByteArray page = panel.SaveToBytes();
        QVERIFY(page.contains("Face 99;}"));
        // Each name: symbol font? fixed pitch? And the default font (Arial, whose
        // family word is known): symbol font?
        const int once = 100 + 100 + 1;
        QCOMPARE(fonts->Queries(), once);

        // Reopened, in this page and in another on the same cache, and saved again.
        panel.LoadFromBytes(page);
        QCOMPARE(panel.SaveToBytes(), page);
        TFDXPage other(fonts);
        QCOMPARE(other.Fonts(), fonts);
        other.LoadFromBytes(page);
        QCOMPARE(other.SaveToBytes(), page);
        QCOMPARE(fonts->Queries(), once);
    }

    void longLayoutName() {
        TFDXPage panel;
        panel.AddLayout(GridLayout(QByteArray(300, 'N'), 2, 2));
        panel.SetLayout(QByteArray(300, 'n'), false);
        const QByteArray bytes = panel.SaveToBytes();
        QCOMPARE(bytes.mid(7, 5), QByteArray::fromHex("0C2C010000"));
        TFDXPage other;
        other.LoadFromBytes(bytes);
        QCOMPARE(other.LayoutDescription(), QByteArray(300, 'N'));
    }

    void formattingOnlyCellIsSavedEmpty() {
        TFDXPage panel;
        AddTestLayouts(panel);
        panel.SetLayout("Single", false);
        QTextCursor cursor(panel.CellRtfText(1)->RtfText());
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        cursor.setCharFormat(bold);
        cursor.setBlockCharFormat(bold);
        QVERIFY(panel.CellRtfText(1)->IsEmpty());
        const QByteArray bytes = panel.SaveToBytes();
        QVERIFY(bytes.endsWith(EmptyCell));
        TFDXPage other;
        other.LoadFromBytes(bytes);
        QVERIFY(other.CellRtfText(1)->IsEmpty());
    }

    // No label holds megabytes of text: a page claiming so is refused, with the size.
    void labelTextBeyondTheLimitIsRefused() {
        TFDXPage panel;
        AddTestLayouts(panel);
        panel.SetLayout("Ten", false);
        SetText(panel.CellRtfText(2), QString(int(BoundedFile::LabelTextLimit), QLatin1Char('w')));
        const QByteArray bytes = panel.SaveToBytes();
        TFDXPage other;
        try {
            other.LoadFromBytes(bytes);
            QFAIL("the page was read");
        } catch (const Failure& failure) {
            QCOMPARE(failure.text(), QStringLiteral("Invalid property value"));
            QVERIFY2(failure.reason().endsWith(QStringLiteral("; at most 33554432 bytes are read")),
                     qPrintable(failure.reason()));
        }
    }

    // Saved, such a label would make a file no one can open: the page is not saved, and
    // the user is told which label and why (pictures make labels that large).
    void labelBeyondTheLimitIsNotSaved() {
        TFDXPage panel;
        AddTestLayouts(panel);
        panel.SetLayout("Ten", false);
        SetText(panel.CellRtfText(1), "fits");
        SetText(panel.CellRtfText(3),
                QString(int(BoundedFile::LabelTextLimit + (1 << 20)), QLatin1Char('w')));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("large.FDX"));
        QCOMPARE(ErrorAndReasonOf([&] { panel.SaveToFile(path); }),
                 QStringLiteral("Label 3 holds more than a page file keeps (its text is 33 MB; at "
                                "most 32 MB are read)"));
        QVERIFY(!QFile::exists(path));
        SetText(panel.CellRtfText(3), "smaller");
        panel.SaveToFile(path);
        TFDXPage other;
        other.LoadFromFile(path);
        QCOMPARE(other.CellRtfText(3)->RtfText()->toPlainText(), "smaller");
    }

    // The labels are read as deep as they are shown, later, from the bytes the page was
    // read from; what the caller does with its bytes afterwards, also with bytes it
    // only lent (QByteArray::fromRawData), does not reach them.
    void labelsReadLaterFromTheBytesGiven() {
        TFDXPage page;
        AddTestLayouts(page);
        page.SetLayout("Ten", false);
        QString text;
        for (int i = 0; i < 3000; ++i)
            text += QStringLiteral("Paragraph %1\n").arg(i);
        SetText(page.CellRtfText(1), text);
        SetText(page.CellRtfText(3), QStringLiteral("Third"));
        const QByteArray saved = page.SaveToBytes();
        for (const bool lent : {false, true}) {
            QByteArray bytes(saved.constData(), saved.size());
            TFDXPage other;
            other.LoadFromBytes(lent ? QByteArray::fromRawData(bytes.constData(), bytes.size())
                                     : bytes);
            QVERIFY(!other.CellRtfText(1)->FullyRead());
            bytes.fill('x');
            bytes = QByteArray();
            QCOMPARE(Text(other.CellRtfText(1)), Text(page.CellRtfText(1)));
            QVERIFY(other.CellRtfText(2)->IsEmpty());
            QCOMPARE(Text(other.CellRtfText(3)), QStringLiteral("Third"));
            QCOMPARE(other.SaveToBytes(), saved);
        }
    }

    // A page loaded again, or closed, while the page's threads still read its labels
    // ahead: every label holds the page last loaded, whether it was looked at before
    // its reading was done or not.
    void reloadedWhileReadAhead() {
        TFDXPage page;
        page.AddLayout(SheetLayout("Eighty", 4, 20, 2000, 500, 2050, 500, 150, 500));
        page.SetLayout("Eighty", false);
        QCOMPARE(page.LabelsPerPage(), 80);
        const auto text = [](int sheet, int n) {
            return QStringLiteral("Sheet %1 label %2\nFolder %3").arg(sheet).arg(n).arg(n * 7);
        };
        QList<QByteArray> saved;
        for (int sheet = 1; sheet <= 2; ++sheet) {
            for (int n = 1; n <= page.LabelsPerPage(); ++n)
                SetText(page.CellRtfText(n), text(sheet, n));
            saved << page.SaveToBytes();
        }
        for (int round = 0; round < 20; ++round) {
            TFDXPage other;
            other.SetReadsAhead(true);
            other.LoadFromBytes(saved[0]);
            QVERIFY(!other.CellRtfText(1 + round)->IsEmpty());
            other.LoadFromBytes(saved[1]);
            QCOMPARE(Text(other.CellRtfText(80 - round)), text(2, 80 - round));
            for (int n = 1; n <= other.LabelsPerPage(); ++n)
                QCOMPARE(Text(other.CellRtfText(n)), text(2, n));
            QCOMPARE(other.SaveToBytes(), saved[1]);
            TFDXPage closed;
            closed.SetReadsAhead(true);
            closed.LoadFromBytes(saved[round % 2]);
        }
    }

    // A page no one edited is saved as the bytes it was read from, however it is saved
    // and how often, and without reading its labels for it.
    void uneditedPageIsSavedAsItWasRead_data() {
        QTest::addColumn<QString>("how");
        for (const char* how : {"at once", "twice", "to another file", "after reading it all",
                                "read back and saved again"})
            QTest::newRow(how) << QString::fromLatin1(how);
    }
    void uneditedPageIsSavedAsItWasRead() {
        QFETCH(QString, how);
        const ForeignPage foreign;
        const QString path = PathOf("foreign.FDX");
        WriteAll(path, foreign.Bytes);
        TFDXPage page;
        page.LoadFromFile(path);
        QByteArray saved;
        if (how == "at once") {
            saved = page.SaveToBytes();
        } else if (how == "twice") {
            QCOMPARE(page.SaveToBytes(), foreign.Bytes);
            saved = page.SaveToBytes();
        } else if (how == "to another file") {
            const QString other = PathOf("foreign copy.FDX");
            page.SaveToFile(other);
            saved = ReadAll(other);
        } else if (how == "after reading it all") {
            for (int n = 1; n <= page.LabelsPerPage(); ++n)
                Text(page.CellRtfText(n));
            saved = page.SaveToBytes();
        } else {
            TFDXPage again;
            again.LoadFromBytes(page.SaveToBytes());
            saved = again.SaveToBytes();
        }
        QCOMPARE(saved, foreign.Bytes);
        if (how != "after reading it all")
            QVERIFY(!page.CellRtfText(ForeignPage::LongLabel)->FullyRead());
        QCOMPARE(ReadAll(path), foreign.Bytes);
    }

    // An edited label, and only it, is written anew by our writer; an edit taken back
    // with undo still counts, as does a copy of the same text.
    void onlyTheEditedLabelIsWrittenAnew_data() {
        QTest::addColumn<int>("cell");
        QTest::addColumn<QString>("edit");
        for (const char* edit :
             {"typing", "formatting", "undone", "undone and redone", "copied over", "cleared"})
            QTest::addRow("label 1, %s", edit) << 1 << QString::fromLatin1(edit);
        QTest::newRow("unknown words, typing") << 2 << QStringLiteral("typing");
        QTest::newRow("damaged, typing") << 4 << QStringLiteral("typing");
        QTest::newRow("no text, typing") << 5 << QStringLiteral("typing");
        QTest::newRow("empty, typing") << 6 << QStringLiteral("typing");
    }
    void onlyTheEditedLabelIsWrittenAnew() {
        QFETCH(int, cell);
        QFETCH(QString, edit);
        const ForeignPage foreign;
        TFDXPage page;
        page.LoadFromBytes(foreign.Bytes);
        TWPRtfStorage* label = page.CellRtfText(cell);
        const QString before = Text(label);
        QTextDocument* document = label->RtfText();
        QTextCursor cursor(document);
        cursor.movePosition(QTextCursor::End);
        if (edit == "typing" || edit.startsWith("undone")) {
            cursor.insertText(QStringLiteral("!"));
            if (edit.startsWith("undone")) {
                document->undo();
                QCOMPARE(Text(label), before);
            }
            if (edit == "undone and redone")
                document->redo();
        } else if (edit == "formatting") {
            cursor.select(QTextCursor::Document);
            QTextCharFormat italic;
            italic.setFontItalic(true);
            cursor.mergeCharFormat(italic);
        } else if (edit == "copied over") {
            TWPRtfStorage copy;
            copy.Assign(*label);
            label->Assign(copy);
            QCOMPARE(Text(label), before);
        } else {
            label->Clear();
        }
        QVERIFY(label->LoadedRtf().isNull());

        const QByteArray saved = page.SaveToBytes();
        QList<QByteArray> expected = foreign.Payloads;
        expected[cell - 1] =
            label->IsEmpty() ? QByteArray() : label->SaveRtf() + QByteArray(4, '\0');
        QCOMPARE(SavedPayloads(saved), expected);
        QVERIFY(expected[cell - 1] != foreign.Payloads[cell - 1]);
        QVERIFY(!page.CellRtfText(ForeignPage::LongLabel)->FullyRead());
        // Saved again: the same bytes.
        QCOMPARE(page.SaveToBytes(), saved);
    }

    void handMadeFileIsRead() {
        // Bytes our writer did not produce: other header integers, wide integer forms,
        // a mixed-case property path, RTF with and without the trailing zeros, and
        // extra bytes after the last cell.
        TLabelLayoutRecord layout = GridLayout("Not in any library", 1, 3);
        TValueWriter header;
        header.WriteListBegin();
        header.WriteBytes(QByteArray::fromHex("0407000000"
                                              "0300FF"));
        header.WriteListEnd();
        const QByteArray bytes =
            header.Bytes() + LayoutList(layout) +
            CellWithRtf(QByteArray("{\\rtf1\\ansi Hello}") + QByteArray(4, '\0')) + EmptyCell +
            CellWithRtf("{\\rtf1\\ansi {\\b bold} plain}", "rtftext.DATA") + "trailing junk";
        const QString path = PathOf("hand.FDX");
        WriteAll(path, bytes);
        TFDXPage panel;
        panel.LoadFromFile(path);
        QCOMPARE(panel.LayoutDescription(), QByteArray("Not in any library"));
        QCOMPARE(panel.LabelsPerPage(), 3);
        QCOMPARE(Text(panel.CellRtfText(1)), QStringLiteral("Hello"));
        QVERIFY(panel.CellRtfText(2)->IsEmpty());
        QCOMPARE(Text(panel.CellRtfText(3)), QStringLiteral("bold plain"));
    }

    void damagedFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        const TLabelLayoutRecord three = GridLayout("Three", 1, 3);
        const QByteArray good = Header + LayoutList(three);
        const QString read = QStringLiteral("Stream read error");
        const QString tag = QStringLiteral("Invalid property value");
        QTest::newRow("empty") << QByteArray() << read;
        QTest::newRow("ends after the first of three cells") << good + EmptyCell << read;
        QTest::newRow("ends inside a cell") << good + EmptyCell.left(9) << read;
        QTest::newRow("cell list marker wrong")
            << good + QByteArray(EmptyCell).replace(0, 1, "\x02") << tag;
        QTest::newRow("cell not closed")
            << good + EmptyCell + EmptyCell + EmptyCell.left(22) + "\x05" << tag;
        QTest::newRow("no signature")
            << good + QByteArray(EmptyCell).replace(1, 4, "TPF1") << "Invalid stream format";
        QTest::newRow("other property")
            << good + CellWithRtf("{\\rtf1 x}", "RtfText.Text") << "Property does not exist";
        QByteArray notBinary = CellWithRtf("{\\rtf1 x}");
        notBinary[33] = '\x06';
        QTest::newRow("property value not binary") << good + notBinary << tag;
        QByteArray hugeLength = CellWithRtf("{\\rtf1 x}");
        hugeLength.replace(34, 4, QByteArray::fromHex("FFFFFF7F"));
        QTest::newRow("binary length beyond the data") << good + hugeLength << read;
        QTest::newRow("layout list not closed")
            << Header + LayoutList(three).chopped(1) + "\x01" << tag;
        QTest::newRow("child component")
            << good + QByteArray(EmptyCell).replace(21, 1, "\x01") << tag;
        QTest::newRow("negative count") << Header + LayoutList(GridLayout("Neg", -1, 3)) << tag;
        QTest::newRow("two negative counts")
            << Header + LayoutList(GridLayout("Neg", -2, -3)) << tag;
        QTest::newRow("201 cells") << Header + LayoutList(GridLayout("Big", 3, 67)) << tag;
    }
    void damagedFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const QString path = PathOf("damaged.FDX");
        WriteAll(path, bytes);
        TFDXPage panel;
        AddTestLayouts(panel);
        panel.SetLayout("Address 30", false);
        for (int n = 1; n <= 30; ++n)
            SetText(panel.CellRtfText(n), "old page");
        QCOMPARE(ErrorOf([&] { panel.LoadFromFile(path); }), error);
        // What was read stays, every slot holding a cell, the cells the read did not
        // get to empty; nothing of the old page is left; nothing beyond 200.
        QVERIFY(panel.LabelsPerPage() <= TFDXPage::MaxCells);
        for (int n = 1; n <= panel.LabelsPerPage(); ++n) {
            QVERIFY(panel.CellRtfText(n) != nullptr);
            QVERIFY(panel.CellRtfText(n)->IsEmpty());
        }
        panel.SetLayout("Address 30", true); // brings the slots back
        for (int n = 1; n <= 30; ++n)
            QVERIFY2(panel.CellRtfText(n)->IsEmpty(), qPrintable(QString::number(n)));
    }

    // A layout no sheet can have is refused with the reason the layout tool gives,
    // rather than shown as a blank page.
    void unusableLayoutIsRefusedWithTheReason_data() {
        QTest::addColumn<TLabelLayoutRecord>("layout");
        QTest::addColumn<QString>("reason");
        QTest::newRow("201 labels")
            << GridLayout("Big", 3, 67)
            << "field NumberDown: 3 across by 67 down is 201 labels, at most 200";
        QTest::newRow("negative count")
            << GridLayout("Neg", -1, 3) << "field NumberAcross: must be within 0..200";
        TLabelLayoutRecord flat = GridLayout("Flat", 1, 3);
        flat.LabelHeight = -1000;
        QTest::newRow("negative label height") << flat << "field LabelHeight: must be above 0";
        TLabelLayoutRecord noSheet = GridLayout("No sheet", 1, 3);
        noSheet.PageWidth = 0;
        QTest::newRow("no sheet") << noSheet << "field PageWidth: must be above 0";
        TLabelLayoutRecord wideText = GridLayout("Wide text", 1, 3);
        wideText.FreeRight = 9000;
        QTest::newRow("text area wider than the label")
            << wideText << "field FreeRight: the free area is wider than the label";
        QTest::newRow("labels beyond the sheet")
            << GridLayout("Four across", 4, 3)
            << "field PageWidth: the label in column 4, row 1 ends at 11063, beyond the "
               "sheet's 8500";
        TLabelLayoutRecord above = GridLayout("Above", 1, 3);
        above.TopMargin = -1;
        QTest::newRow("labels above the sheet")
            << above << "field TopMargin: the label in column 1, row 1 starts above the sheet";
        // In 32 bits the label's right edge would wrap round to a negative number.
        TLabelLayoutRecord far = GridLayout("Far", 1, 3);
        far.LeftMargin = INT32_MAX - 1000;
        far.PageWidth = INT32_MAX;
        QTest::newRow("beyond 32 bits")
            << far
            << "field PageWidth: the label in column 1, row 1 ends at 2147485272, beyond "
               "the sheet's 2147483647";
    }
    void unusableLayoutIsRefusedWithTheReason() {
        QFETCH(TLabelLayoutRecord, layout);
        QFETCH(QString, reason);
        QByteArray bytes = Header + LayoutList(layout);
        for (int n = 0; n < 3; ++n)
            bytes += EmptyCell;
        TFDXPage page;
        QCOMPARE(ErrorAndReasonOf([&] { page.LoadFromBytes(bytes); }),
                 "Invalid property value (the layout's " + reason + ")");
        QCOMPARE(page.LabelsPerPage(), 0);
    }

    void missingFile() {
        TFDXPage panel;
        const QString path = PathOf("absent.FDX");
        QCOMPARE(ErrorOf([&] { panel.LoadFromFile(path); }),
                 QStringLiteral("Cannot open file ") + path);
    }

    void failedSavesKeepTheOldFile_data() {
        QTest::addColumn<bool>("fullDisk");
        QTest::newRow("read-only folder") << false;
        QTest::newRow("full disk") << true;
    }
    // And say why: "the folder is read-only", "the disk is full", not "Permission denied".
    void failedSavesKeepTheOldFile() {
        QFETCH(bool, fullDisk);
        TFDXPage panel;
        AddTestLayouts(panel);
        panel.SetLayout("Single", false);
        SetText(panel.CellRtfText(1), "old");
        const QByteArray old = panel.SaveToBytes();
        ScratchMount mount(fullDisk ? ScratchMount::Tiny : ScratchMount::ReadOnly,
                           {{QStringLiteral("page.FDX"), old}}, 16);
        if (!mount.usable())
            QSKIP("needs root to mount a small file system");
        if (fullDisk)
            mount.fill();
        panel.SetLayout("Address 30", false);
        for (int n = 1; n <= 30; ++n)
            SetText(panel.CellRtfText(n), QString(400, QLatin1Char('x')));
        const QString path = mount.file(QStringLiteral("page.FDX"));
        const QString error = ErrorAndReasonOf([&] { panel.SaveToFile(path); });
        QCOMPARE(error, fullDisk ? QStringLiteral("Stream write error (the disk is full)")
                                 : QStringLiteral("Cannot create file ") + path +
                                       QStringLiteral(" (the folder is read-only)"));
        if (!fullDisk) {
            const QString other = mount.file(QStringLiteral("new.FDX"));
            QCOMPARE(ErrorAndReasonOf([&] { panel.SaveToFile(other); }),
                     QStringLiteral("Cannot create file ") + other +
                         QStringLiteral(" (the folder is read-only)"));
        }
        QCOMPARE(ReadAll(path), old);
        QStringList entries = mount.entries();
        entries.removeAll(QStringLiteral(".filler"));
        QCOMPARE(entries, QStringList{QStringLiteral("page.FDX")});
        QCOMPARE(panel.LabelsPerPage(), 30); // the page itself is unchanged
    }

    void aReadOnlyFileIsRefusedAsSuch() {
        const QString path = PathOf("readonly.FDX");
        WriteAll(path, QByteArray(100, 'r'));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
        TFDXPage panel;
        AddTestLayouts(panel);
        panel.SetLayout("Ten", false);
        QCOMPARE(ErrorAndReasonOf([&] { panel.SaveToFile(path); }),
                 QStringLiteral("Cannot create file ") + path +
                     QStringLiteral(" (the file is read-only)"));
        QCOMPARE(ReadAll(path), QByteArray(100, 'r'));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }

    // A name that is not UTF-8 is written and read as the bytes it is, and messages
    // show it readably.
    void namesThatAreNotUtf8() {
        const QByteArray path = QFile::encodeName(Dir.path()) + "/caf\xe9.FDX";
        // QDir cannot remove it: it decodes the name as UTF-8, to another name.
        const auto removeIt = qScopeGuard([&] { ::unlink(path.constData()); });
        TFDXPage panel;
        AddTestLayouts(panel);
        panel.SetLayout("Ten", false);
        SetText(panel.CellRtfText(2), "Latin-1");
        panel.SaveToNativeFile(path);
        QVERIFY(::access(path.constData(), F_OK) == 0);
        TFDXPage read;
        read.LoadFromNativeFile(path);
        QCOMPARE(read.LabelsPerPage(), 10);
        QCOMPARE(read.CellRtfText(2)->RtfText()->toPlainText(), QStringLiteral("Latin-1"));
        // What Qt makes of the name is another file.
        QVERIFY(!QFile::exists(QFile::decodeName(path)));

        const QByteArray absent = QFile::encodeName(Dir.path()) + "/absent\xe9.FDX";
        QCOMPARE(ErrorOf([&] { read.LoadFromNativeFile(absent); }),
                 QStringLiteral("Cannot open file ") + Dir.path() +
                     QStringLiteral("/absent\\xE9.FDX"));
        const QByteArray nowhere = QFile::encodeName(Dir.path()) + "/none\xe9/p.FDX";
        QCOMPARE(ErrorAndReasonOf([&] { panel.SaveToNativeFile(nowhere); }),
                 QStringLiteral("Cannot create file ") + Dir.path() +
                     QStringLiteral("/none\\xE9/p.FDX (the folder does not exist)"));
    }

    void saveReplacesAnExistingFile() {
        const QString path = PathOf("replace.FDX");
        WriteAll(path, QByteArray(5000, 'z'));
        TFDXPage panel;
        AddTestLayouts(panel);
        panel.SetLayout("Ten", false);
        panel.SaveToFile(path);
        QCOMPARE(ReadAll(path), panel.SaveToBytes());
        QCOMPARE(QDir(Dir.path())
                     .entryList({"replace.FDX*", ".replace.FDX*"}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("replace.FDX")});
    }
};

TABWRIGHT_TEST(TestPageFile);
#include "tst_pagefile.moc"
