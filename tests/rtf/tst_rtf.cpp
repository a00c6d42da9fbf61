#include "FormatFixtures.h"
#include "LabelRuns.h"
#include "ReadInParts.h"
#include "fonts/SymbolFontCache.h"
#include "fonts/SymbolFonts.h"
#include "labeltext/LabelDocument.h"
#include "labeltext/WPRenderer.h"
#include "labeltext/WPRtfStorage.h"
#include "labeltext/WPTextLines.h"
#include "rtf/LabelField.h"
#include "rtf/RtfCodePages.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>

namespace {

const QString CorpusDir = QStringLiteral(TABWRIGHT_SHARED_DIR "/corpus/rtf");
const QString WineFonts = QStringLiteral("/usr/share/wine/fonts");

// The text of a document, paragraphs joined by '\n'; line breaks stay U+2028.
QString Text(const QTextDocument* document) {
    QStringList blocks;
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next())
        blocks << b.text();
    return blocks.join(u'\n');
}

// The character format of the character at text offset pos (offsets count paragraph
// ends); at a paragraph end, the paragraph's own character format.
QTextCharFormat FormatAt(const QTextDocument* document, int pos) {
    const QTextBlock block = document->findBlock(pos);
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().contains(pos))
            return it.fragment().charFormat();
    return block.charFormat();
}

// A document's paragraphs as their formats and runs of equal format, however its
// text was split into fragments on the way in.
struct Paragraph {
    QTextBlockFormat format;
    QTextCharFormat mark;
    QList<std::pair<QString, QTextCharFormat>> runs;
    bool operator==(const Paragraph&) const = default;
};
QList<Paragraph> Paragraphs(const QTextDocument* document) {
    QList<Paragraph> paragraphs;
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        Paragraph p{b.blockFormat(), b.charFormat(), {}};
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!p.runs.isEmpty() && p.runs.last().second == f.charFormat())
                p.runs.last().first += f.text();
            else
                p.runs.append({f.text(), f.charFormat()});
        }
        paragraphs.append(p);
    }
    return paragraphs;
}

QTextBlockFormat BlockAt(const QTextDocument* document, int pos) {
    return document->findBlock(pos).blockFormat();
}

QString Family(const QTextCharFormat& f) {
    const QStringList families = f.fontFamilies().toStringList();
    return families.isEmpty() ? QString() : families.first();
}

QString AlignName(Qt::Alignment a) {
    a &= Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
        return QStringLiteral("c");
    if (a & Qt::AlignJustify)
        return QStringLiteral("j");
    if (a & Qt::AlignRight)
        return QStringLiteral("r");
    return QStringLiteral("l");
}

// The value of one named attribute at pos, as text, for the tables below.
QString Attribute(const QTextDocument* document, int pos, const QString& key) {
    const QTextCharFormat f = FormatAt(document, pos);
    const QTextBlockFormat b = BlockAt(document, pos);
    if (key == u"font")
        return Family(f);
    if (key == u"size")
        return QString::number(f.fontPointSize());
    if (key == u"bold")
        return QString::number(f.fontWeight() >= QFont::DemiBold);
    if (key == u"italic")
        return QString::number(f.fontItalic());
    if (key == u"ul")
        return QString::number(f.fontUnderline());
    if (key == u"strike")
        return QString::number(f.fontStrikeOut());
    if (key == u"color")
        return f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().name()
                                                           : QStringLiteral("none");
    if (key == u"symbol")
        return QString::number(f.property(SymbolFonts::SymbolCharsetProperty).toBool());
    if (key == u"valign")
        return QString::number(int(f.verticalAlignment()));
    if (key == u"align")
        return AlignName(b.alignment());
    if (key == u"li")
        return QString::number(b.leftMargin());
    if (key == u"ri")
        return QString::number(b.rightMargin());
    if (key == u"fi")
        return QString::number(b.textIndent());
    if (key == u"bg")
        return f.hasProperty(QTextFormat::BackgroundBrush) ? f.background().color().name()
                                                           : QStringLiteral("none");
    if (key == u"shading") {
        const QColor shading = f.property(LabelDocument::ShadingProperty).value<QColor>();
        return shading.isValid() ? shading.name() : QStringLiteral("none");
    }
    if (key == u"caps")
        return QString::number(int(f.fontCapitalization()));
    if (key == u"sb")
        return QString::number(b.topMargin());
    if (key == u"sa")
        return QString::number(b.bottomMargin());
    if (key == u"lh") {
        switch (b.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            return QStringLiteral("proportional ") + QString::number(b.lineHeight());
        case QTextBlockFormat::FixedHeight:
            return QStringLiteral("fixed ") + QString::number(b.lineHeight());
        case QTextBlockFormat::MinimumHeight:
            return QStringLiteral("minimum ") + QString::number(b.lineHeight());
        default:
            return QStringLiteral("single");
        }
    }
    if (key == u"tabs") {
        // Kind, position in twips and leader of each stop.
        const QString leaders = b.stringProperty(LabelDocument::TabLeadersProperty);
        QStringList stops;
        const QList<QTextOption::Tab> tabs = b.tabPositions();
        for (qsizetype i = 0; i < tabs.size(); ++i) {
            const char* kind = tabs[i].type == QTextOption::RightTab       ? "r"
                               : tabs[i].type == QTextOption::CenterTab    ? "c"
                               : tabs[i].type == QTextOption::DelimiterTab ? "d"
                                                                           : "l";
            stops << QLatin1StringView(kind) + QString::number(tabs[i].position) +
                         (i < leaders.size() ? leaders.mid(i, 1).trimmed() : QString());
        }
        return stops.join(u' ');
    }
    if (key == u"field")
        return f.objectType() == LabelDocument::FieldObjectType
                   ? f.stringProperty(LabelDocument::FieldInstructionProperty)
                   : QStringLiteral("none");
    return QStringLiteral("?unknown key ") + key;
}

// Checks "pos:key=value;..." against a document.
void CheckAttributes(const QTextDocument* document, const QString& expected) {
    for (const QString& item : expected.split(u';', Qt::SkipEmptyParts)) {
        const int colon = item.indexOf(u':');
        const int equals = item.indexOf(u'=');
        QVERIFY2(colon > 0 && equals > colon, qPrintable(item));
        const int pos = item.left(colon).toInt();
        const QString key = item.mid(colon + 1, equals - colon - 1);
        const QString value = item.mid(equals + 1);
        QVERIFY2(pos < document->characterCount(), qPrintable(item));
        const QString actual = Attribute(document, pos, key);
        QVERIFY2(actual == value, qPrintable(QStringLiteral("%1: got %2").arg(item, actual)));
    }
}

// count pieces of RTF, each with %i replaced by its number.
QByteArray Repeated(int count, const char* piece) {
    QByteArray rtf;
    for (int i = 0; i < count; ++i)
        rtf += QByteArray(piece).replace("%i", QByteArray::number(i));
    return rtf;
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

} // namespace

class TestRtf : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    // Storage
    void newStorageIsEmpty();
    void fontLookupsOncePerName();
    void assignIsDeep();
    void assignFromStorageAndSelf();
    void assignCopiesOnlyWhatChanged_data();
    void assignCopiesOnlyWhatChanged();
    void isEmptyWithFormattingOnly();
    void clearRemovesTextAndFormatting();
    void saveAndLoadRoundTrip();
    void replacingKeepsTheViewWidth();
    void loadRejectsNothing_data();
    void loadRejectsNothing();

    // Reader
    void reader_data();
    void reader();
    void readerKeepsTextAfterCursor();
    void symbolFontCharacterDrawsFromThatFont();
    void codePagesAreAvailable_data();
    void codePagesAreAvailable();

    // Writer
    void writerHeader();
    void writerEscapesAndEncodes_data();
    void writerEscapesAndEncodes();
    void writerSymbolFont();
    void writerGroupsEachRun_data();
    void writerGroupsEachRun();
    void roundTrip_data();
    void roundTrip();
    void formatsReadAndKept_data();
    void formatsReadAndKept();
    void formatNumbersAreClamped();

    // Symbol fonts
    void symbolCharacterMap_data();
    void symbolCharacterMap();
    void symbolFontFamilies();

    // Hostile input
    void deepNesting();
    void hugeBinCount();
    void hugeControlWord();
    void manyGroupsOfFormatting();

    // Real documents
    void corpusLoadsWithinBounds();
    void corpusSample_data();
    void corpusSample();
    void readingInPartsGivesTheSameDocument_data();
    void readingInPartsGivesTheSameDocument();
    void storageReadsOnlyWhatIsAskedFor();
    void storageReadsFromItsPlaceInASharedBuffer();
    void hugeParagraphIsReadAsDeepAsShown();
    void tablesAfterTextDoNotReachBack();

    // Merge fields
    void fieldsRead_data();
    void fieldsRead();
    void fieldsWrittenAsWordWritesThem();
    void fieldsRoundTripInTheirFormat();
    void fieldsReadInParts();

private:
    bool wineFonts_ = false;
};

void TestRtf::initTestCase() {
    int loaded = 0;
    for (const char* name : {"wingding.ttf", "webdings.ttf", "marlett.ttf", "symbol.ttf"})
        loaded +=
            QFontDatabase::addApplicationFont(WineFonts + u'/' + QLatin1StringView(name)) >= 0;
    wineFonts_ = loaded == 4;
}

// ---- Storage

void TestRtf::newStorageIsEmpty() {
    TWPRtfStorage storage;
    QVERIFY(storage.RtfText());
    QVERIFY(storage.IsEmpty());
    QCOMPARE(storage.RtfText()->defaultFont().family(), QStringLiteral("Arial"));
    QCOMPARE(storage.RtfText()->documentMargin(), 0.0);
    QVERIFY(storage.RtfText()->useDesignMetrics());
}

void TestRtf::assignIsDeep() {
    TWPRtfStorage source;
    QTextCursor cursor(source.RtfText());
    QTextBlockFormat block;
    block.setAlignment(Qt::AlignHCenter);
    block.setLeftMargin(720);
    cursor.setBlockFormat(block);
    QTextCharFormat red;
    red.setForeground(QColor(255, 0, 0));
    red.setFontFamilies(QStringList{QStringLiteral("Courier New")});
    red.setFontPointSize(14);
    red.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("Red"), red);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    cursor.insertBlock(right);
    cursor.insertText(QStringLiteral("second"), QTextCharFormat());

    TWPRtfStorage copy;
    copy.Assign(source.RtfText());
    QCOMPARE(Text(copy.RtfText()), QStringLiteral("Red\nsecond"));
    CheckAttributes(copy.RtfText(),
                    QStringLiteral("0:align=c;0:li=720;0:color=#ff0000;0:font=Courier "
                                   "New;0:size=14;0:bold=1;4:align=r;4:bold=0"));

    // Changing the source afterwards leaves the copy alone.
    QTextCursor change(source.RtfText());
    change.select(QTextCursor::Document);
    QTextCharFormat blue;
    blue.setForeground(QColor(0, 0, 255));
    change.mergeCharFormat(blue);
    change.movePosition(QTextCursor::Start);
    change.insertText(QStringLiteral("X"));
    change.setBlockFormat(right);
    QCOMPARE(Text(copy.RtfText()), QStringLiteral("Red\nsecond"));
    CheckAttributes(copy.RtfText(), QStringLiteral("0:color=#ff0000;0:align=c"));

    // Replacing: the old content goes.
    TWPRtfStorage other;
    QTextCursor(other.RtfText()).insertText(QStringLiteral("other"));
    copy.Assign(other);
    QCOMPARE(Text(copy.RtfText()), QStringLiteral("other"));
    CheckAttributes(copy.RtfText(), QStringLiteral("0:align=l;0:color=none;0:li=0"));
}

// A copy brought up to date with the changes of its source is the same as the source,
// and keeps its paragraphs that no change touched.
void TestRtf::assignCopiesOnlyWhatChanged_data() {
    QTest::addColumn<int>("edit");
    QTest::addColumn<bool>("lastKept");
    QTest::newRow("a letter") << 0 << true;
    QTest::newRow("a paragraph split") << 1 << true;
    QTest::newRow("paragraphs joined") << 2 << true;
    QTest::newRow("three paragraphs cut") << 3 << true;
    QTest::newRow("paragraphs pasted") << 4 << true;
    QTest::newRow("an alignment") << 5 << true;
    QTest::newRow("bold across paragraphs") << 6 << true;
    QTest::newRow("typed at the end") << 7 << false;
    QTest::newRow("two edits apart") << 8 << true;
    QTest::newRow("all deleted") << 9 << false;
    QTest::newRow("a paragraph at the start") << 10 << true;
    QTest::newRow("the copy changed too") << 11 << false;
}

void TestRtf::assignCopiesOnlyWhatChanged() {
    QFETCH(int, edit);
    QFETCH(bool, lastKept);
    TWPRtfStorage source;
    source.LoadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}{\\f1 Liberation Serif;}}"
                   "{\\colortbl;\\red255\\green0\\blue0;}\\pard\\qc\\b Title\\b0\\par"
                   "\\pard\\li720 one {\\cf1 red} two\\par\\pard\\qr\\f1 three\\par"
                   "\\pard four five\\par\\pard\\sb120 six\\par}");
    QTextDocument* text = source.RtfText();
    TWPRtfStorage copy;
    copy.Assign(text);
    QTextCursor last(copy.RtfText());
    last.setPosition(copy.RtfText()->lastBlock().position());
    const int fromEnd = copy.RtfText()->characterCount() - last.position();

    TChangedRange changed;
    QObject::connect(
        text, &QTextDocument::contentsChange, text,
        [&changed](int from, int removed, int added) { changed.Add(from, removed, added); });
    QTextCursor cursor(text);
    const auto at = [&](int block, int offset,
                        QTextCursor::MoveMode mode = QTextCursor::MoveAnchor) {
        cursor.setPosition(text->findBlockByNumber(block).position() + offset, mode);
    };
    const auto to = [&](int block, int offset) { at(block, offset, QTextCursor::KeepAnchor); };
    switch (edit) {
    case 0:
        at(1, 2);
        cursor.insertText(QStringLiteral("x"));
        break;
    case 1:
        at(1, 5);
        cursor.insertBlock();
        break;
    case 2:
        at(2, 0);
        cursor.deletePreviousChar();
        break;
    case 3:
        at(0, 2);
        to(3, 3);
        cursor.removeSelectedText();
        break;
    case 4: {
        QTextCursor from(text);
        from.setPosition(text->findBlockByNumber(0).position() + 1);
        from.setPosition(text->findBlockByNumber(2).position() + 3, QTextCursor::KeepAnchor);
        const QTextDocumentFragment pasted = from.selection();
        at(3, 4);
        cursor.insertFragment(pasted);
        break;
    }
    case 5: {
        at(1, 1);
        QTextBlockFormat right;
        right.setAlignment(Qt::AlignRight);
        cursor.mergeBlockFormat(right);
        break;
    }
    case 6: {
        at(1, 3);
        to(3, 2);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        cursor.mergeCharFormat(bold);
        break;
    }
    case 7:
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral(" end"));
        break;
    case 8:
        at(0, 1);
        cursor.insertText(QStringLiteral("ab"));
        at(3, 1);
        to(3, 4);
        cursor.removeSelectedText();
        break;
    case 9:
        cursor.select(QTextCursor::Document);
        cursor.removeSelectedText();
        break;
    case 10:
        cursor.insertBlock();
        break;
    case 11:
        at(1, 2);
        cursor.insertText(QStringLiteral("x"));
        QTextCursor(copy.RtfText()).insertText(QStringLiteral("y"));
        break;
    }
    QVERIFY(!changed.IsEmpty());
    copy.Assign(text, changed);
    QCOMPARE(Text(copy.RtfText()), Text(text));
    QCOMPARE(copy.SaveRtf(), source.SaveRtf());
    if (lastKept)
        QCOMPARE(copy.RtfText()->characterCount() - last.position(), fromEnd);
}

void TestRtf::assignFromStorageAndSelf() {
    TWPRtfStorage a;
    QTextCursor(a.RtfText()).insertText(QStringLiteral("keep"));
    a.Assign(a);
    QCOMPARE(Text(a.RtfText()), QStringLiteral("keep"));
    a.Assign(static_cast<const QTextDocument*>(nullptr));
    QVERIFY(a.IsEmpty());

    // A document with other defaults keeps its look when copied.
    QTextDocument plain;
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPointSizeF(17);
    plain.setDefaultFont(font);
    QTextCursor(&plain).insertText(QStringLiteral("plain"));
    a.Assign(&plain);
    CheckAttributes(a.RtfText(), QStringLiteral("0:font=DejaVu Serif;0:size=17"));
    QCOMPARE(a.RtfText()->defaultFont().family(), QStringLiteral("Arial"));
}

void TestRtf::isEmptyWithFormattingOnly() {
    TWPRtfStorage storage;
    QTextCursor cursor(storage.RtfText());
    QTextCharFormat big;
    big.setFontPointSize(40);
    big.setFontWeight(QFont::Bold);
    cursor.setBlockCharFormat(big);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.setBlockFormat(centred);
    QVERIFY(storage.IsEmpty());

    storage.LoadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\qc\\b\\fs40\\par}");
    QVERIFY(storage.IsEmpty());
    CheckAttributes(storage.RtfText(), QStringLiteral("0:align=c"));

    storage.LoadRtf("{\\rtf1 \\par\\par}");
    QVERIFY(!storage.IsEmpty()); // two paragraphs
    storage.LoadRtf("{\\rtf1 x}");
    QVERIFY(!storage.IsEmpty());
    storage.LoadRtf("{\\rtf1 \\tab}");
    QVERIFY(!storage.IsEmpty());
}

void TestRtf::clearRemovesTextAndFormatting() {
    TWPRtfStorage storage;
    storage.LoadRtf("{\\rtf1{\\fonttbl{\\f0 Courier New;}}\\qr\\li300\\b\\fs50 Text\\par More}");
    QVERIFY(!storage.IsEmpty());
    storage.Clear();
    QVERIFY(storage.IsEmpty());
    QCOMPARE(storage.RtfText()->blockCount(), 1);
    CheckAttributes(storage.RtfText(), QStringLiteral("0:align=l;0:li=0;0:bold=0"));
    QVERIFY(!storage.RtfText()->begin().charFormat().hasProperty(QTextFormat::FontPointSize));
    QCOMPARE(storage.RtfText()->defaultFont(), LabelDocument::DefaultFont());
    QVERIFY(!storage.RtfText()->isUndoAvailable());
}

void TestRtf::saveAndLoadRoundTrip() {
    TWPRtfStorage storage;
    storage.LoadRtf(
        "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl;\\red0\\green128\\blue0;}"
        "\\qc\\f1\\fs28\\cf1 Green\\par\\pard\\b Bold}");
    const QByteArray rtf = storage.SaveRtf();
    QVERIFY(rtf.startsWith("{\\rtf1"));
    QVERIFY(rtf.endsWith('}'));
    QVERIFY(!rtf.contains('\0'));

    TWPRtfStorage again;
    again.LoadRtf(rtf + QByteArray(4, '\0')); // as a page file stores it
    QCOMPARE(Text(again.RtfText()), QStringLiteral("Green\nBold"));
    CheckAttributes(again.RtfText(),
                    QStringLiteral("0:align=c;0:font=Courier New;0:size=14;0:color=#008000;"
                                   "6:align=l;6:bold=1;6:color=#008000"));
}

void TestRtf::replacingKeepsTheViewWidth() {
    const QByteArray rtf = "{\\rtf1 one two three four five six seven eight nine ten}";
    // No view has given a width: nothing is laid out.
    TWPRtfStorage storage;
    storage.LoadRtf(rtf);
    QVERIFY(storage.RtfText()->pageSize().isNull());
    QCOMPARE(storage.RtfText()->begin().layout()->lineCount(), 0);

    // A view's width stays, and the new content is laid out at it (twips) when its
    // lines are asked for.
    storage.RtfText()->setTextWidth(1440);
    storage.LoadRtf(rtf);
    QCOMPARE(storage.RtfText()->textWidth(), 1440.0);
    TWPTextLines lines(storage.RtfText());
    QVERIFY(lines.LineCount() > 1);
    storage.Clear();
    QCOMPARE(storage.RtfText()->textWidth(), 1440.0);
    TWPRtfStorage source;
    source.LoadRtf(rtf);
    storage.Assign(source);
    QCOMPARE(storage.RtfText()->textWidth(), 1440.0);
    QVERIFY(lines.LineCount() > 1);
}

void TestRtf::loadRejectsNothing_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("zero bytes only") << QByteArray(4, '\0') << QString();
    QTest::newRow("not rtf") << QByteArray("plain words") << QString();
    QTest::newRow("cut short") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Ari") << QString();
    QTest::newRow("cut in a word") << QByteArray("{\\rtf1 abc\\fs2") << QStringLiteral("abc");
    QTest::newRow("cut after backslash") << QByteArray("{\\rtf1 abc\\") << QStringLiteral("abc");
    QTest::newRow("cut in hex") << QByteArray("{\\rtf1 abc\\'e") << QStringLiteral("abc");
    QTest::newRow("missing braces")
        << QByteArray("{\\rtf1 one{\\b two") << QStringLiteral("onetwo");
    QTest::newRow("extra closing braces") << QByteArray("{\\rtf1 one}}}}") << QStringLiteral("one");
    QTest::newRow("zero bytes inside")
        << QByteArray("{\\rtf1 o\0n\0e}", 13) << QStringLiteral("one");
}

void TestRtf::loadRejectsNothing() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    TWPRtfStorage storage;
    QTextCursor(storage.RtfText()).insertText(QStringLiteral("old"));
    storage.LoadRtf(rtf);
    QCOMPARE(Text(storage.RtfText()), text);
}

// ---- Reader

void TestRtf::reader_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("attributes");

    const QByteArray fonts =
        "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\froman\\fcharset0 Times New "
        "Roman;}{\\f2\\fnil\\fcharset2 Wingdings;}{\\f3\\fcharset238 Tahoma;}"
        "{\\f4\\fcharset204 Cyr;}{\\f5\\fcharset128 MS Mincho;}}";
    const QByteArray colors = "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";
    auto doc = [&](const char* body) {
        return "{\\rtf1\\ansi\\ansicpg1252\\deff0" + fonts + colors + body + "}";
    };

    QTest::newRow("plain text") << doc("Hello world") << "Hello world"
                                << "0:font=Arial;0:size=12";
    QTest::newRow("bold italic underline strike")
        << doc("a\\b b\\b0 c\\i i\\i0\\ul u\\ulnone\\strike s\\strike0 n") << "abciusn"
        << "0:bold=0;1:bold=1;2:bold=0;3:italic=1;4:italic=0;4:ul=1;5:strike=1;5:ul=0;6:strike=0";
    QTest::newRow("ul0 and other underlines") << doc("\\uldb a\\ul0 b\\ulwave c") << "abc"
                                              << "0:ul=1;1:ul=0;2:ul=1";
    QTest::newRow("plain resets") << doc("\\b\\i\\f1\\fs40\\cf1 x\\plain y") << "xy"
                                  << "0:bold=1;0:font=Times New Roman;0:size=20;0:color=#ff0000;"
                                     "1:bold=0;1:italic=0;1:font=Arial;1:size=12;1:color=none";
    QTest::newRow("groups restore") << doc("{\\b{\\i a}b}c") << "abc"
                                    << "0:italic=1;0:bold=1;1:italic=0;1:bold=1;2:bold=0";
    QTest::newRow("font size") << doc("\\fs17 a\\fs0 b") << "ab"
                               << "0:size=8.5;1:size=12";
    QTest::newRow("colours") << doc("\\cf2 blue\\cf0 auto\\cf9 none") << "blueautonone"
                             << "0:color=#0000ff;4:color=none;8:color=none";
    QTest::newRow("super and sub") << doc("x\\super 2\\nosupersub y\\sub 3") << "x2y3"
                                   << "1:valign=1;2:valign=0;3:valign=2";
    QTest::newRow("up and dn shift as super and sub")
        << doc("x\\up6 2\\up0 y\\dn4 3\\dn0 z{\\up 4}{\\dn-2 5}") << "x2y3z45"
        << "0:valign=0;1:valign=1;2:valign=0;3:valign=2;4:valign=0;5:valign=1;6:valign=1";
    QTest::newRow("hidden text") << doc("see{\\v hidden} this") << "see this"
                                 << "";
    QTest::newRow("alignment") << doc("\\qc c\\par\\qr r\\par\\qj j\\par\\ql l\\par\\pard p")
                               << "c\nr\nj\nl\np"
                               << "0:align=c;2:align=r;4:align=j;6:align=l;8:align=l";
    QTest::newRow("indents in twips") << doc("\\li720\\ri360\\fi-180 a\\par\\pard b") << "a\nb"
                                      << "0:li=720;0:ri=360;0:fi=-180;2:li=0;2:ri=0;2:fi=0";
    QTest::newRow("paragraph props at the mark")
        << doc("\\qc first\\qr\\par second") << "first\nsecond"
        << "0:align=r;6:align=r";
    QTest::newRow("last paragraph without mark") << doc("{\\qc centred}") << "centred"
                                                 << "0:align=c";
    QTest::newRow("final par ends the paragraph") << doc("one\\par two\\par") << "one\ntwo"
                                                  << "";
    QTest::newRow("paragraph formats and marks")
        << doc("\\qc a\\par b\\par\\pard c\\par{\\fs40\\par}d\\par\\qr{\\b e}\\par")
        << "a\nb\nc\n\nd\ne"
        << "0:align=c;2:align=c;3:align=c;4:align=l;6:size=20;6:align=l;7:align=l;7:size=12;"
           "9:align=r;9:bold=1";
    QTest::newRow("empty paragraphs") << doc("\\par\\par x\\par\\par") << "\n\nx\n"
                                      << "";
    QTest::newRow("line and tab") << doc("a\\line b\\tab c") << "a\u2028b\tc"
                                  << "";
    QTest::newRow("backslash newline is par") << doc("a\\\nb") << "a\nb"
                                              << "";
    QTest::newRow("file line ends are not text") << doc("a\r\nb\nc\r") << "abc"
                                                 << "";
    QTest::newRow("escaped braces and backslash") << doc("\\{x\\}\\\\") << "{x}\\"
                                                  << "";
    QTest::newRow("special symbols")
        << doc("a\\~b\\-c\\_d\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote")
        << "a\u00A0b\u00ADc\u2011d\u2014\u2013\u2022\u2018\u2019\u201C\u201D"
        << "";
    QTest::newRow("space after word is delimiter") << doc("\\b  two") << " two"
                                                   << "";
    QTest::newRow("parameter ends at non-digit") << doc("\\fs30x") << "x"
                                                 << "0:size=15";
    QTest::newRow("unknown words ignored") << doc("\\foo12 a\\bar-3 b\\zzz c") << "abc"
                                           << "";
    QTest::newRow("unknown destination keeps text") << doc("{\\mydest kept}") << "kept"
                                                    << "";
    QTest::newRow("ignorable destination skipped")
        << doc("a{\\*\\mydest {nested \\b text} gone}b") << "ab"
        << "1:bold=0";
    QTest::newRow("ignorable destination after a line end")
        << doc("a{\r\n\\*\\mydest gone}b") << "ab"
        << "";
    QTest::newRow("star after a word keeps the group")
        << doc("{\\b\\*\\cs7 bold} plain") << "bold plain"
        << "0:bold=1;4:bold=0";
    QTest::newRow("star after text keeps the group")
        << doc("{text\\*\\mydest more}{\\i\\*\\x y}") << "textmorey"
        << "8:italic=1";
    QTest::newRow("star after text before a known word")
        << doc("{\\f1 a\\*\\b b}c") << "abc"
        << "0:font=Times New Roman;1:bold=1;2:bold=0;2:font=Arial";
    QTest::newRow("nonesttables skipped") << doc("a{\\nonesttables x\\tab y\\par}b") << "ab"
                                          << "";
    QTest::newRow("skipped destinations")
        << doc("{\\info{\\title T}}{\\stylesheet{\\s0 Normal;}}{\\header H}{\\footer F}"
               "{\\footnote N}{\\pict\\pngblip 89504e47}{\\*\\generator G;}x")
        << "x"
        << "";
    QTest::newRow("field shows its result")
        << doc("{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}} after")
        << "link after"
        << "";
    QTest::newRow("nested fields")
        << doc("{\\field{\\*\\fldinst A}{\\fldrslt x{\\field{\\*\\fldinst "
               "B}{\\fldrslt y}}z}}")
        << "xyz"
        << "";
    QTest::newRow("field result with par")
        << doc("{\\field{\\*\\fldinst A}{\\fldrslt one\\par two}}") << "one\ntwo"
        << "";
    QTest::newRow("table cells and rows")
        << doc("\\trowd\\cellx1000\\cellx2000\\pard\\intbl A\\cell B\\cell\\row"
               "\\trowd\\cellx1000\\cellx2000\\pard\\intbl C\\cell D\\cell\\row after")
        << "A\tB\nC\tD\nafter"
        << "";
    QTest::newRow("unicode with fallback") << doc("\\u228?\\u-3913?x") << "\u00E4\uF0B7x"
                                           << "";
    QTest::newRow("uc2 skips two") << doc("\\uc2\\u233 ab c") << "\u00E9 c"
                                   << "";
    QTest::newRow("uc0 skips none") << doc("\\uc0\\u233 x") << "\u00E9x"
                                    << "";
    QTest::newRow("fallback hex counts one") << doc("\\u233\\'e9x") << "\u00E9x"
                                             << "";
    QTest::newRow("fallback control word counts one") << doc("\\u233\\par x") << "\u00E9x"
                                                      << "";
    QTest::newRow("uc restored by group") << doc("{\\uc2\\u228\\'e8a}\\u233?b") << "\u00E4\u00E9b"
                                          << "";
    QTest::newRow("brace ends fallback") << doc("{\\uc3\\u228 a}bc") << "\u00E4bc"
                                         << "";
    QTest::newRow("surrogate pair") << doc("\\u-10179?\\u-8704?") << "\U0001F600"
                                    << "";
    QTest::newRow("unpaired high surrogate") << doc("\\u-10179?x") << "\uFFFDx"
                                             << "";
    QTest::newRow("unpaired low surrogate") << doc("x\\u-8704?") << "x\uFFFD"
                                            << "";
    QTest::newRow("hex in ansicpg")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1250 \\'9e\\'e8}") << "\u017E\u010D"
        << "";
    QTest::newRow("hex in font charset")
        << doc("\\f3\\'9e\\f4\\'e0\\f0\\'e0") << "\u017E\u0430\u00E0"
        << "";
    QTest::newRow("double-byte pairs") << doc("\\f5\\'82\\'a0\\'83A x") << "\u3042\u30A2 x"
                                       << "";
    QTest::newRow("mac") << QByteArray("{\\rtf1\\mac \\'8a}") << "\u00E4"
                         << "";
    // Mac CJK character sets: 78 Japanese, 79 Korean, 80 Chinese Simplified, 81
    // Chinese Traditional.
    const QByteArray macFonts =
        "{\\rtf1\\mac\\deff0{\\fonttbl{\\f0 Geneva;}{\\f1\\fcharset78 Osaka;}{\\f2\\fcharset79 "
        "Seoul;}{\\f3\\fcharset80 STSong;}{\\f4\\fcharset81 LiSung;}}";
    QTest::newRow("mac japanese") << macFonts + "\\f1\\'82\\'a0\\'83A\\'b1\\'fd\\'80 x}"
                                  << "\u3042\u30A2\uFF71\u00A9\\ x"
                                  << "0:font=Osaka";
    QTest::newRow("mac korean") << macFonts + "\\f2\\'b0\\'a1\\'c7\\'d1 x}"
                                << "\uAC00\uD55C x"
                                << "0:font=Seoul";
    QTest::newRow("mac chinese simplified") << macFonts + "\\f3\\'c4\\'e3\\'ba\\'c3\\'80\\'ff x}"
                                            << "\u4F60\u597D\u00FC\u2026 x"
                                            << "0:font=STSong";
    QTest::newRow("mac chinese traditional")
        << macFonts + "\\f4\\'a4\\'40\\'a4\\'a4\\'fe x\\f0\\'8a}"
        << "\u4E00\u4E2D\u2122 x\u00E4"
        << "0:font=LiSung;5:font=Geneva";
    QTest::newRow("pc") << QByteArray("{\\rtf1\\pc \\'84}") << "\u00E4"
                        << "";
    QTest::newRow("raw high byte") << QByteArray("{\\rtf1 caf\xe9}") << "caf\u00E9"
                                   << "";
    QTest::newRow("escaped line ends are text")
        << QByteArray("{\\rtf1 a\\'0db\\'0ac\\'0d\\'0ad}") << "a\nb\nc\nd"
        << "";
    QTest::newRow("malformed hex") << doc("x\\u345\\'3?x y\\'zz z") << "x\u0159x y z"
                                   << "";
    QTest::newRow("symbol font bytes")
        << doc("\\f2\\'fcJ\\f0 a") << "\u00FCJa"
        << "0:font=Wingdings;0:symbol=1;1:symbol=1;2:font=Arial;2:symbol=0";
    QTest::newRow("symbol font unicode") << doc("{\\f2\\u-3844\\'fc}") << "\u00FC"
                                         << "0:symbol=1";
    // Only U+F020..U+F0FF stand for a symbol font's bytes; below them lie controls.
    QTest::newRow("symbol font private use below the symbols")
        << doc("{\\f2 R\\u-4072?\\u-4064?}") << "R\uF018 "
        << "0:symbol=1";
    QTest::newRow("symbol font defined after use")
        << doc("{\\f9\\u-3976?}{\\fonttbl{\\f9\\fcharset2 Wingdings;}}") << "x"
        << "0:symbol=1;0:font=Wingdings";
    QTest::newRow("bin skips raw bytes")
        << doc("a{\\*\\shprslt\\bin6 }{\\}x}}b\\bin3 {}\\c") << "abc"
        << "";
    QTest::newRow("bin cut short") << doc("a\\bin999999 xyz") << "a"
                                   << "";
    QTest::newRow("upr prefers ud") << doc("{\\upr{ansi}{\\*\\ud{uni\\u233?}}}") << "uni\u00E9"
                                    << "";
    QTest::newRow("pntext bullet shown")
        << doc("{\\pntext\\f2\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb \\'b7}}item") << "\u00B7\titem"
        << "0:symbol=1;2:symbol=0";
    QTest::newRow("deff picks default font")
        << QByteArray("{\\rtf1\\deff1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}x\\f7 y}") << "xy"
        << "0:font=Courier New;1:font=Courier New";
    QTest::newRow("font table without groups")
        << QByteArray("{\\rtf1{\\fonttbl\\f0\\fswiss Arial;\\f1\\fmodern Courier New;}\\f1 x}")
        << "x"
        << "0:font=Courier New";
    QTest::newRow("font name with panose and falt")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\froman{\\*\\panose 02020603050405020304}Times New "
                      "Roman{\\*\\falt Times};}}x}")
        << "x"
        << "0:font=Times New Roman";
    QTest::newRow("double-byte font name")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset128 \\'82\\'6c\\'82\\'72 Mincho;}}x}") << "x"
        << "0:font=\uFF2D\uFF33 Mincho";
    QTest::newRow("colour table without auto entry")
        << QByteArray("{\\rtf1{\\colortbl\\red1\\green2\\blue3;}\\cf0 x}") << "x"
        << "0:color=#010203";
    QTest::newRow("no font table")
        << QByteArray("{\\rtf1 Windows\\super\\'ae\\nosupersub XP}") << "Windows\u00AEXP"
        << "0:font=;0:size=12;7:valign=1";
    QTest::newRow("text after closing brace dropped")
        << QByteArray("{\\rtf1 one}- garbage") << "one"
        << "";
    QTest::newRow("content after early close kept")
        << QByteArray("{\\rtf1 one} \\par two}") << "one\ntwo"
        << "";
    QTest::newRow("text before the document dropped") << QByteArray("junk{\\rtf1 one}") << "one"
                                                      << "";
    QTest::newRow("body inside unclosed font table")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fnil Verdana;} \\pard\\f0 text \\par } {\\f1\\fnil "
                      "Verdana;}}")
        << "text \n "
        << "0:font=Verdana";
    QTest::newRow("clamped numbers")
        << QByteArray("{\\rtf1\\deff-2000{\\fonttbl{\\f-2000 Helvetica;}{\\f2147483648 Verdana;}}"
                      "x\\f99999999999999999999 y\\fs99999999 z}")
        << "xyz"
        << "0:font=Helvetica;1:font=Verdana;2:size=72";
}

void TestRtf::reader() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(QString, attributes);
    TWPRtfStorage storage;
    storage.LoadRtf(rtf);
    QCOMPARE(Text(storage.RtfText()), text);
    CheckAttributes(storage.RtfText(), attributes);
}

void TestRtf::readerKeepsTextAfterCursor() {
    // Reading at a cursor inserts there, as pasting does.
    QTextDocument document;
    LabelDocument::Configure(&document);
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("[]"));
    cursor.setPosition(1);
    ReadRtf("{\\rtf1 {\\b in}side}", cursor);
    QCOMPARE(Text(&document), QStringLiteral("[inside]"));
    CheckAttributes(&document, QStringLiteral("1:bold=1;3:bold=0"));
}

void TestRtf::symbolFontCharacterDrawsFromThatFont() {
    if (!wineFonts_)
        QSKIP("The Wingdings font of fonts-wine (/usr/share/wine/fonts) is not installed");
    // The check mark of Wingdings is byte 0xFC.
    TWPRtfStorage storage;
    storage.LoadRtf("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fnil\\fcharset2 Wingdings;}}\\f1\\fs72 "
                    "\\'fc}");
    QCOMPARE(Text(storage.RtfText()), QStringLiteral("\u00FC"));

    // Lay out a copy at screen resolution and draw it.
    QTextDocument copy;
    copy.setDocumentMargin(0);
    QTextCursor(&copy).insertFragment(QTextDocumentFragment(storage.RtfText()));
    copy.documentLayout()->documentSize();
    QCOMPARE(copy.begin().layout()->lineCount(), 1);
    const QList<QGlyphRun> runs = copy.begin().layout()->lineAt(0).glyphRuns();
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].rawFont().familyName(), QStringLiteral("Wingdings"));

    // The glyph the font's symbol map gives for 0xFC, drawn directly where the
    // layout put its glyph.
    const QRawFont raw = runs[0].rawFont();
    const QList<quint32> glyphs = raw.glyphIndexesForString(QString(QChar(0xF0FC)));
    QCOMPARE(glyphs.size(), 1);
    QVERIFY(glyphs[0] != 0);
    QCOMPARE(runs[0].glyphIndexes(), glyphs);

    const QSize size(120, 120);
    QImage drawn(size, QImage::Format_ARGB32);
    drawn.fill(Qt::white);
    {
        QPainter painter(&drawn);
        copy.drawContents(&painter);
    }
    QImage direct(size, QImage::Format_ARGB32);
    direct.fill(Qt::white);
    {
        QPainter painter(&direct);
        painter.setPen(Qt::black);
        QGlyphRun run;
        run.setRawFont(raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(runs[0].positions());
        painter.drawGlyphRun(copy.begin().layout()->position(), run);
    }
    int ink = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            ink += qGray(drawn.pixel(x, y)) < 128;
    QVERIFY2(ink > 100, "the symbol drew nothing");
    QCOMPARE(drawn, direct);

    // It is not what an ordinary font draws for U+00FC.
    QTextDocument latin;
    latin.setDocumentMargin(0);
    QTextCharFormat dejavu;
    dejavu.setFontFamilies(QStringList{QStringLiteral("DejaVu Sans")});
    dejavu.setFontPointSize(36);
    QTextCursor(&latin).insertText(QStringLiteral("\u00FC"), dejavu);
    QImage other(size, QImage::Format_ARGB32);
    other.fill(Qt::white);
    {
        QPainter painter(&other);
        latin.drawContents(&painter);
    }
    QVERIFY(other != drawn);
}

void TestRtf::codePagesAreAvailable_data() {
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("874") << 874 << QByteArray("\xa1") << "\u0E01";
    QTest::newRow("1250") << 1250 << QByteArray("\x8a\xe8") << "\u0160\u010D";
    QTest::newRow("1251") << 1251 << QByteArray("\xc0\xff") << "\u0410\u044F";
    QTest::newRow("1252") << 1252 << QByteArray("\x80\x81\xe9") << "\u20AC\u0081\u00E9";
    QTest::newRow("1253") << 1253 << QByteArray("\xe1") << "\u03B1";
    QTest::newRow("1254") << 1254 << QByteArray("\xf0") << "\u011F";
    QTest::newRow("1255") << 1255 << QByteArray("\xe0") << "\u05D0";
    QTest::newRow("1256") << 1256 << QByteArray("\xc7") << "\u0627";
    QTest::newRow("1257") << 1257 << QByteArray("\xe0") << "\u0105";
    QTest::newRow("1258") << 1258 << QByteArray("\xf0") << "\u0111";
    QTest::newRow("Mac Roman") << 10000 << QByteArray("\x8a\xa5") << "\u00E4\u2022";
    QTest::newRow("437") << 437 << QByteArray("\x84\xb3") << "\u00E4\u2502";
    QTest::newRow("932") << 932 << QByteArray("\x82\xa0") << "\u3042";
    QTest::newRow("936") << 936 << QByteArray("\xc4\xe3") << "\u4F60";
    QTest::newRow("949") << 949 << QByteArray("\xb0\xa1") << "\uAC00";
    QTest::newRow("950") << 950 << QByteArray("\xa4\x40") << "\u4E00";
    QTest::newRow("Mac Japanese") << 10001 << QByteArray("\x82\xa0\xb1\xa0")
                                  << "\u3042\uFF71\u00A0";
    QTest::newRow("Mac Chinese Traditional") << 10002 << QByteArray("\xa4\x40\x80") << "\u4E00\\";
    QTest::newRow("Mac Korean") << 10003 << QByteArray("\xb0\xa1") << "\uAC00";
    QTest::newRow("Mac Chinese Simplified")
        << 10008 << QByteArray("\xc4\xe3\xfd") << "\u4F60\u00A9";
}

void TestRtf::codePagesAreAvailable() {
    QFETCH(int, codePage);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QVERIFY(RtfCodePages::IsKnown(codePage));
    RtfCodePageDecoder decoder;
    QString decoded;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (RtfCodePages::IsLeadByte(codePage, b) && i + 1 < bytes.size()) {
            decoded += decoder.Pair(codePage, b, static_cast<unsigned char>(bytes[++i]));
        } else {
            decoded += QChar(decoder.Byte(codePage, b));
        }
    }
    QCOMPARE(decoded, text);
}

// ---- Writer

void TestRtf::writerHeader() {
    TWPRtfStorage storage;
    QTextCursor(storage.RtfText()).insertText(QStringLiteral("Hi"));
    const QByteArray rtf = storage.SaveRtf();
    QVERIFY2(rtf.startsWith(
                 "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"
                 "{\\colortbl;}"),
             rtf.constData());
    QVERIFY2(rtf.contains("\r\n\\pard\\ql{\\f0\\fs20 Hi\\par}\r\n"), rtf.constData());
    QVERIFY(rtf.endsWith("}"));
}

void TestRtf::writerEscapesAndEncodes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("braces and backslash")
        << QStringLiteral("a{b}c\\d") << QByteArray("a\\{b\\}c\\\\d");
    QTest::newRow("windows-1252") << QStringLiteral("caf\u00E9 \u20AC")
                                  << QByteArray("caf\\'e9 \\'80");
    QTest::newRow("outside windows-1252")
        << QStringLiteral("\u0159\u4E00") << QByteArray("\\u345?\\u19968?");
    QTest::newRow("negative unicode") << QStringLiteral("\uFB01") << QByteArray("\\u-1279?");
    QTest::newRow("surrogates") << QStringLiteral("\U0001F600")
                                << QByteArray("\\u-10179?\\u-8704?");
    QTest::newRow("tab and line") << QStringLiteral("a\tb\u2028c")
                                  << QByteArray("a\\tab b\\line c");
    QTest::newRow("special spaces") << QStringLiteral("a\u00A0b\u00ADc") << QByteArray("a\\~b\\-c");
}

void TestRtf::writerEscapesAndEncodes() {
    QFETCH(QString, text);
    QFETCH(QByteArray, written);
    TWPRtfStorage storage;
    QTextCursor(storage.RtfText()).insertText(text);
    const QByteArray rtf = storage.SaveRtf();
    QVERIFY2(rtf.contains("\\fs20" + written + "\\par") ||
                 rtf.contains("\\fs20 " + written + "\\par"),
             rtf.constData());
    TWPRtfStorage back;
    back.LoadRtf(rtf);
    QCOMPARE(Text(back.RtfText()), text);
}

void TestRtf::writerSymbolFont() {
    if (!wineFonts_)
        QSKIP("The Wingdings font of fonts-wine (/usr/share/wine/fonts) is not installed");
    TWPRtfStorage storage;
    QTextCharFormat wingdings;
    wingdings.setFontFamilies(QStringList{QStringLiteral("Wingdings")});
    QTextCursor cursor(storage.RtfText());
    cursor.insertText(QStringLiteral("\u00FC{"), wingdings);
    cursor.insertText(QString(QChar(0xF0FC)), wingdings);
    cursor.insertText(QStringLiteral("x"), QTextCharFormat());
    const QByteArray rtf = storage.SaveRtf();
    QVERIFY2(rtf.contains("{\\f1\\ftech\\fcharset2 Wingdings;}"), rtf.constData());
    QVERIFY2(rtf.contains("{\\f1\\fs20\\'fc\\'7b\\'fc}{\\f0\\fs20 x\\par}"), rtf.constData());

    TWPRtfStorage back;
    back.LoadRtf(rtf);
    QCOMPARE(Text(back.RtfText()), QStringLiteral("\u00FC{\u00FCx"));
    CheckAttributes(back.RtfText(),
                    QStringLiteral("0:font=Wingdings;0:symbol=1;3:font=Arial;3:symbol=0"));

    // A symbol font read from RTF stays one when written, installed or not.
    TWPRtfStorage missing;
    missing.LoadRtf("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 No Such Dingbats;}}\\f1\\'41}");
    QVERIFY2(missing.SaveRtf().contains("\\fcharset2 No Such Dingbats;"),
             missing.SaveRtf().constData());
}

void TestRtf::writerGroupsEachRun_data() {
    // A document as LabelRuns describes it.
    QTest::addColumn<QStringList>("runs");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("superscript then more text")
        << QStringList{"E = mc", "2:sup", " after", "|", "next"}
        << QByteArray(
               "\\pard\\ql{\\f0\\fs20 E = mc}{\\f0\\fs20\\super 2}{\\f0\\fs20  after\\par}\r\n"
               "\\pard\\ql{\\f0\\fs20 next\\par}\r\n");
    QTest::newRow("every attribute")
        << QStringList{"a:b",     "b:i",   "c:u",   "d:s",      "e:red",
                       "f:serif", "g:big", "h:sub", "i:b,i,sup"}
        << QByteArray("\\pard\\ql{\\f0\\fs20\\b a}{\\f0\\fs20\\i b}{\\f0\\fs20\\ul c}"
                      "{\\f0\\fs20\\strike d}{\\f0\\fs20\\cf1 e}{\\f1\\fs20 f}{\\f0\\fs40 g}"
                      "{\\f0\\fs20\\sub h}{\\f0\\fs20\\b\\i\\super i\\par}\r\n");
    QTest::newRow("paragraph mark of the last run")
        << QStringList{"x", "y:b,red", "|", "|", "z"}
        << QByteArray("\\pard\\ql{\\f0\\fs20 x}{\\f0\\fs20\\b\\cf1 y\\par}\r\n"
                      "\\pard\\ql{\\f0\\fs20\\b\\cf1\\par}\r\n\\pard\\ql{\\f0\\fs20 z\\par}\r\n");
}

void TestRtf::writerGroupsEachRun() {
    // Each run is a group that sets its attributes from the defaults; nothing is
    // turned off or reset (LibreOffice drops the rest of a paragraph after
    // "\super ... \plain"; tst_rtf_libreoffice shows it).
    QFETCH(QStringList, runs);
    QFETCH(QByteArray, body);
    TWPRtfStorage storage;
    LabelRuns::Fill(storage.RtfText(), runs);
    const QByteArray rtf = storage.SaveRtf();
    const qsizetype start = rtf.indexOf("\\uc1\r\n");
    QVERIFY2(start > 0, rtf.constData());
    QCOMPARE(rtf.mid(start + 6), body + "}");
    for (const char* word :
         {"\\plain", "\\b0", "\\i0", "\\ulnone", "\\strike0", "\\cf0", "\\nosupersub"})
        QVERIFY2(!rtf.contains(word), rtf.constData());
    // Read back, every character has its attributes again.
    TWPRtfStorage back;
    back.LoadRtf(rtf);
    QCOMPARE(Text(back.RtfText()), Text(storage.RtfText()));
    for (int pos = 0; pos + 1 < storage.RtfText()->characterCount(); ++pos) {
        if (storage.RtfText()->characterAt(pos) == QChar::ParagraphSeparator)
            continue;
        for (const char* key :
             {"font", "size", "bold", "italic", "ul", "strike", "color", "valign"})
            QVERIFY2(Attribute(back.RtfText(), pos, QLatin1StringView(key)) ==
                         Attribute(storage.RtfText(), pos, QLatin1StringView(key)),
                     qPrintable(QStringLiteral("%1 at %2").arg(QLatin1StringView(key)).arg(pos)));
    }
}

void TestRtf::roundTrip_data() {
    QTest::addColumn<QByteArray>("rtf");
    auto doc = [](const char* body) {
        return QByteArray(
                   "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}{\\f2 Courier "
                   "New;}{\\f3\\fcharset2 Wingdings;}}{\\colortbl;\\red255\\green0\\blue0;"
                   "\\red0\\green128\\blue255;}") +
               body + "}";
    };
    QTest::newRow("plain") << doc("Hello");
    QTest::newRow("styles") << doc("n\\b b\\i bi\\ul biu\\strike all\\plain n\\i i");
    QTest::newRow("fonts and sizes") << doc("\\f1\\fs40 big\\f2\\fs15 small\\f0\\fs20 norm");
    QTest::newRow("colours") << doc("\\cf1 red\\cf2 blue\\cf0 auto\\cf1\\b bold red\\b0 red");
    QTest::newRow("alignment and indents")
        << doc("\\qc c\\par\\pard\\qr\\li100\\ri200\\fi-50 r\\par\\pard\\qj j\\par\\pard l");
    QTest::newRow("empty paragraphs with sizes") << doc("\\fs60\\par\\fs20 x\\par\\fs10\\par");
    QTest::newRow("symbols") << doc("a\\f3\\'fc\\'4a\\u402?\\u8706?\\f0 b");
    QTest::newRow("symbol font private use") << doc("\\f3 R\\u-4072?\\u-4064?\\u-3841?");
    QTest::newRow("unicode") << doc("\\u345?\\u-10179?\\u-8704? \\'e9\\'80");
    QTest::newRow("breaks") << doc("a\\line b\\tab c\\par d");
    QTest::newRow("super sub") << doc("x\\super 2\\nosupersub\\sub 3\\nosupersub y");
    QTest::newRow("only formatting") << doc("\\qc\\b\\fs40");
}

void TestRtf::roundTrip() {
    QFETCH(QByteArray, rtf);
    TWPRtfStorage first;
    first.LoadRtf(rtf);
    const QByteArray written = first.SaveRtf();
    TWPRtfStorage second;
    second.LoadRtf(written);
    const QTextDocument* a = first.RtfText();
    const QTextDocument* b = second.RtfText();
    QCOMPARE(Text(b), Text(a));
    QCOMPARE(b->blockCount(), a->blockCount());
    QCOMPARE(second.IsEmpty(), first.IsEmpty());
    for (int pos = 0; pos + 1 < a->characterCount(); ++pos)
        for (const char* key : {"font",    "size",   "bold",  "italic", "ul", "strike", "color",
                                "symbol",  "valign", "align", "li",     "ri", "fi",     "bg",
                                "shading", "caps",   "sb",    "sa",     "lh", "tabs"})
            QVERIFY2(Attribute(a, pos, QLatin1StringView(key)) ==
                         Attribute(b, pos, QLatin1StringView(key)),
                     qPrintable(QStringLiteral("%1 at %2: %3 became %4\n%5")
                                    .arg(QLatin1StringView(key))
                                    .arg(pos)
                                    .arg(Attribute(a, pos, QLatin1StringView(key)),
                                         Attribute(b, pos, QLatin1StringView(key)),
                                         QString::fromLatin1(written))));
    // Empty paragraphs keep the size of their mark.
    for (QTextBlock x = a->begin(), y = b->begin(); x.isValid() && y.isValid();
         x = x.next(), y = y.next())
        if (x.length() == 1)
            QCOMPARE(y.charFormat().font().resolve(b->defaultFont()).pointSizeF(),
                     x.charFormat().font().resolve(a->defaultFont()).pointSizeF());
    // Writing again gives the same bytes.
    QCOMPARE(second.SaveRtf(), written);
}

// Each property as read, as read again from what was saved, and saved again the same.
void TestRtf::formatsReadAndKept_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("attributes");
    for (const FormatFixtures::Fixture& fixture : FormatFixtures::Fixtures())
        QTest::newRow(fixture.name)
            << FormatFixtures::Document(fixture.body) << QString::fromUtf8(fixture.text)
            << QString::fromUtf8(fixture.attributes);
}

void TestRtf::formatsReadAndKept() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(QString, attributes);
    TWPRtfStorage first;
    first.LoadRtf(rtf);
    QCOMPARE(Text(first.RtfText()), text);
    CheckAttributes(first.RtfText(), attributes);
    if (QTest::currentTestFailed())
        return;
    const QByteArray written = first.SaveRtf();
    TWPRtfStorage second;
    second.LoadRtf(written);
    QCOMPARE(Text(second.RtfText()), text);
    CheckAttributes(second.RtfText(), attributes);
    if (QTest::currentTestFailed())
        qInfo("written: %s", written.constData());
    QCOMPARE(second.SaveRtf(), written);
}

// Hostile numbers end at sane values: spacing within a few inches, tab stops within
// the widest label and a few dozen of them, colours that are not in the table none.
void TestRtf::formatNumbersAreClamped() {
    QByteArray tabs;
    for (int i = 0; i < 5000; ++i)
        tabs += "\\tqr\\tx" + QByteArray::number(i * 7);
    const QByteArray rtf = FormatFixtures::Document(
        "\\sb99999999\\sa-5\\sl-2147483648\\tx-40\\tx99999999" + tabs +
        " {\\highlight99\\chcbpat-3 x}\\par\\pard\\sl2147483647\\slmult1 y");
    TWPRtfStorage storage;
    storage.LoadRtf(rtf);
    const QTextDocument* document = storage.RtfText();
    const QTextBlockFormat first = document->begin().blockFormat();
    QCOMPARE(first.topMargin(), 4.0 * LabelDocument::TwipsPerInch);
    QCOMPARE(first.bottomMargin(), 0.0);
    QCOMPARE(first.lineHeightType(), int(QTextBlockFormat::FixedHeight));
    QCOMPARE(first.lineHeight(), 4.0 * LabelDocument::TwipsPerInch);
    const QList<QTextOption::Tab> stops = first.tabPositions();
    QCOMPARE(stops.size(), LabelDocument::MaxTabStops);
    QCOMPARE(stops.first().position, 0.0);
    for (const QTextOption::Tab& stop : stops)
        QVERIFY(stop.position >= 0 && stop.position <= 22 * LabelDocument::TwipsPerInch);
    QCOMPARE(Attribute(document, 0, QStringLiteral("bg")), QStringLiteral("none"));
    const QTextBlockFormat second = document->lastBlock().blockFormat();
    QCOMPARE(second.lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
    QCOMPARE(second.lineHeight(), 4.0 * LabelDocument::TwipsPerInch * 100 / 240);
    // What was kept is written and read back the same.
    const QByteArray written = storage.SaveRtf();
    TWPRtfStorage again;
    again.LoadRtf(written);
    QCOMPARE(again.RtfText()->begin().blockFormat().tabPositions(), stops);
    QCOMPARE(again.SaveRtf(), written);
}

// ---- Symbol fonts

void TestRtf::symbolCharacterMap_data() {
    QTest::addColumn<QByteArray>("cmap");
    QTest::addColumn<bool>("symbol");
    auto table = [](std::initializer_list<std::pair<int, int>> maps, int offset) {
        QByteArray t;
        auto u16 = [&](int v) {
            t += char(v >> 8);
            t += char(v & 0xFF);
        };
        u16(0);
        u16(int(maps.size()));
        for (auto [platform, encoding] : maps) {
            u16(platform);
            u16(encoding);
            u16(0);
            u16(offset);
        }
        u16(4); // a format field at the offset
        return t;
    };
    QTest::newRow("unicode only") << table({{0, 3}, {3, 1}}, 20) << false;
    QTest::newRow("symbol") << table({{1, 0}, {3, 0}}, 20) << true;
    QTest::newRow("symbol offset outside") << table({{3, 0}}, 4000) << false;
    QTest::newRow("too short") << QByteArray("\0\0", 2) << false;
    QByteArray lying = table({{3, 0}}, 12);
    lying[3] = char(200); // claims 200 tables
    QTest::newRow("table count beyond data") << lying << true;
    QTest::newRow("cut records") << table({{3, 1}, {3, 0}}, 20).left(14) << false;
}

void TestRtf::symbolCharacterMap() {
    QFETCH(QByteArray, cmap);
    QFETCH(bool, symbol);
    QCOMPARE(SymbolFonts::HasSymbolCharacterMap(cmap), symbol);
}

void TestRtf::symbolFontFamilies() {
    if (!wineFonts_)
        QSKIP("The fonts of fonts-wine (/usr/share/wine/fonts) are not installed");
    QVERIFY(IsSymbolFontFamily(QStringLiteral("Wingdings")));
    QVERIFY(IsSymbolFontFamily(QStringLiteral("webdings")));
    QVERIFY(IsSymbolFontFamily(QStringLiteral("Marlett")));
    // Wine's Symbol maps Unicode, not symbol codes.
    QVERIFY(!IsSymbolFontFamily(QStringLiteral("Symbol")));
    QVERIFY(!IsSymbolFontFamily(QStringLiteral("DejaVu Sans")));
    QVERIFY(!IsSymbolFontFamily(QStringLiteral("Liberation Sans")));
    QVERIFY(!IsSymbolFontFamily(QStringLiteral("No Such Font Family")));
    QVERIFY(!IsSymbolFontFamily(QString()));
    SymbolFontCache cache;
    QVERIFY(cache.IsSymbol(QStringLiteral("WINGDINGS")));
    QVERIFY(cache.IsSymbol(QStringLiteral("Wingdings")));
    QVERIFY(!cache.IsSymbol(QStringLiteral("Arial")));
}

// ---- Hostile input

void TestRtf::deepNesting() {
    const int depth = 100000;
    QByteArray rtf = "{\\rtf1 start";
    rtf += QByteArray(depth, '{') + "\\b deep" + QByteArray(depth, '}') + " end}";
    TWPRtfStorage storage;
    storage.LoadRtf(rtf);
    QCOMPARE(Text(storage.RtfText()), QStringLiteral("startdeep end"));
    // Formatting deep inside stays inside: "end" is not bold.
    CheckAttributes(storage.RtfText(), QStringLiteral("10:bold=0"));

    // Unclosed, and a skipped destination at the bottom.
    QByteArray open =
        "{\\rtf1 a" + QByteArray(depth, '{') + "{\\*\\x " + QByteArray(depth, '{') + "b";
    storage.LoadRtf(open);
    QCOMPARE(Text(storage.RtfText()), QStringLiteral("a"));
}

void TestRtf::hugeBinCount() {
    TWPRtfStorage storage;
    storage.LoadRtf("{\\rtf1 a\\bin2147483647 b}");
    QCOMPARE(Text(storage.RtfText()), QStringLiteral("a"));
    storage.LoadRtf("{\\rtf1 a\\bin99999999999999999999999 b}");
    QCOMPARE(Text(storage.RtfText()), QStringLiteral("a"));
    storage.LoadRtf("{\\rtf1 a\\bin-5 b}");
    QCOMPARE(Text(storage.RtfText()), QStringLiteral("ab"));
    storage.LoadRtf("{\\rtf1 a{\\*\\x\\bin4000000000 }}}b}");
    QCOMPARE(Text(storage.RtfText()), QStringLiteral("a"));
}

void TestRtf::fontLookupsOncePerName() {
    // 10,000 runs over 100 fonts (one of them, Arial, also the default font).
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}";
    for (int f = 1; f < 100; ++f)
        rtf += "{\\f" + QByteArray::number(f) + " Face " + QByteArray::number(f) + ";}";
    rtf += "}";
    for (int run = 0; run < 10000; ++run)
        rtf += "{\\f" + QByteArray::number(run % 100) + "\\fs" + QByteArray::number(20 + run % 2) +
               " r}";
    rtf += "}";
    TWPRtfStorage storage;
    storage.LoadRtf(rtf);
    SymbolFontCache fonts;
    const QByteArray written = WriteRtf(storage.RtfText(), &fonts);
    // Each name: is it a symbol font, and of fixed pitch (for its family word; Arial's
    // is known without asking).
    QCOMPARE(fonts.Queries(), 100 + 99);
    QVERIFY(written.contains("{\\f99\\fnil\\fcharset0 Face 99;}"));
    QVERIFY(!written.contains("{\\f100"));
    // The cache outlives the document: writing again asks nothing.
    WriteRtf(storage.RtfText(), &fonts);
    QCOMPARE(fonts.Queries(), 100 + 99);
}

void TestRtf::hugeControlWord() {
    QByteArray word(1 << 20, 'b');
    TWPRtfStorage storage;
    storage.LoadRtf("{\\rtf1 a\\" + word + " x\\" + word + "123456789012345678901234567890 y}");
    QCOMPARE(Text(storage.RtfText()), QStringLiteral("axy"));
    CheckAttributes(storage.RtfText(), QStringLiteral("1:bold=0"));
    // A million-digit parameter is clamped.
    storage.LoadRtf("{\\rtf1 a\\fs" + QByteArray(1 << 20, '9') + " x}");
    CheckAttributes(storage.RtfText(), QStringLiteral("1:size=72"));
}

void TestRtf::manyGroupsOfFormatting() {
    // Many short runs: each format change makes one run, no more.
    QByteArray rtf = "{\\rtf1 ";
    for (int i = 0; i < 20000; ++i)
        rtf += i % 2 ? "{\\b x}" : "{\\i y}";
    rtf += "}";
    TWPRtfStorage storage;
    storage.LoadRtf(rtf);
    QCOMPARE(storage.RtfText()->characterCount(), 20001);
    CheckAttributes(storage.RtfText(), QStringLiteral("0:italic=1;1:bold=1;1:italic=0"));
}

// ---- Real documents

void TestRtf::corpusLoadsWithinBounds() {
    const QDir dir(CorpusDir);
    if (!dir.exists())
        QSKIP(qPrintable(QStringLiteral("The RTF corpus is not at %1").arg(CorpusDir)));
    const QStringList files =
        dir.entryList({QStringLiteral("*.rtf"), QStringLiteral("*.RTF")}, QDir::Files, QDir::Name);
    QVERIFY(files.size() >= 100);
    for (const QString& name : files) {
        const QByteArray bytes = ReadFile(dir.filePath(name));
        TWPRtfStorage storage;
        storage.LoadRtf(bytes);
        // A document never holds more characters than its file has bytes (plus the
        // one paragraph every document has), nor more paragraphs.
        const QTextDocument* document = storage.RtfText();
        QVERIFY2(document->characterCount() <= bytes.size() + 1, qPrintable(name));
        QVERIFY2(document->blockCount() <= bytes.size() / 2 + 1, qPrintable(name));
        // What was read is written and read again to the same text.
        TWPRtfStorage again;
        again.LoadRtf(storage.SaveRtf());
        QVERIFY2(Text(again.RtfText()) == Text(document), qPrintable(name));
    }
}

// Read a part at a time, from one character to a thousand a part, a document is
// the one ReadRtf gives at once: real documents, and damaged ones.
void TestRtf::readingInPartsGivesTheSameDocument_data() {
    QTest::addColumn<QByteArray>("rtf");
    const QDir dir(CorpusDir);
    if (dir.exists())
        for (const QString& name : dir.entryList({QStringLiteral("*.rtf"), QStringLiteral("*.RTF")},
                                                 QDir::Files, QDir::Name))
            QTest::newRow(qPrintable(name)) << ReadFile(dir.filePath(name));
    QTest::newRow("paragraphs of one format")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 a\\par b\\par c\\par\\par d}");
    QTest::newRow("formats change at paragraph ends")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}\\f0 a\\par\\f1 "
                      "b\\par\\pard\\qc\\sb120 c\\par\\b d\\b0\\par}");
    QTest::newRow("a fallback across a paragraph end")
        << QByteArray("{\\rtf1\\ansi\\uc2 \\u8364 \\par xy and more\\par}");
    QTest::newRow("a table") << QByteArray("{\\rtf1\\ansi\\trowd\\cellx1000\\cellx2000 a\\cell "
                                           "b\\cell\\row\\pard c\\par}");
    QTest::newRow("cut short") << QByteArray(
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 one\\par tw");
    QTest::newRow("no text") << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}}");
    QTest::newRow("final mark") << QByteArray("{\\rtf1 one\\par two\\par }");
    QTest::newRow("a default font defined after text")
        << QByteArray("{\\rtf1\\ansi\\deff0 {\\fs24 x}\\fs20\\par{\\fonttbl{\\f0 Courier "
                      "New;}}\\par y}");
    QTest::newRow("tables after the text") << QByteArray(
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}\\f1 a\\par b\\par "
        "{\\fonttbl{\\f1 Times New Roman;}}{\\colortbl;\\red255\\green0\\blue0;}\\cf1 "
        "c\\par d}");
    QTest::newRow("symbol font") << QByteArray(
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Wingdings;}}\\f0 "
        "x\\par\\f1\\'fc\\u-3844?\\par\\f0 y}");
    // Paragraphs longer than a reading in parts lets wait: they go in in parts.
    const QByteArray huge = Repeated(500, "word word word word {\\b %i} ");
    QTest::newRow("a huge paragraph")
        << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 " + huge + "\\par next\\par}";
    QTest::newRow("a huge paragraph, its formats at its end")
        << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 " + huge +
               "\\qc\\li720\\sb120\\fs40\\par next\\par}";
    QTest::newRow("a huge paragraph after one of its formats")
        << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\qc x\\par " + huge + "\\par}";
    QTest::newRow("a huge last paragraph without a mark")
        << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 " + huge + "}";
    QTest::newRow("a huge paragraph of cells")
        << "{\\rtf1\\ansi\\trowd\\cellx1000 " + QByteArray("a\\cell ").repeated(5000) + "\\row}";
    // Tables inside a huge paragraph apply to all of its text, as read at once.
    QTest::newRow("a font table inside a huge paragraph")
        << "{\\rtf1\\ansi{\\f9\\u-3976?}" + huge +
               "{\\fonttbl{\\f9\\fcharset2 Wingdings;}{\\f0 Courier New;}}\\f0 more\\par "
               "next\\par}";
    QTest::newRow("a colour table and a default font inside a huge paragraph")
        << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}\\cf1 " + huge +
               "{\\colortbl;\\red255\\green0\\blue0;}\\deff1 more\\par next\\par}";
    QFile fuzzSeed(QStringLiteral(TABWRIGHT_SOURCE_DIR
                                  "/fuzz/corpus/rtf/one-paragraph-of-cells-with-html-groups.rtf"));
    QVERIFY(fuzzSeed.open(QIODevice::ReadOnly));
    QTest::newRow("one paragraph of cells with HTML groups") << fuzzSeed.readAll();
}

void TestRtf::readingInPartsGivesTheSameDocument() {
    QFETCH(QByteArray, rtf);
    QTextDocument whole;
    LabelDocument::Configure(&whole);
    QTextCursor cursor(&whole);
    ReadRtf(rtf, cursor);
    const QList<Paragraph> expected = Paragraphs(&whole);
    // Also pausing inside paragraphs of a few characters, as a label's reading pauses
    // inside huge ones.
    for (const qsizetype longParagraph : {RtfReading::LongParagraph, qsizetype(5)}) {
        for (const qsizetype part : {1, 7, 1000}) {
            QTextDocument document;
            LabelDocument::Configure(&document);
            RtfReading reading(rtf, &document);
            reading.SetLongParagraph(longParagraph);
            int parts = 0;
            while (reading.Continue(part))
                ++parts;
            QVERIFY(!reading.Continue(part));
            const QList<Paragraph> got = Paragraphs(&document);
            QCOMPARE(Text(&document), Text(&whole));
            QCOMPARE(got.size(), expected.size());
            for (qsizetype i = 0; i < got.size(); ++i)
                QVERIFY2(got[i] == expected[i],
                         qPrintable(QStringLiteral("paragraph %1 read %2 at a time, pausing "
                                                   "after %3 waiting")
                                        .arg(i)
                                        .arg(part)
                                        .arg(longParagraph)));
            // A part ends at a paragraph's end, or inside a paragraph once as many
            // characters wait as a long one has.
            if (longParagraph == RtfReading::LongParagraph)
                QVERIFY(parts <= whole.blockCount() + whole.characterCount() / longParagraph);
        }
    }
}

// A loaded label is read as far as it is asked for; everything that needs the whole
// label reads it whole, and no one is told of the reading.
void TestRtf::storageReadsOnlyWhatIsAskedFor() {
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ";
    for (int i = 0; i < 2000; ++i)
        rtf += "Paragraph " + QByteArray::number(i) + "\\par ";
    rtf += "The end}";
    TWPRtfStorage storage;
    storage.LoadRtf(rtf);
    QTextDocument* document = storage.ReadSoFar();
    int changes = 0;
    QObject::connect(document, &QTextDocument::contentsChanged, [&changes] { ++changes; });
    QVERIFY(!storage.IsEmpty());
    QVERIFY(!storage.FullyRead());
    const int first = document->characterCount();
    QVERIFY2(first < 4000, qPrintable(QString::number(first)));
    // Each reading on reads more than the last, so a long label takes few.
    int readings = 0;
    int before = first;
    while (storage.ReadMore()) {
        QVERIFY(document->characterCount() > before);
        before = document->characterCount();
        ++readings;
    }
    QVERIFY2(readings <= 6, qPrintable(QString::number(readings)));
    QVERIFY(storage.FullyRead());
    QVERIFY(!storage.ReadMore());
    QCOMPARE(changes, 0);

    // Saving, copying and the whole document all read the rest first.
    TWPRtfStorage whole;
    QTextCursor cursor(whole.RtfText());
    ReadRtf(rtf, cursor);
    for (int ask = 0; ask < 3; ++ask) {
        TWPRtfStorage label;
        label.LoadRtf(rtf);
        label.IsEmpty();
        QVERIFY(!label.FullyRead());
        if (ask == 0) {
            QCOMPARE(label.SaveRtf(), whole.SaveRtf());
        } else if (ask == 1) {
            TWPRtfStorage copy;
            copy.Assign(label);
            QCOMPARE(Text(copy.RtfText()), Text(whole.RtfText()));
        } else {
            QCOMPARE(Text(label.RtfText()), Text(whole.RtfText()));
        }
        QVERIFY(label.FullyRead());
    }
    // Bytes someone else owns may change or go before the label is read.
    {
        QByteArray buffer(rtf.constData(), rtf.size());
        TWPRtfStorage label;
        label.LoadRtf(QByteArray::fromRawData(buffer.constData(), buffer.size()));
        buffer.fill('x');
        buffer = QByteArray();
        QCOMPARE(Text(label.RtfText()), Text(whole.RtfText()));
    }
    // New content drops what was left to read.
    storage.LoadRtf(rtf);
    storage.IsEmpty();
    storage.Clear();
    QVERIFY(storage.FullyRead());
    QVERIFY(storage.IsEmpty());
    QVERIFY(storage.ReadSoFar()->isEmpty());
}

// A label of one huge paragraph is read in parts too, and the lines it shows are those
// of the paragraph read whole.
void TestRtf::hugeParagraphIsReadAsDeepAsShown() {
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\qj " +
                           Repeated(25000, "word word {\\b %i} and more ") + "\\par}";
    TWPRtfStorage label;
    label.LoadRtf(rtf);
    QVERIFY(!label.IsEmpty());
    const int first = label.ReadSoFar()->characterCount();
    QVERIFY2(first < 10000, qPrintable(QString::number(first)));
    TWPRtfStorage all;
    all.LoadRtf(rtf);
    QVERIFY(all.RtfText()->characterCount() > 500000);
    QImage image(300, 200, QImage::Format_RGB32);
    QPainter canvas(&image);
    QList<int> starts[2];
    int shown[2] = {};
    for (int i = 0; i < 2; ++i) {
        TWPRenderer renderer;
        renderer.SetPageLayout(0, 0, 0, 0, 2880, 1440);
        if (i == 0)
            renderer.Assign(label);
        else
            renderer.Assign(all.RtfText());
        shown[i] =
            renderer.PaintToCanvas(&canvas, 0, 0, 300, 200, 0, TWPRenderer::PaintModeMeasure);
        starts[i] = renderer.LineStarts().mid(0, shown[i]);
    }
    QVERIFY(shown[0] > 3);
    QCOMPARE(shown[0], shown[1]);
    QCOMPARE(starts[0], starts[1]);
    QVERIFY(!label.FullyRead());
    QVERIFY(label.ReadSoFar()->characterCount() < 100000);
}

// A label read from its place in a larger buffer (a page file's bytes) keeps the
// buffer, not a copy of its part: what the caller does with its own copy afterwards
// does not reach the label.
void TestRtf::storageReadsFromItsPlaceInASharedBuffer() {
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 " +
                           Repeated(2000, "Paragraph {\\b %i}\\par ") + "The end}";
    TWPRtfStorage whole;
    whole.LoadRtf(rtf);
    const QString expected = Text(whole.RtfText());
    const QByteArray before = "{\\rtf1 before}";
    QByteArray buffer = before + rtf + QByteArray(4, '\0') + "{\\rtf1 after}";
    TWPRtfStorage label;
    label.LoadRtf(buffer, QByteArrayView(buffer).sliced(before.size(), rtf.size() + 4));
    QVERIFY(!label.IsEmpty());
    QVERIFY(!label.FullyRead());
    buffer.fill('x');
    buffer = QByteArray();
    QCOMPARE(Text(label.RtfText()), expected);
    QCOMPARE(label.SaveRtf(), whole.SaveRtf());
}

// A font or colour table that comes after text (damage) applies from there on; the
// text before keeps the fonts it was read in, whether read at once or in parts.
void TestRtf::tablesAfterTextDoNotReachBack() {
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}\\f1 a\\par "
                           "b\\par {\\fonttbl{\\f1 Times New Roman;}}c\\par d}";
    TWPRtfStorage storage;
    storage.LoadRtf(rtf);
    const QTextDocument* document = storage.RtfText();
    QCOMPARE(Text(document), QStringLiteral("a\nb\nc\nd"));
    QCOMPARE(Family(FormatAt(document, 0)), QStringLiteral("Courier New"));
    QCOMPARE(Family(FormatAt(document, 2)), QStringLiteral("Courier New"));
    QCOMPARE(Family(FormatAt(document, 4)), QStringLiteral("Times New Roman"));
    QCOMPARE(Family(FormatAt(document, 6)), QStringLiteral("Times New Roman"));

    // Also text whose format was not wanted before the table came.
    storage.LoadRtf("{\\rtf1\\ansi\\deff0 {\\fs24 x}\\fs20\\par{\\fonttbl{\\f0 Courier "
                    "New;}}\\par y}");
    document = storage.RtfText();
    QCOMPARE(Text(document), QStringLiteral("x\n\ny"));
    QVERIFY(Family(FormatAt(document, 0)).isEmpty());
    QCOMPARE(Family(FormatAt(document, 3)), QStringLiteral("Courier New"));
}

void TestRtf::corpusSample_data() {
    // Checked by reading each file: its text, and attributes at chosen offsets. With
    // "prefix" only the start of a long document's text is pinned.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("prefix");
    QTest::addColumn<QString>("attributes");

    QTest::newRow("WordPad sizes and styles")
        << "tbluemel__rtf.js__simple1.rtf"
        << "This is a simple one paragraph document." << false
        << "0:font=Calibri;0:size=11;5:size=22;8:size=11;10:bold=1;10:ul=0;17:ul=1;21:italic=1;"
           "31:bold=0;31:ul=0;31:italic=1;39:italic=0";
    QTest::newRow("WordPad code page 1250")
        << "apache__tika__testRTFWindowsCodepage1250.rtf"
        << "zażółć gęślą jaźń\n"
           "ZAŻÓŁĆ GĘŚLĄ JAŹŃ\n"
        << false << "0:font=Arial CE;0:size=10;18:font=Arial CE";
    QTest::newRow("WordPad charset 238 in a 1252 document")
        << "apache__tika__testRTFWordPadCzechCharacters.rtf"
        << "Článek týdne\nČást svitku s textem Knihy Izajáš\nSvitky "
           "od Mrtvého moře jsou starověké židovské náboženské "
           "texty, nalezené poblíž Mrtvého moře, zejména v Kumránu. "
           "Předpokládá se, že původními vlastníky knihovny a autory "
           "části textů byli esejci, členové asketického, "
           "apokalyptického a mesianistického hnutí v rámci judaismu, které "
           "pravděpodobně vzniklo v polovině 2. stol. př.\u2009n.\u2009l. a zaniklo "
           "následkem první židovské války koncem 60. let prvního století "
           "našeho letopočtu."
        << false << "0:font=Calibri;0:size=11";
    QTest::newRow("LibreOffice bin in a skipped destination")
        << "LibreOffice__core__bin-skipping.rtf"
        << "text" << false << "0:font=Liberation Serif;0:size=12";
    QTest::newRow("mac code page") << "LibreOffice__core__fdo85889-mac.rtf"
                                   << "ÒÚÛ" << false << "0:font=Helvetica;0:size=10";
    QTest::newRow("escaped line ends") << "LibreOffice__core__hexcrlf.rtf"
                                       << "foo\nbar\nbaz\nquux" << false << "";
    QTest::newRow("Word Japanese in code page 932")
        << "apache__tika__testRTF-ms932.rtf"
        << "Hello\nこんにちは\nTest\nテスト\n\n"
        << false << "0:font=Century;0:size=10.5;0:align=j;6:font=ＭＳ 明朝;12:font=Century";
    QTest::newRow("Word 2002 escapes")
        << "ptomato__osxcart__RtfParserTest_0.rtf"
        << "Hello world in {RTF}\u2026\n"
        << false
        << "0:font=Times New Roman;0:size=16;11:size=12;15:font=Courier New;15:bold=1;15:size=16;"
           "20:bold=0;20:font=Times New Roman";
    QTest::newRow("surrogate pairs")
        << "apache__tika__testRTFUnicodeGothic.rtf"
        << "\U00010332\U0001033F\U00010344\U00010339\U00010343\U0001033A" << false
        << "0:font=Arial";
    QTest::newRow("font after buffered text")
        << "apache__tika__testFontAfterBufferedText.rtf"
        << "\nУважаемый клиент!" << false << "1:font=Arial;1:size=10";
    QTest::newRow("symbol font in Word for Mac")
        << "paulhtremblay__rtf2xml__symbol.rtf"
        << "First field is font in symbol\nSecond field is font in Times\n(Fields are separated by "
           "colons)\nThird field is description\nFourth field is hexidecimal Unicode "
           "equivelent.\nA:A:GREEK CAPITAL LETTER ALPHA:0391\nB:B:GREEK CAPITAL LETTER BETA:0392"
        << true
        << "0:font=Times;0:symbol=0;168:font=Symbol;168:symbol=1;169:font=Times;169:symbol=0";
    QTest::newRow("nested groups and plain")
        << "ptomato__osxcart__p032a_scream.rtf"
        << "Or I shall scream!, I shall!" << false
        << "0:italic=1;0:bold=0;0:size=25;3:bold=1;3:italic=1;11:size=12;11:italic=0;11:bold=0;"
           "18:italic=1;18:bold=0;18:size=25";
    QTest::newRow("NeXT centred and coloured")
        << "c00kiemon5ter__rtf2latex2e__sample.rtfd_TXT.rtf"
        << "\nA simple Example\n\nThis is normal" << true
        << "0:align=l;1:align=c;1:bold=1;1:size=18;1:color=none;3:color=#4869ff;10:color=#ea3e01;"
           "19:align=l;19:bold=0;19:size=12";
    QTest::newRow("StarWriter star after words")
        << "apache__tika__testRTFIgnoredControlWord.rtf"
        << "The quick brown fox jumps over the lazy dog" << false
        << "0:font=Courier New;0:size=12;0:italic=0";
    QTest::newRow("table cells") << "apache__tika__testRTFTableCellSeparation2.rtf"
                                 << "Fax / Phone Station\tFax / Phone #" << false << "0:font=Arial";
    QTest::newRow("nested fields") << "apache__tika__testRTF_nestedHyperlinkPageRef.rtf"
                                   << "Before 42 after." << false << "0:font=Arial";
    QTest::newRow("TextEdit faces")
        << "paulhtremblay__rtf2xml__os_x_text_edit_faces_mixed.rtf"
        << "Normal text\n\nadded color no color\nbold normal\n\nbold bold&italics bold normal\n\n"
           "bold&underlined&italics bold-off   underlined-off bold&underlined&italics "
           "font-geneva\n\nfont-geneva"
        << false
        << "0:font=Helvetica;0:color=none;19:color=#ffffff;25:color=none;34:font=Helvetica-Bold;"
           "34:bold=1;38:bold=0;78:ul=1;165:font=Geneva;165:bold=1";
}

void TestRtf::corpusSample() {
    QFETCH(QString, file);
    QFETCH(QString, text);
    QFETCH(bool, prefix);
    QFETCH(QString, attributes);
    const QString path = CorpusDir + u'/' + file;
    if (!QFile::exists(path))
        QSKIP(qPrintable(QStringLiteral("The RTF corpus file %1 is not there").arg(path)));
    TWPRtfStorage storage;
    storage.LoadRtf(ReadFile(path));
    const QString read = Text(storage.RtfText());
    QCOMPARE(prefix ? read.left(text.size()) : read, text);
    CheckAttributes(storage.RtfText(), attributes);
}

// Merge fields: '#' in the expected text stands for a field's one character.
void TestRtf::fieldsRead_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("attributes");
    auto doc = [](const QByteArray& body) {
        return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman "
               "Times New Roman;}}" +
               body + "}";
    };
    QTest::newRow("plain") << doc("a{\\field{\\*\\fldinst MERGEFIELD Name}{\\fldrslt "
                                  "\\'abName\\'bb}}b")
                           << "a#b"
                           << "0:field=none;1:field=MERGEFIELD Name;2:field=none";
    // Word splits the instruction into runs and groups, locks and marks fields dirty,
    // and writes the result in a group of its own formatting.
    QTest::newRow("Word, split instruction")
        << doc("Dear {\\field\\fldlock\\flddirty{\\*\\fldinst {\\rtlch\\fcs1 \\af0 "
               "\\insrsid123 "
               "MERGEFIELD }{\\rtlch\\fcs1 \\af0 \\insrsid124 \"First Name\" \\\\* MERGEFORMAT "
               "}}{\\fldrslt {\\rtlch\\fcs1 \\af0 \\f1\\fs28\\b\\lang1024\\langfe1024\\noproof"
               "\\insrsid123 \\'abFirst Name\\'bb}}}{\\*\\datafield 0001000000}, hi")
        << "Dear #, hi"
        << "5:field=MERGEFIELD \"First Name\" \\* MERGEFORMAT;5:bold=1;5:size=14;"
           "5:font=Times New Roman;6:bold=0;6:size=12;6:font=Arial";
    // LibreOffice: blanks around the instruction, the formatting on the field's group.
    QTest::newRow("LibreOffice")
        << doc("{\\loch\\fs28\\b\\loch\n{\\field{\\*\\fldinst  MERGEFIELD \"First Name\" }"
               "{\\fldrslt <First Name>}}}{\\loch\n, no. }{\\loch\n{\\field{\\*\\fldinst  SEQ "
               "Number \\\\* ARABIC }{\\fldrslt 1}}}\n\\par ")
        << "#, no. #"
        << "0:field=MERGEFIELD \"First Name\";0:bold=1;0:size=14;1:bold=0;"
           "7:field=SEQ Number \\r 1 \\i 1 \\# \"0\";7:bold=0";
    QTest::newRow("SEQ with switches")
        << doc("{\\field{\\*\\fldinst SEQ Number \\\\r 101 \\\\i 2 \\\\# \"'2027-'0000\"}"
               "{\\fldrslt 2027-0101}}")
        << "#"
        << "0:field=SEQ Number \\r 101 \\i 2 \\# \"'2027-'0000\"";
    QTest::newRow("no result: the field's own formatting")
        << doc("{\\i{\\field{\\*\\fldinst MERGEFIELD City}}}x") << "#x"
        << "0:field=MERGEFIELD City;0:italic=1;1:italic=0";
    QTest::newRow("unknown fields read as their result")
        << doc("p{\\field{\\*\\fldinst PAGE \\\\* MERGEFORMAT}{\\fldrslt 3}} "
               "{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt {\\ul link}}}")
        << "p3 link"
        << "1:field=none;3:ul=1";
    QTest::newRow("a field inside the instruction is no merge field")
        << doc("{\\field{\\*\\fldinst {IF {\\field{\\*\\fldinst MERGEFIELD x}{\\fldrslt 1}} = "
               "1 "
               "\"a\" \"b\"}}{\\fldrslt b}}")
        << "b"
        << "0:field=none";
    QTest::newRow("merge field in another field's result")
        << doc("{\\field{\\*\\fldinst HYPERLINK \"h\"}{\\fldrslt go {\\field{\\*\\fldinst "
               "MERGEFIELD Name}{\\fldrslt N}}!}}")
        << "go #!"
        << "3:field=MERGEFIELD Name";
    QTest::newRow("cut short in the instruction")
        << QByteArray("{\\rtf1 a{\\field{\\*\\fldinst MERGEFIELD Na") << "a"
        << "0:field=none";
    QTest::newRow("quote cut short") << doc("a{\\field{\\*\\fldinst MERGEFIELD \"Na}{\\fldrslt "
                                            "x}}")
                                     << "ax"
                                     << "1:field=none";
    QTest::newRow("cut short in the result")
        << QByteArray("{\\rtf1 a{\\field{\\*\\fldinst MERGEFIELD Name}{\\fldrslt {\\b \\'abNa")
        << "a#"
        << "1:field=MERGEFIELD Name;1:bold=1";
    QTest::newRow("huge instruction reads as its result")
        << doc("{\\field{\\*\\fldinst MERGEFIELD Name " + QByteArray(5000, 'x') +
               "}{\\fldrslt shown}}")
        << "shown"
        << "0:field=none";
    QTest::newRow("object character in text is no field")
        << doc("a\\u65532?b") << QStringLiteral("a\uFFFDb") << "1:field=none";
    QTest::newRow("hidden field") << doc("a{\\v{\\field{\\*\\fldinst MERGEFIELD N}{\\fldrslt "
                                         "x}}}b")
                                  << "ab"
                                  << "1:field=none";
    QTest::newRow("fields in a table cell and paragraphs")
        << doc("{\\field{\\*\\fldinst MERGEFIELD A}{\\fldrslt a\\par b}}\\cell "
               "{\\field{\\*\\fldinst MERGEFIELD B}{\\fldrslt b}}\\row\\par")
        << "#\t#\n"
        << "0:field=MERGEFIELD A;2:field=MERGEFIELD B";
}

void TestRtf::fieldsRead() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(QString, attributes);
    TWPRtfStorage storage;
    storage.LoadRtf(rtf);
    QCOMPARE(Text(storage.RtfText()),
             QString(text).replace(u'#', QChar::ObjectReplacementCharacter));
    CheckAttributes(storage.RtfText(), attributes);
}

void TestRtf::fieldsWrittenAsWordWritesThem() {
    QTextDocument document;
    LabelDocument::Configure(&document);
    LabelRuns::Fill(&document, {QStringLiteral("To "), QStringLiteral("x:b")});
    QTextCursor cursor(&document);
    cursor.setPosition(3);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    QTextCharFormat format = cursor.charFormat();
    format.setObjectType(LabelDocument::FieldObjectType);
    format.setProperty(LabelDocument::FieldInstructionProperty,
                       TLabelField::Column(QStringLiteral("First Name")).Instruction());
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
    const QByteArray rtf = WriteRtf(&document);
    QVERIFY2(rtf.contains("{\\f0\\fs20\\b{\\field{\\*\\fldinst MERGEFIELD \"First Name\"}"
                          "{\\fldrslt {\\f0\\fs20\\b\\'abFirst Name\\'bb}}}\\par}"),
             rtf.constData());
}

void TestRtf::fieldsRoundTripInTheirFormat() {
    TLabelField number;
    number.kind = TLabelField::Kind::Number;
    number.name = QStringLiteral("Number");
    number.start = 7;
    number.step = 3;
    number.digits = 4;
    number.before = QStringLiteral("No. ");
    number.after = QStringLiteral(" {a\\b}");
    const QList<TLabelField> fields{TLabelField::Column(QStringLiteral("Name")),
                                    TLabelField::Column(QStringLiteral("Straße \"2\"")), number};
    QTextDocument document;
    LabelDocument::Configure(&document);
    LabelRuns::Fill(&document, {QStringLiteral("a"), QStringLiteral("b:i,serif"),
                                QStringLiteral("|"), QStringLiteral("c:big,red")});
    // A field after each character, in that character's format; two fields together.
    for (int pos : {4, 2, 1, 1}) {
        QTextCursor cursor(&document);
        cursor.setPosition(pos);
        QTextCharFormat format = cursor.charFormat();
        format.setObjectType(LabelDocument::FieldObjectType);
        format.setProperty(LabelDocument::FieldInstructionProperty,
                           fields[pos % fields.size()].Instruction());
        cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
    }
    TWPRtfStorage storage;
    storage.LoadRtf(WriteRtf(&document));
    const QTextDocument* back = storage.RtfText();
    QCOMPARE(Text(back), Text(&document));
    for (int pos = 0; pos + 1 < document.characterCount(); ++pos)
        for (const char* key : {"field", "font", "size", "bold", "italic", "color"})
            if (document.characterAt(pos) != QChar::ParagraphSeparator)
                QVERIFY2(Attribute(back, pos, QLatin1StringView(key)) ==
                             Attribute(&document, pos, QLatin1StringView(key)),
                         qPrintable(QStringLiteral("%1 at %2: %3")
                                        .arg(QLatin1StringView(key))
                                        .arg(pos)
                                        .arg(Attribute(back, pos, QLatin1StringView(key)))));
    QCOMPARE(storage.SaveRtf(), WriteRtf(&document));
}

void TestRtf::fieldsReadInParts() {
    // A paragraph read in parts of a few characters holds its fields whole.
    QByteArray body;
    for (int i = 0; i < 40; ++i)
        body += "ab{\\field{\\*\\fldinst MERGEFIELD N" + QByteArray::number(i) +
                "}{\\fldrslt {\\b \\'abN\\'bb}}}";
    const QByteArray rtf = "{\\rtf1 " + body + "\\par z}";
    QTextDocument whole;
    QTextDocument parts;
    QVERIFY(ReadWholeAndInParts(rtf, whole, parts) > 10);
    QCOMPARE(Paragraphs(&parts), Paragraphs(&whole));
    QCOMPARE(Text(&whole).count(QChar::ObjectReplacementCharacter), 40);
    CheckAttributes(&whole, QStringLiteral("2:field=MERGEFIELD N0;2:bold=1;3:bold=0"));
}

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    TestRtf test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_rtf.moc"
