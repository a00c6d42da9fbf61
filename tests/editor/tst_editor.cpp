/*
 * Tests the rich text editor control through the events a user causes and through the methods its
 * owner calls. Before each test a new window gets an editor and a line edit that can take the
 * focus; a test then types, clicks, pastes or sets attributes, and reads the result from the
 * editor's QTextDocument, from its signals or from the pixels it shows. For layout and drawing the
 * reference is TWPRenderer, set to the same page, zoom and resolution. The clipboard is shared by
 * the whole process, so a test that pastes first fills it itself.
 */
#include "InkImages.h"
#include "TestPictures.h"
#include "WhenShown.h"
#include "base/BoundedFile.h"
#include "editor/PastedHtml.h"
#include "editor/PictureSizeDialog.h"
#include "editor/PictureSource.h"
#include "editor/WPRichText.h"
#include "fonts/SymbolFontCache.h"
#include "labeltext/LabelFields.h"
#include "labeltext/WPRenderer.h"
#include "labeltext/WPRtfStorage.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QFontInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <memory>

namespace {

// The tests compare line breaks, heights and pixels, which depend on the font; initTestCase stops
// the run when either family is replaced by another.
const QString Sans = QStringLiteral("Liberation Sans");
const QString Serif = QStringLiteral("Liberation Serif");
// Long enough to wrap into several lines on the 2880 twip page; the zoom test expects six or more
// from this text and its lower-case copy together.
const QString Words =
    QStringLiteral("ALPHA BRAVO CHARLIE DELTA ECHO FOXTROT GOLF HOTEL INDIA JULIET KILO LIMA MIKE");

// The format of the character at a document offset.
QTextCharFormat FormatAt(const QTextDocument* document, int position) {
    // QTextCursor takes a mutable document, but nothing is written here. charFormat describes the
    // character before the cursor, so the cursor ends one past the offset: for offset 3 it stands
    // at 4 and gives the format of character 3. The offset must be that of a character in the
    // text.
    QTextCursor cursor(const_cast<QTextDocument*>(document));
    cursor.setPosition(position);
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    return cursor.charFormat();
}

QString FamilyOf(const QTextCharFormat& format) {
    // The format holds the families as a variant, which gives an empty list when none were set;
    // first() must not be called on that.
    const QStringList families = format.fontFamilies().toStringList();
    return families.isEmpty() ? QString() : families.first();
}

void FillDocument(QTextDocument* document, const QString& text, const QString& family = Sans,
                  qreal points = 12) {
    // Replaces the whole content by the text in one format; each newline in it starts a new
    // paragraph. With a trailing newline the last paragraph is left empty for a caller to fill.
    QTextCharFormat format;
    format.setFontFamilies({family});
    format.setFontPointSize(points);
    QTextCursor cursor(document);
    cursor.select(QTextCursor::Document);
    cursor.insertText(text, format);
}

void SetClipboard(const QMap<QString, QByteArray>& formats) {
    // The clipboard takes ownership of the data object, so it is not deleted here. It replaces
    // what the clipboard held: a format missing from the map is then not on offer.
    auto* data = new QMimeData;
    for (auto it = formats.begin(); it != formats.end(); ++it)
        data->setData(it.key(), it.value());
    QGuiApplication::clipboard()->setMimeData(data);
}

QByteArray RtfOf(const QString& text, bool bold) {
    TWPRtfStorage storage;
    QTextCharFormat format;
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    QTextCursor(storage.RtfText()).insertText(text, format);
    return storage.SaveRtf();
}

using InkImages::InkBands;
using InkImages::IsInk;

} // namespace

// QtTest calls init and cleanup around each test, and a slot whose name ends in _data fills the
// table of rows for the slot named before the suffix; that slot then runs once for each row, with
// a new editor each time.
class TestEditor : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    // Both are children of m_window and are deleted with it; between cleanup and the next init
    // they dangle.
    TWPRichText* m_editor = nullptr;
    QLineEdit* m_neighbour = nullptr;

    void Type(const QString& text) { QTest::keyClicks(m_editor, text); }
    // What the renderer paints on white in an image of the editor's picture's size.
    static QImage PaintedAs(const QImage& shown, TWPRenderer& renderer) {
        // The image has the size and format of the converted grab and starts white, as the
        // editor's background is, so the two can be compared pixel by pixel.
        QImage painted(shown.size(), QImage::Format_RGB32);
        painted.fill(Qt::white);
        QPainter painter(&painted);
        renderer.PaintToCanvas(&painter, 0, 0, painted.width(), painted.height(), 0,
                               TWPRenderer::PaintModeDraw);
        return painted;
    }
    QString Text() const { return m_editor->RtfText()->toPlainText(); }

private slots:
    void initTestCase() {
        // QFontInfo tells which font was really found. With a substitute the widths differ, and
        // the tests on line breaks and pixels could fail with nothing wrong in the editor.
        QVERIFY2(QFontInfo(QFont(Sans)).family() == Sans,
                 "the tests measure text in Liberation Sans (fonts-liberation2)");
        QVERIFY(QFontInfo(QFont(Serif)).family() == Serif);
    }

    // A window with the editor and a neighbour that could take the focus.
    void init() {
        m_window = std::make_unique<QWidget>();
        m_neighbour = new QLineEdit;
        m_editor = new TWPRichText;
        m_editor->SetScreenPixelsPerInch(96);
        // 2880 by 2160 twips are 2 by 1.5 inches: 192 by 144 pixels at 96 per inch and 100 % zoom,
        // which fits the 300 by 150 editor. Tests that give a renderer a page use the same
        // numbers, as line breaks depend on the width.
        m_editor->SetPageLayout(0, 0, 0, 0, 2880, 2160);
        m_neighbour->setParent(m_window.get());
        m_editor->setParent(m_window.get());
        m_neighbour->setGeometry(0, 0, 300, 30);
        m_editor->setGeometry(0, 40, 300, 150);
        m_window->resize(300, 200);
        m_window->show();
        m_window->activateWindow();
        // A widget has the focus when its window is active, and both come through the event loop,
        // so each is waited for before keys are sent.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_editor->SetFocus();
        QTRY_VERIFY(m_editor->hasFocus());
    }

    void cleanup() { m_window.reset(); }

    void settingsOfTheControl() {
        QCOMPARE(m_editor->frameShape(), QFrame::NoFrame);
        QCOMPARE(m_editor->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(m_editor->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(!m_editor->acceptDrops());
        QVERIFY(!m_editor->viewport()->acceptDrops());
        // An empty editor without the caret is plain white.
        m_neighbour->setFocus();
        QTRY_VERIFY(!m_editor->hasFocus());
        const QImage image = m_editor->grab().toImage();
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3)
                QCOMPARE(image.pixel(x, y), qRgb(255, 255, 255));
        m_editor->hide();
        QVERIFY(!m_editor->isVisible());
        m_editor->show();
        QVERIFY(m_editor->isVisible());
    }

    void caretOffsetsCountParagraphEnds() {
        m_editor->InsertText(QStringLiteral("ab\ncd"));
        // The paragraph mark counts as one character: a is 0, b 1, the mark 2, c 3, d 4 and the
        // end 5. So 3 is the place before c. Positions out of range are moved to the nearest end:
        // after X is typed the text has 6 characters, so 1000 gives 6 and -5 gives 0.
        QCOMPARE(m_editor->GetCaretPosition(), 5);
        m_editor->SetCaretPosition(3);
        Type(QStringLiteral("X"));
        QCOMPARE(Text(), QStringLiteral("ab\nXcd"));
        QCOMPARE(m_editor->GetCaretPosition(), 4);
        m_editor->SetCaretPosition(1000);
        QCOMPARE(m_editor->GetCaretPosition(), 6);
        m_editor->SetCaretPosition(-5);
        QCOMPARE(m_editor->GetCaretPosition(), 0);
        m_editor->SetCaretPosition(6);
        m_editor->CaretToStart();
        QCOMPARE(m_editor->GetCaretPosition(), 0);
    }

    void usualKeys() {
        Type(QStringLiteral("abc"));
        QTest::keyClick(m_editor, Qt::Key_Return);
        Type(QStringLiteral("de"));
        // Shift+Return puts a line separator into the paragraph instead of starting a new one, so
        // the block count stays 2. Offsets are then a 0, b 1, c 2, the mark 3, d 4, e 5, the
        // separator 6 and f 7, and Home goes to 7.
        QTest::keyClick(m_editor, Qt::Key_Return, Qt::ShiftModifier);
        Type(QStringLiteral("f"));
        QCOMPARE(m_editor->RtfText()->blockCount(), 2);
        QCOMPARE(m_editor->RtfText()->lastBlock().text(),
                 QStringLiteral("de") + QChar::LineSeparator + u'f');
        QTest::keyClick(m_editor, Qt::Key_Home);
        QCOMPARE(m_editor->GetCaretPosition(), 7); // start of the visual line after the break
        // Two steps up, as the caret stands on the third visual line: f is below de, which is
        // below abc.
        QTest::keyClick(m_editor, Qt::Key_Up);
        QTest::keyClick(m_editor, Qt::Key_Up);
        QTest::keyClick(m_editor, Qt::Key_Home);
        QCOMPARE(m_editor->GetCaretPosition(), 0);
        QTest::keyClick(m_editor, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(m_editor, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(m_editor->SelLength(), 2);
        QTest::keyClick(m_editor, Qt::Key_Delete);
        QCOMPARE(m_editor->RtfText()->firstBlock().text(), QStringLiteral("c"));
        QTest::keyClick(m_editor, Qt::Key_End);
        QTest::keyClick(m_editor, Qt::Key_Backspace);
        QCOMPARE(m_editor->RtfText()->firstBlock().text(), QString());
        // From the emptied first paragraph Right steps over its mark, which is one offset, to the
        // start of the second.
        QTest::keyClick(m_editor, Qt::Key_Right);
        QCOMPARE(m_editor->GetCaretPosition(), 1);
    }

    void undoAndRedoOfTyping_data() {
        QTest::addColumn<int>("redoKey");
        QTest::addColumn<int>("redoModifiers");
        QTest::newRow("Ctrl+Y") << int(Qt::Key_Y) << int(Qt::ControlModifier);
        QTest::newRow("Ctrl+Shift+Z")
            << int(Qt::Key_Z) << int(Qt::ControlModifier | Qt::ShiftModifier);
    }
    void undoAndRedoOfTyping() {
        QFETCH(int, redoKey);
        QFETCH(int, redoModifiers);
        // Five keys typed in a row form one undo step: a single Ctrl+Z empties the text and a
        // single redo brings back all of it.
        Type(QStringLiteral("hello"));
        QCOMPARE(Text(), QStringLiteral("hello"));
        QTest::keyClick(m_editor, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Text(), QString());
        QTest::keyClick(m_editor, Qt::Key(redoKey), Qt::KeyboardModifiers(redoModifiers));
        QCOMPARE(Text(), QStringLiteral("hello"));
        // A text copied in is a new start: there is nothing before it to undo.
        TWPRtfStorage storage;
        FillDocument(storage.RtfText(), QStringLiteral("label"));
        m_editor->Assign(storage);
        QTest::keyClick(m_editor, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Text(), QStringLiteral("label"));
    }

    void writingAttrAppliesToTheInsertionPoint() {
        Type(QStringLiteral("ab"));
        QSignalSpy changes(m_editor, &TWPRichText::OnChange);
        TWPWritingAttr attr = m_editor->GetWritingAttr();
        // Fonts and colours are given as indexes into the editor's tables: FontIndex adds the name
        // when it is new, and 9 and 11 are the standard red and yellow.
        attr.FontNr = m_editor->FontIndex(Serif);
        attr.Size = 20;
        attr.Style = WPStyle::Bold | WPStyle::Underline;
        attr.ColorNr = 9; // red
        attr.BGColorNr = 11;
        attr.CharSpacing = 30;
        m_editor->SetWritingAttr(attr);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(m_editor->GetWritingAttr(), attr);
        Type(QStringLiteral("cd"));
        // Offset 3 is d in abcd, the second character typed with the new attributes; offset 0
        // below is a, typed before them.
        const QTextCharFormat typed = FormatAt(m_editor->RtfText(), 3);
        QCOMPARE(FamilyOf(typed), Serif);
        QCOMPARE(typed.fontPointSize(), 20.0);
        QVERIFY(typed.fontWeight() >= QFont::Bold);
        QVERIFY(typed.fontUnderline());
        QVERIFY(!typed.fontItalic());
        QCOMPARE(typed.foreground().color(), QColor(255, 0, 0));
        QCOMPARE(typed.background().color(), QColor(255, 255, 0));
        QCOMPARE(typed.fontLetterSpacing(), 30.0);
        QCOMPARE(m_editor->GetWritingAttr(), attr);
        // What was there before keeps its attributes.
        const QTextCharFormat before = FormatAt(m_editor->RtfText(), 0);
        QVERIFY(before.fontWeight() < QFont::Bold);
        QCOMPARE(before.background().style(), Qt::NoBrush);
    }

    void writingAttrAppliesToTheSelection() {
        Type(QStringLiteral("one two"));
        // Offsets 4 to 6 are the word two, so 5 is inside the selection and 1 outside. The style
        // bits are added with |=, which keeps what the text has; the whole change must be one
        // OnChange and one undo step.
        m_editor->SetCaretPosition(4);
        m_editor->SetSelLength(3);
        QCOMPARE(m_editor->SelectedText(), QStringLiteral("two"));
        TWPWritingAttr attr = m_editor->GetWritingAttr();
        attr.Style |= WPStyle::Italic | WPStyle::StrikeOut;
        QSignalSpy changes(m_editor, &TWPRichText::OnChange);
        m_editor->SetWritingAttr(attr);
        QCOMPARE(changes.size(), 1);
        QVERIFY(FormatAt(m_editor->RtfText(), 5).fontItalic());
        QVERIFY(FormatAt(m_editor->RtfText(), 5).fontStrikeOut());
        QVERIFY(!FormatAt(m_editor->RtfText(), 1).fontItalic());
        // One undo step takes it back.
        QTest::keyClick(m_editor, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!FormatAt(m_editor->RtfText(), 5).fontItalic());
        QCOMPARE(Text(), QStringLiteral("one two"));
    }

    // The way an empty label gets its default font: attributes, then the caret to the
    // start, then typing.
    void defaultFontOfAnEmptyTextSurvivesCaretToStart() {
        TWPWritingAttr attr = m_editor->GetWritingAttr();
        attr.FontNr = m_editor->FontIndex(Serif);
        attr.Size = 16;
        attr.Style |= WPStyle::Italic;
        m_editor->SetWritingAttr(attr);
        // An empty text has no character to keep the format on, so the editor has to hold it while
        // the caret moves; otherwise x would come out in the earlier font.
        m_editor->CaretToStart();
        Type(QStringLiteral("x"));
        const QTextCharFormat typed = FormatAt(m_editor->RtfText(), 0);
        QCOMPARE(FamilyOf(typed), Serif);
        QCOMPARE(typed.fontPointSize(), 16.0);
        QVERIFY(typed.fontItalic());
    }

    void styleShortcuts_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<unsigned>("bit");
        QTest::newRow("Ctrl+B") << int(Qt::Key_B) << WPStyle::Bold;
        QTest::newRow("Ctrl+I") << int(Qt::Key_I) << WPStyle::Italic;
        QTest::newRow("Ctrl+U") << int(Qt::Key_U) << WPStyle::Underline;
    }
    void styleShortcuts() {
        QFETCH(int, key);
        QFETCH(unsigned, bit);
        // The shortcut is pressed before and after b, so the style is switched on and off again.
        // In abc, offset 1 must have the tested style and neither of the other two, and offsets 0
        // and 2 none at all.
        Type(QStringLiteral("a"));
        QTest::keyClick(m_editor, Qt::Key(key), Qt::ControlModifier);
        QVERIFY(m_editor->GetWritingAttr().Style & bit);
        Type(QStringLiteral("b"));
        QTest::keyClick(m_editor, Qt::Key(key), Qt::ControlModifier);
        Type(QStringLiteral("c"));
        QCOMPARE(Text(), QStringLiteral("abc"));
        const auto styled = [&](int position) { return FormatAt(m_editor->RtfText(), position); };
        QCOMPARE(styled(1).fontWeight() >= QFont::Bold, bit == WPStyle::Bold);
        QCOMPARE(styled(1).fontItalic(), bit == WPStyle::Italic);
        QCOMPARE(styled(1).fontUnderline(), bit == WPStyle::Underline);
        QVERIFY(styled(0).fontWeight() < QFont::Bold && !styled(0).fontItalic() &&
                !styled(0).fontUnderline());
        QVERIFY(styled(2).fontWeight() < QFont::Bold && !styled(2).fontItalic() &&
                !styled(2).fontUnderline());
    }

    void fontIndexIgnoresCase() {
        // The table starts with the label's default font.
        QCOMPARE(m_editor->FontIndex(QStringLiteral("arial")), 0);
        QCOMPARE(m_editor->FontIndex(QStringLiteral("ARIAL")), 0);
        const int count = m_editor->FontCount();
        // A new name goes to the end of the table, so its index equals the count before; finding
        // it again, in another case, must leave the count alone. Writing attributes hold such
        // indexes, so an entry may not move.
        const int serif = m_editor->FontIndex(QStringLiteral("Liberation Serif"));
        QCOMPARE(serif, count);
        QCOMPARE(m_editor->FontCount(), count + 1);
        QCOMPARE(m_editor->FontIndex(QStringLiteral("LIBERATION serif")), serif);
        QCOMPARE(m_editor->FontCount(), count + 1);
        QCOMPARE(m_editor->FontName(serif), QStringLiteral("Liberation Serif"));
        // Indexes stay valid when another text is copied in.
        TWPRtfStorage storage;
        FillDocument(storage.RtfText(), QStringLiteral("text"), QStringLiteral("DejaVu Sans"));
        // If Assign built the table anew for the incoming text, indexes an owner keeps would name
        // other fonts.
        m_editor->Assign(storage);
        QCOMPARE(m_editor->FontIndex(QStringLiteral("liberation serif")), serif);
        QCOMPARE(m_editor->FontName(m_editor->GetWritingAttr().FontNr),
                 QStringLiteral("DejaVu Sans"));
    }

    void indexesOfLargeTables() {
        TWPRichText editor;
        const int first = editor.FontCount(); // after the default font
        for (int i = 0; i < 10000; ++i)
            QCOMPARE(editor.FontIndex(QStringLiteral("Face %1").arg(i)), first + i);
        QCOMPARE(editor.FontCount(), first + 10000);
        // Other spellings find the entry made first, which keeps its spelling.
        for (int i = 0; i < 10000; i += 7)
            QCOMPARE(editor.FontIndex(QStringLiteral("FACE %1").arg(i)), first + i);
        QCOMPARE(editor.FontIndex(QStringLiteral("face 9999")), first + 9999);
        QCOMPARE(editor.FontName(first + 7), QStringLiteral("Face 7"));
        QCOMPARE(editor.FontIndex(QStringLiteral("ARIAL")), 0);
        // An empty name gives entry 0 and adds none, as the count of first + 10001 below confirms.
        QCOMPARE(editor.FontIndex(QString()), 0);
        // Case is ignored beyond ASCII too: capital and small a umlaut meet in one entry.
        const int umlaut = editor.FontIndex(QStringLiteral("Schrift \u00c4"));
        QCOMPARE(umlaut, first + 10000);
        QCOMPARE(editor.FontIndex(QStringLiteral("SCHRIFT \u00e4")), umlaut);
        QCOMPARE(editor.FontCount(), first + 10001);

        // Colours: the standard 16 first, then each new one once, alpha ignored.
        for (int i = 0; i < 10000; ++i)
            QCOMPARE(editor.ColorIndex(QColor(1, i / 256, i % 256)), 16 + i);
        QCOMPARE(editor.ColorCount(), 16 + 10000);
        // i is split into green and blue, so 4321 is (1, 16, 225), as 16 * 256 + 225 = 4321. Red 1
        // occurs in none of the standard sixteen, so each colour was new when added and got the
        // next index.
        for (int i = 0; i < 10000; i += 13) {
            QCOMPARE(editor.ColorIndex(QColor(1, i / 256, i % 256, 7)), 16 + i);
            QCOMPARE(editor.ColorTableEntry(16 + i), QColor(1, i / 256, i % 256));
        }
        QCOMPARE(editor.ColorIndex(QColor(0, 0, 255)), 12);
        QCOMPARE(editor.ColorIndex(QColor(255, 255, 255)), 15);
        QCOMPARE(editor.ColorCount(), 16 + 10000);
        // The writing attribute indexes the same tables.
        TWPWritingAttr attr = editor.GetWritingAttr();
        attr.FontNr = first + 4321;
        attr.ColorNr = 16 + 4321;
        editor.SetWritingAttr(attr);
        QCOMPARE(editor.GetWritingAttr().FontNr, first + 4321);
        QCOMPARE(editor.GetWritingAttr().ColorNr, 16 + 4321);
        QCOMPARE(editor.FontCount(), first + 10001);
    }

    void symbolCheckAsksTheGivenCacheOncePerName() {
        auto fonts = std::make_shared<SymbolFontCache>();
        // Both editors hold the same cache, and the name is asked for in three spellings through
        // two ways of setting a font. One query in all means that case is ignored and the answer
        // shared between editors.
        TWPRichText one(nullptr, fonts);
        TWPRichText two(nullptr, fonts);
        QCOMPARE(&one.Fonts(), fonts.get());
        for (TWPRichText* editor : {&one, &two}) {
            editor->InsertText(QStringLiteral("text"));
            editor->SelectAllText();
            editor->SetFontName(QStringLiteral("Face 1"));
            editor->SetFontName(QStringLiteral("FACE 1"));
            TWPWritingAttr attr = editor->GetWritingAttr();
            attr.FontNr = editor->FontIndex(QStringLiteral("face 1"));
            editor->SetWritingAttr(attr);
        }
        QCOMPARE(fonts->Queries(), 1);
        // What the editor copies out is written with the same cache.
        one.CopyToClipboard();
        QCOMPARE(fonts->Queries(), 1 + 1 + 1); // Face 1's pitch, the default font's symbol
        // The second copy needs the same answers, which the cache already has, so the count stays
        // 3.
        two.CopyToClipboard();
        QCOMPARE(fonts->Queries(), 3);
        // Without one, an editor asks its own.
        TWPRichText own;
        QVERIFY(&own.Fonts() != fonts.get());
    }

    void colorTable() {
        const QList<QColor> expected = {
            QColor(0, 0, 0),       QColor(128, 0, 0),   QColor(0, 128, 0),   QColor(128, 128, 0),
            QColor(0, 0, 128),     QColor(128, 0, 128), QColor(0, 128, 128), QColor(128, 128, 128),
            QColor(192, 192, 192), QColor(255, 0, 0),   QColor(0, 255, 0),   QColor(255, 255, 0),
            QColor(0, 0, 255),     QColor(255, 0, 255), QColor(0, 255, 255), QColor(255, 255, 255)};
        for (int i = 0; i < 16; ++i)
            QCOMPARE(m_editor->ColorTableEntry(i), expected[i]);
        // Index 16 is the first free one and has no colour until ColorIndex adds (1, 2, 3) below;
        // outside the table the entry is an invalid QColor, not black.
        QVERIFY(!m_editor->ColorTableEntry(16).isValid());
        QVERIFY(!m_editor->ColorTableEntry(-1).isValid());
        QCOMPARE(m_editor->ColorIndex(QColor(0, 0, 255)), 12);
        QCOMPARE(m_editor->ColorIndex(QColor(1, 2, 3)), 16);
        QCOMPARE(m_editor->ColorTableEntry(16), QColor(1, 2, 3));
        // Colours the text uses get entries as they are met.
        QTextCharFormat orange;
        orange.setForeground(QColor(255, 128, 0));
        // The colour enters through the document, past the editor's own methods, so it must get
        // its entry by the time GetWritingAttr has returned its number.
        QTextCursor(m_editor->RtfText()).insertText(QStringLiteral("o"), orange);
        m_editor->SetCaretPosition(1);
        QCOMPARE(m_editor->ColorTableEntry(m_editor->GetWritingAttr().ColorNr),
                 QColor(255, 128, 0));
    }

    void windowsColours_data() {
        QTest::addColumn<uint>("windows");
        QTest::addColumn<QColor>("color");
        QTest::newRow("red in the low byte") << 0x000000ffu << QColor(255, 0, 0);
        QTest::newRow("green") << 0x0000ff00u << QColor(0, 255, 0);
        QTest::newRow("blue in the third") << 0x00ff0000u << QColor(0, 0, 255);
        QTest::newRow("maroon") << 0x00000080u << QColor(128, 0, 0);
        // Red is in the lowest byte, green in the second and blue in the third, so 0x00123456 is
        // red 0x56, green 0x34, blue 0x12; three different values show a swap that a grey would
        // hide.
        QTest::newRow("mixed") << 0x00123456u << QColor(0x56, 0x34, 0x12);
    }
    void windowsColours() {
        QFETCH(uint, windows);
        QFETCH(QColor, color);
        QCOMPARE(WPColor::FromWindows(windows), color);
        QCOMPARE(WPColor::ToWindows(color), windows);
        // The high byte (system colour flags) does not leak into the colour.
        QCOMPARE(WPColor::FromWindows(windows | 0xff000000u), color);
    }

    void insertTextRaisesChange() {
        QSignalSpy changes(m_editor, &TWPRichText::OnChange);
        m_editor->InsertText(QStringLiteral("abc"));
        QCOMPARE(changes.size(), 1);
        QCOMPARE(Text(), QStringLiteral("abc"));
        // Replacing b takes a deletion and an insertion but must raise one change, so the count
        // goes from 1 to 2. The carriage return and line feed together make one paragraph break,
        // not two.
        m_editor->SetCaretPosition(1);
        m_editor->SetSelLength(1);
        m_editor->InsertText(QStringLiteral("XY\r\nZ"));
        QCOMPARE(Text(), QStringLiteral("aXY\nZc"));
        QCOMPARE(m_editor->RtfText()->blockCount(), 2);
        QCOMPARE(changes.size(), 2);
        // Typing raises it too, once a key.
        Type(QStringLiteral("12"));
        QCOMPARE(changes.size(), 4);
        // Read-only holds for the owner's InsertText as well as for keys, and a refused call
        // raises no change.
        m_editor->SetReadOnly(true);
        m_editor->InsertText(QStringLiteral("no"));
        Type(QStringLiteral("no"));
        QCOMPARE(Text(), QStringLiteral("aXY\nZ12c"));
        QCOMPARE(changes.size(), 4);
    }

    void selectionOperations() {
        Type(QStringLiteral("hello world"));
        m_editor->SelectAllText();
        QCOMPARE(m_editor->SelStart(), 0);
        QCOMPARE(m_editor->SelLength(), 11);
        // A length of 0 collapses the selection to its start, not to its end, so the caret is at
        // 0. A length is measured from the caret: 100 from offset 6 stops at the end of the text,
        // and -6 selects backwards to 0.
        m_editor->SetSelLength(0);
        QCOMPARE(m_editor->SelLength(), 0);
        QCOMPARE(m_editor->GetCaretPosition(), 0);
        m_editor->SetCaretPosition(6);
        m_editor->SetSelLength(100);
        QCOMPARE(m_editor->SelectedText(), QStringLiteral("world"));
        m_editor->SetCaretPosition(6);
        m_editor->SetSelLength(-6);
        QCOMPARE(m_editor->SelectedText(), QStringLiteral("hello "));
    }

    void clearAndReformat() {
        Type(QStringLiteral("abc"));
        m_editor->SetAlignment(Qt::AlignHCenter);
        QSignalSpy changes(m_editor, &TWPRichText::OnChange);
        m_editor->Clear();
        QCOMPARE(changes.size(), 1);
        QCOMPARE(Text(), QString());
        // A QTextDocument without text still counts 1 for its last paragraph mark. TextHeight is 0
        // all the same.
        QVERIFY(m_editor->RtfText()->characterCount() == 1);
        QCOMPARE(m_editor->Alignment(), Qt::Alignment(Qt::AlignLeft));
        QCOMPARE(m_editor->TextHeight(), 0);
        m_editor->InsertText(Words);
        const QList<int> lines = m_editor->LineStarts();
        // Reformat lays out again without altering the text: the breaks stay, and the change count
        // of 2 comes from Clear and InsertText.
        m_editor->Reformat();
        QCOMPARE(m_editor->LineStarts(), lines);
        QCOMPARE(changes.size(), 2);
    }

    void setIndentsForTheCurrentParagraph() {
        m_editor->InsertText(QStringLiteral("one\ntwo"));
        // InsertText leaves the caret at the end, in the second paragraph, so the indents go there
        // and the first keeps a margin of 0. They are stored in the block format in twips.
        m_editor->SetIndents(100, 720, 360);
        const QTextBlockFormat second = m_editor->RtfText()->lastBlock().blockFormat();
        QCOMPARE(second.textIndent(), 100.0);
        QCOMPARE(second.leftMargin(), 720.0);
        QCOMPARE(second.rightMargin(), 360.0);
        QCOMPARE(m_editor->RtfText()->firstBlock().blockFormat().leftMargin(), 0.0);
        // The paragraph now wraps in 2880 - 720 - 360 twips.
        m_editor->InsertText(QStringLiteral(" ") + Words);
        // The renderer lays out the same document on the same page, so equal line starts show that
        // both honour the indents: the lines have 1800 twips, 1.25 inch, and the first one 100
        // less for its indent.
        TWPRenderer renderer;
        renderer.Assign(m_editor->RtfText());
        renderer.SetPageLayout(0, 0, 0, 0, 2880, 2160);
        QCOMPARE(renderer.LineStarts(), m_editor->LineStarts());
        QVERIFY(m_editor->LineCount() >= 4);
    }

    void copyPutsRtfAndPlainTextOnTheClipboard() {
        Type(QStringLiteral("Hello "));
        QTest::keyClick(m_editor, Qt::Key_B, Qt::ControlModifier);
        Type(QStringLiteral("World"));
        QTest::keyClick(m_editor, Qt::Key_Return);
        Type(QStringLiteral("Two"));
        // W is at offset 6, and 9 characters take World, the paragraph mark and Two.
        m_editor->SetCaretPosition(6);
        m_editor->SetSelLength(9);
        m_editor->CopyToClipboard();
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data->hasFormat(QStringLiteral("text/rtf")));
        QCOMPARE(data->text(), QStringLiteral("World\nTwo"));
        TWPRtfStorage copied;
        copied.LoadRtf(data->data(QStringLiteral("text/rtf")));
        QCOMPARE(copied.RtfText()->toPlainText(), QStringLiteral("World\nTwo"));
        QVERIFY(FormatAt(copied.RtfText(), 0).fontWeight() >= QFont::Bold);
        // Copying leaves the text alone; cutting takes the selection out.
        QCOMPARE(Text(), QStringLiteral("Hello World\nTwo"));
        m_editor->SetCaretPosition(0);
        m_editor->SetSelLength(6);
        QTest::keyClick(m_editor, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(Text(), QStringLiteral("World\nTwo"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Hello "));
    }

    void pastePrefersRtf_data() {
        QTest::addColumn<QStringList>("formats");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("bold");
        QTest::newRow("rtf over html and text")
            << QStringList{"text/rtf", "text/html", "text/plain"} << "[rtf]" << true;
        QTest::newRow("application/rtf")
            << QStringList{"application/rtf", "text/html", "text/plain"} << "[rtf]" << true;
        QTest::newRow("html over text")
            << QStringList{"text/html", "text/plain"} << "[html]" << true;
        QTest::newRow("plain text") << QStringList{"text/plain"} << "[plain]" << false;
    }
    void pastePrefersRtf() {
        QFETCH(QStringList, formats);
        QFETCH(QString, expected);
        QFETCH(bool, bold);
        QMap<QString, QByteArray> clipboard;
        for (const QString& format : formats) {
            if (format.endsWith(u"rtf"))
                clipboard[format] = RtfOf(QStringLiteral("[rtf]"), true);
            else if (format == u"text/html")
                clipboard[format] = "<b>[html]</b>";
            else
                clipboard[format] = "[plain]";
        }
        SetClipboard(clipboard);
        Type(QStringLiteral("a--b"));
        // The two hyphens at offsets 1 and 2 are selected and must be replaced, in one change. The
        // text pasted names the format it was taken from, and the caret ends behind it: with [rtf]
        // at 1 + 5 = 6. Offset 2 is its second character.
        m_editor->SetCaretPosition(1);
        m_editor->SetSelLength(2);
        QSignalSpy changes(m_editor, &TWPRichText::OnChange);
        m_editor->PasteFromClipboard();
        QCOMPARE(changes.size(), 1);
        QCOMPARE(Text(), u'a' + expected + u'b');
        QCOMPARE(m_editor->GetCaretPosition(), 1 + expected.size());
        QCOMPARE(FormatAt(m_editor->RtfText(), 2).fontWeight() >= QFont::Bold, bold);
    }

    // RTF is read as RTF under every name programs offer it by, and its source never
    // lands in a label as text.
    void pasteReadsRtfUnderEveryName_data() {
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QStringList>("contents"); // "rtf", "enriched" or "plain", by type
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("bold");
        const QStringList rtf{"rtf"};
        // Each name alone becomes a row, also in capitals, with a parameter, or in the wrapper Qt
        // gives to Windows formats it does not know.
        for (const char* type :
             {"text/rtf", "application/rtf", "text/richtext", "application/x-rtf",
              "Rich Text Format", "TEXT/RTF", "text/rtf;charset=windows-1252",
              "application/x-qt-windows-mime;value=\"Rich Text Format\""})
            QTest::newRow(type) << QStringList{type} << rtf << "[rtf]" << true;
        QTest::newRow("text/richtext, its source as text/plain")
            << QStringList{"text/richtext", "text/plain"} << QStringList{"rtf", "rtf"} << "[rtf]"
            << true;
        QTest::newRow("RTF as text/plain only")
            << QStringList{"text/plain"} << rtf << "[rtf]" << true;
        QTest::newRow("text/richtext that is not RTF")
            << QStringList{"text/richtext", "text/plain"} << QStringList{"enriched", "plain"}
            << "[plain]" << false;
    }
    void pasteReadsRtfUnderEveryName() {
        QFETCH(QStringList, types);
        QFETCH(QStringList, contents);
        QFETCH(QString, expected);
        QFETCH(bool, bold);
        QMap<QString, QByteArray> clipboard;
        // The content decides, not the name alone: the RTF comes after a line break and must still
        // be recognised, while the enriched text has a name RTF also goes by but another form, so
        // the plain text beside it is taken.
        for (qsizetype i = 0; i < types.size(); ++i)
            clipboard[types[i]] = contents[i] == u"rtf"        ? "\r\n" + RtfOf("[rtf]", true)
                                  : contents[i] == u"enriched" ? QByteArray("<bold>[rtf]</bold>")
                                                               : QByteArray("[plain]");
        SetClipboard(clipboard);
        Type(QStringLiteral("a--b"));
        m_editor->SetCaretPosition(1);
        m_editor->SetSelLength(2);
        m_editor->PasteFromClipboard();
        QCOMPARE(Text(), u'a' + expected + u'b');
        QCOMPARE(FormatAt(m_editor->RtfText(), 2).fontWeight() >= QFont::Bold, bold);
    }

    // What no label could hold is refused before it is read.
    void pasteFarLargerThanAnyLabelIsRefused_data() {
        QTest::addColumn<QString>("type");
        QTest::newRow("RTF") << "text/rtf";
        QTest::newRow("HTML") << "text/html";
        QTest::newRow("plain text") << "text/plain";
    }
    void pasteFarLargerThanAnyLabelIsRefused() {
        QFETCH(QString, type);
        // The RTF row needs its opening to look like RTF. The filling alone is one byte over the
        // limit, so the data is too large for each type; ab staying alone shows that not even a
        // cut-off part was inserted.
        QByteArray huge = type == u"text/rtf" ? QByteArray("{\\rtf1 ") : QByteArray();
        huge += QByteArray(BoundedFile::LabelTextLimit + 1, 'x');
        SetClipboard({{type, huge}});
        Type(QStringLiteral("ab"));
        m_editor->PasteFromClipboard();
        QCOMPARE(Text(), QStringLiteral("ab"));
    }

    // Programs that take HTML and no RTF get the formatting too, in CSS units.
    void copyOffersHtmlWithTheFormatting() {
        TWPWritingAttr attr = m_editor->GetWritingAttr();
        attr.FontNr = m_editor->FontIndex(Serif);
        attr.Size = 14;
        attr.Style = WPStyle::Bold;
        attr.ColorNr = 9; // red
        m_editor->SetWritingAttr(attr);
        Type(QStringLiteral("Taxes"));
        // 720 twips are half an inch, which in CSS is 48 pixels; the size stays 14 in points.
        m_editor->SetIndents(0, 720, 0);
        m_editor->SelectAllText();
        m_editor->CopyToClipboard();
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data->hasHtml());
        QTextDocument other; // as another program reads it, at 96 CSS pixels an inch
        other.setHtml(data->html());
        QCOMPARE(other.toPlainText(), QStringLiteral("Taxes"));
        const QTextCharFormat format = FormatAt(&other, 1);
        QCOMPARE(FamilyOf(format), Serif);
        QCOMPARE(format.fontPointSize(), 14.0);
        QVERIFY(format.fontWeight() >= QFont::Bold);
        QCOMPARE(format.foreground().color(), QColor(255, 0, 0));
        QCOMPARE(other.firstBlock().blockFormat().leftMargin(), 48.0); // half an inch
        // RTF and plain text are still there.
        QVERIFY(data->hasFormat(QStringLiteral("text/rtf")));
        QCOMPARE(data->text(), QStringLiteral("Taxes"));
    }

    void pasteWithTheKeyboardAndOfSeveralParagraphs() {
        TWPRtfStorage source;
        FillDocument(source.RtfText(), QStringLiteral("one\ntwo"));
        // The source's second paragraph alone is centred. Pasted between the brackets, its format
        // must win for the last paragraph, though that ends with the bracket that was there
        // before.
        QTextCursor cursor(source.RtfText()->lastBlock());
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        cursor.setBlockFormat(centred);
        SetClipboard({{QStringLiteral("text/rtf"), source.SaveRtf()}});
        Type(QStringLiteral("[]"));
        m_editor->SetCaretPosition(1);
        QTest::keyClick(m_editor, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Text(), QStringLiteral("[one\ntwo]"));
        QCOMPARE(m_editor->RtfText()->lastBlock().blockFormat().alignment() &
                     Qt::AlignHorizontal_Mask,
                 Qt::AlignHCenter);
        QCOMPARE(FamilyOf(FormatAt(m_editor->RtfText(), 1)), Sans);
        QCOMPARE(FormatAt(m_editor->RtfText(), 1).fontPointSize(), 12.0);
        // One undo step takes the paste back.
        QTest::keyClick(m_editor, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Text(), QStringLiteral("[]"));
    }

    // HTML measures in CSS pixels; the text must keep its size in points.
    void pastedHtmlKeepsItsSize() {
        // At 96 CSS pixels an inch, 16 px are 16 * 72 / 96 = 12 points and 48 px are 0.5 inch, 720
        // twips. With the numbers taken over unchanged, the text would come out too large and the
        // margin too small.
        SetClipboard({{QStringLiteral("text/html"),
                       "<p style='margin-left:48px'><span style='font-size:16px'>big</span></p>"}});
        m_editor->PasteFromClipboard();
        QCOMPARE(Text(), QStringLiteral("big"));
        QCOMPARE(FormatAt(m_editor->RtfText(), 0).fontPointSize(), 12.0);
        QCOMPARE(m_editor->RtfText()->firstBlock().blockFormat().leftMargin(), 720.0);
    }

    // HTML nested too deeply or with too many elements for Qt's parser comes as its
    // text alone, with a word for the status bar; what only looks like such HTML (tags in
    // comments, scripts, CDATA or quoted values, elements that end without end tags)
    // keeps its formatting.
    void pasteOfHtmlBeyondTheLimitsKeepsOnlyItsText_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("formatted"); // the first character bold or italic
        const int depth = PastedHtml::DepthLimit;
        const auto nested = [](const QString& tag, int times, const QString& inner) {
            return QStringLiteral("<%1>").arg(tag).repeated(times) + inner +
                   QStringLiteral("</%1>").arg(tag).repeated(times);
        };
        const QString many = QStringLiteral("<b>x</b>").repeated(PastedHtml::ElementLimit);
        QTest::newRow("nested at the depth limit") << nested("b", depth, "deep") << "deep" << true;
        QTest::newRow("nested one deeper") << nested("b", depth + 1, "deep") << "deep" << false;
        QTest::newRow("div nested 50000 deep") << nested("div", 50000, "deep") << "deep" << false;
        QTest::newRow("elements at the limit")
            << many << QString(PastedHtml::ElementLimit, u'x') << true;
        QTest::newRow("one element more")
            << many + "<b>x</b>" << QString(PastedHtml::ElementLimit + 1, u'x') << false;
        // A new p ends the one before it, and li likewise, so depth + 1 of them in a row do not
        // nest. In the expected text each ends with a line break but the last, hence chopped(1).
        QTest::newRow("no end tags for depth")
            << "<b>x</b>" + QStringLiteral("<p>p").repeated(depth + 1) + "<ul>" +
                   QStringLiteral("<li>i").repeated(depth + 1) + "</ul>"
            << "x\n" + QStringLiteral("p\n").repeated(depth + 1) +
                   QStringLiteral("i\n").repeated(depth + 1).chopped(1)
            << true;
        QTest::newRow("end tags of nothing open")
            << QStringLiteral("</i>").repeated(depth + 1) + "<b>x</b>"
            << "x" << true;
        // These tags are left open: wherever they count, the depth goes one over the limit, and
        // where they are mere text of a comment or a value the italic x keeps its format.
        const QString deep = QStringLiteral("<b>").repeated(depth + 1);
        QTest::newRow("tags in a comment") << "<!-- " + deep + " --><i>x</i>"
                                           << "x" << true;
        // Qt reads tags in scripts and style sheets, and ends CDATA at its first '>'.
        QTest::newRow("tags in a style sheet") << "<style>" + deep + "</STYLE><i>x</i>"
                                               << "x" << false;
        QTest::newRow("tags in a script") << "<script>s = '" + deep + "';</script><i>x</i>"
                                          << "x" << false;
        QTest::newRow("tags in CDATA") << "<![CDATA[" + deep + "]]><i>x</i>"
                                       << "]]>x" << false;
        QTest::newRow("tags Qt reads where browsers see text")
            << QStringLiteral("< 3>").repeated(depth + 1) + "<i>x</i>"
            << QStringLiteral("< 3>").repeated(depth + 1) + "x" << false;
        // Each round must leave three elements open, the last because the end tag c.2 does not
        // close c.1. depth / 3 + 1 rounds make more than depth whatever the remainder: with a
        // depth of 10, 4 rounds open 12.
        QTest::newRow("elements Qt nests that browsers do not")
            << QStringLiteral("<wbr><option><c.1></c.2>").repeated(depth / 3 + 1) + "<i>x</i>"
            << "x" << false;
        QTest::newRow("tags in a quoted value")
            << "<i title=\"" + deep + "\" alt='>" + deep + "'>x</i>"
            << "x" << true;
        QTest::newRow("tags after an escaped quote") << "<i title='it\\'s " + deep + "'>x</i>"
                                                     << "x" << true;
        // The value begins with a, so the quote inside it opens nothing, and the first '>' ends
        // the tag. The remaining tags count as real ones, and the closing quote and bracket are
        // left over as text before x.
        QTest::newRow("a quote within a value is none") << "<i title=a\"" + deep + "\">x</i>"
                                                        << "\">x" << false;
    }
    void pasteOfHtmlBeyondTheLimitsKeepsOnlyItsText() {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        QFETCH(bool, formatted);
        auto* data = new QMimeData;
        data->setHtml(html);
        QGuiApplication::clipboard()->setMimeData(data);
        QSignalSpy notices(m_editor, &TWPRichText::OnNotice);
        QSignalSpy changes(m_editor, &TWPRichText::OnChange);
        m_editor->PasteFromClipboard();
        QCOMPARE(Text(), expected);
        QCOMPARE(changes.size(), 1);
        const QTextCharFormat format = FormatAt(m_editor->RtfText(), 0);
        QCOMPARE(format.fontWeight() >= QFont::Bold || format.fontItalic(), formatted);
        // The notice and the loss of formatting go together: formatted text comes silently, text
        // alone with a single notice. In both cases the paste is one change.
        QCOMPARE(notices.size(), formatted ? 0 : 1);
        if (!formatted)
            QVERIFY(notices[0][0].toString().contains(u"without formatting"));
    }

    // The text of HTML pasted without its formatting reads as a browser shows it.
    void htmlPastedAsTextReadsAsShown_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whitespace collapsed") << "  one \n\t two  "
                                              << "one two";
        QTest::newRow("line breaks") << "one<br>two<br/><BR >three"
                                     << "one\ntwo\n\nthree";
        // An item's missing end tag is no obstacle, and blocks that touch or have white space
        // between them give one line break, not two or an empty line.
        QTest::newRow("blocks") << "<h1>Title</h1><p>one</p>\n<p> two </p><ul><li>a<li>b</ul>after"
                                << "Title\none\ntwo\na\nb\nafter";
        QTest::newRow("table cells") << "<table><tr><td>a</td> <td>b</td></tr>\n<tr><th>c<th>d"
                                     << "a\tb\nc\td";
        // Known references are resolved, with numbers in decimal and in hexadecimal after x or X;
        // an unknown name, and one without its semicolon, stay as written.
        QTest::newRow("references")
            << "&lt;b&gt; &amp; &quot;&#65;&#x42;&#X43;&nbsp;&euro;&copy; &bogus; &amp"
            << "<b> & \"ABC \u20ac\u00a9 &bogus; &amp"; // no-break space read as a space
        // Zero, a surrogate and a number beyond 0x10FFFF are no characters, so each gives the
        // replacement character.
        QTest::newRow("bad code points") << "&#0;&#xD800;&#x110000;"
                                         << "\ufffd\ufffd\ufffd";
        QTest::newRow("head, script, style and comments left out")
            << "<html><head><title>T</title><style>p{}</style></head><body><!--StartFragment-->"
               "a<script>x='<p>'</script>b<!--EndFragment--></body></html>"
            << "ab";
        // A bracket followed by a space or a digit starts no tag and is kept as text.
        QTest::newRow("a lone angle bracket") << "a < b <3 c"
                                              << "a < b <3 c";
        QTest::newRow("formatting only") << "<b>bo</b><i>ld</i> <span style='x'>s</span>"
                                         << "bold s";
    }
    void htmlPastedAsTextReadsAsShown() {
        QFETCH(QString, body);
        QFETCH(QString, expected);
        // The spans go one beyond the depth limit to force the path that keeps the text alone, and
        // add no text or line breaks of their own. The notice proves that the path was taken;
        // without it Qt's parser would be what is tested.
        const int depth = PastedHtml::DepthLimit + 1;
        auto* data = new QMimeData;
        data->setHtml(QStringLiteral("<span>").repeated(depth) + body +
                      QStringLiteral("</span>").repeated(depth));
        QGuiApplication::clipboard()->setMimeData(data);
        QSignalSpy notices(m_editor, &TWPRichText::OnNotice);
        m_editor->PasteFromClipboard();
        QCOMPARE(notices.size(), 1);
        QCOMPARE(Text(), expected);
    }

    void symbolCopiedFromAnotherControlArrivesWhole() {
        // A single character in its own font and size is sent from one control to another. The
        // selection is dropped after copying, so the clipboard must have its own copy. blockCount
        // stays 1: the paste must not split the paragraph it goes into.
        TWPRichText symbol;
        symbol.SetReadOnly(false);
        TWPWritingAttr attr = symbol.GetWritingAttr();
        attr.FontNr = symbol.FontIndex(Serif);
        attr.ColorNr = 0;
        attr.Size = 20;
        symbol.SetWritingAttr(attr);
        symbol.InsertText(QStringLiteral("\u00a9"));
        symbol.Reformat();
        symbol.SelectAllText();
        symbol.CopyToClipboard();
        symbol.SetSelLength(0);
        Type(QStringLiteral("ab"));
        m_editor->SetCaretPosition(1);
        m_editor->PasteFromClipboard();
        QCOMPARE(Text(), QStringLiteral("a\u00a9b"));
        QCOMPARE(m_editor->RtfText()->blockCount(), 1);
        QCOMPARE(FamilyOf(FormatAt(m_editor->RtfText(), 1)), Serif);
        QCOMPARE(FormatAt(m_editor->RtfText(), 1).fontPointSize(), 20.0);
    }

    void keyPressHookSeesCtrlAAsCodeOne() {
        QList<int> seen;
        // The signal passes the key by reference and the editor uses what the handler leaves in
        // it: a null character swallows the key, another one replaces it, so x arrives as y. This
        // works because the handler runs directly in the emit.
        connect(m_editor, &TWPRichText::OnKeyPress, this, [&](QChar& key) {
            seen.append(key.unicode());
            if (key.unicode() == 1) {
                m_editor->SelectAllText();
                key = QChar();
            } else if (key == u'x') {
                key = u'y';
            }
        });
        Type(QStringLiteral("abx"));
        QCOMPARE(Text(), QStringLiteral("aby"));
        QTest::keyClick(m_editor, Qt::Key_A, Qt::ControlModifier);
        // Control keys come as their ASCII codes: Ctrl+A is 1, and below Return is 13 and
        // Backspace 8.
        QCOMPARE(seen, (QList<int>{'a', 'b', 'x', 1}));
        QCOMPARE(Text(), QStringLiteral("aby"));
        QCOMPARE(m_editor->SelLength(), 3);
        QTest::keyClick(m_editor, Qt::Key_Return);
        QTest::keyClick(m_editor, Qt::Key_Backspace);
        QCOMPARE(seen.mid(4), (QList<int>{13, 8}));
    }

    void tabReachesTheOwner() {
        QList<int> seen;
        connect(m_editor, &TWPRichText::OnKeyPress, this,
                [&](QChar& key) { seen.append(key.unicode()); });
        int tabsSeenByTheApplication = 0;
        struct Filter : QObject {
            int* count;
            // Installed on the application, the filter sees the key press before the editor does,
            // and returning false lets it go on. An unhandled press may be passed to the parent
            // and seen again, hence at least one.
            bool eventFilter(QObject*, QEvent* event) override {
                if (event->type() == QEvent::KeyPress &&
                    static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab)
                    ++*count;
                return false;
            }
        } filter;
        filter.count = &tabsSeenByTheApplication;
        qApp->installEventFilter(&filter);
        Type(QStringLiteral("a"));
        QTest::keyClick(m_editor, Qt::Key_Tab);
        QTest::keyClick(m_editor, Qt::Key_Backtab, Qt::ShiftModifier);
        qApp->removeEventFilter(&filter);
        QCOMPARE(Text(), QStringLiteral("a"));
        QVERIFY(m_editor->hasFocus());
        // Both Tab and Shift+Tab reach the handler as 9. Neither moves the focus to the neighbour
        // nor puts a tab into the text.
        QCOMPARE(seen, (QList<int>{'a', 9, 9}));
        QVERIFY(tabsSeenByTheApplication >= 1);
    }

    void enterAndClickEvents() {
        QSignalSpy enters(m_editor, &TWPRichText::OnEnter);
        QSignalSpy clicks(m_editor, &TWPRichText::OnClick);
        // init has already given the editor the focus, so it must be taken away first for SetFocus
        // to cause an OnEnter.
        m_neighbour->setFocus();
        QTRY_VERIFY(!m_editor->hasFocus());
        QCOMPARE(enters.size(), 0);
        m_editor->SetFocus();
        QTRY_COMPARE(enters.size(), 1);
        m_editor->InsertText(QStringLiteral("HHHH HHHH"));
        // A click places the caret where it lands.
        QTest::mouseClick(m_editor->viewport(), Qt::LeftButton, {}, QPoint(1, 8));
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(m_editor->GetCaretPosition(), 0);
        // With the focus elsewhere one click does three things: it raises OnClick, takes the
        // focus, which raises OnEnter, and puts the caret at 9, the end of the text, as x 290 is
        // right of it.
        m_neighbour->setFocus();
        QTest::mouseClick(m_editor->viewport(), Qt::LeftButton, {}, QPoint(290, 8));
        QTRY_VERIFY(m_editor->hasFocus());
        QCOMPARE(m_editor->GetCaretPosition(), 9);
        QCOMPARE(clicks.size(), 2);
        QCOMPARE(enters.size(), 2);
    }

    // Dragging over a selection selects anew: text is never dragged away.
    void noDragAndDrop() {
        m_editor->InsertText(QStringLiteral("HHHH HHHH"));
        m_editor->SelectAllText();
        // The press lands inside the selection, where an ordinary text edit would begin to drag
        // the text. A selection shorter than 9 shows that a new one was started.
        QTest::mousePress(m_editor->viewport(), Qt::LeftButton, {}, QPoint(10, 8));
        QTest::mouseMove(m_editor->viewport(), QPoint(60, 8));
        QTest::mouseRelease(m_editor->viewport(), Qt::LeftButton, {}, QPoint(60, 8));
        QCOMPARE(Text(), QStringLiteral("HHHH HHHH"));
        QVERIFY(m_editor->SelLength() < 9);
    }

    void popupMenuIsTheOwners() {
        QContextMenuEvent none(QContextMenuEvent::Mouse, QPoint(5, 5),
                               m_editor->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(m_editor->viewport(), &none);
        QVERIFY(!QApplication::activePopupWidget());
        QMenu menu;
        menu.addAction(QStringLiteral("Clear Contents"));
        m_editor->SetPopupMenu(&menu);
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                m_editor->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(m_editor->viewport(), &event);
        QTRY_VERIFY(menu.isVisible());
        menu.close();
    }

    void caretIsVisible() {
        // A left margin of 720 twips is 48 pixels at 96 per inch and moves the caret away from the
        // edge. The space typed is deleted again, so the caret is the one thing drawn.
        m_editor->SetPageLayout(720, 0, 0, 0, 2880, 2160);
        Type(QStringLiteral(" "));
        QTest::keyClick(m_editor, Qt::Key_Backspace);
        const QImage image = m_editor->grab().toImage();
        // Half an inch in at 96 dpi: a one-pixel black bar as tall as a line.
        int dark = 0;
        for (int y = 0; y < 20; ++y)
            dark += IsInk(image.pixel(48, y));
        QVERIFY2(dark >= 10, qPrintable(QString::number(dark)));
        for (int y = 0; y < 20; ++y) {
            // Columns 46 and 50 must be blank, so the bar cannot be wider than the three pixels
            // between them.
            QVERIFY(!IsInk(image.pixel(46, y)));
            QVERIFY(!IsInk(image.pixel(50, y)));
        }
    }

    void textHeightGrowsWithLinesAndScalesWithZoom() {
        QCOMPARE(m_editor->TextHeight(), 0);
        m_editor->InsertText(QStringLiteral("H"));
        const int one = m_editor->TextHeight();
        QVERIFY(one > 10);
        m_editor->InsertText(QStringLiteral("\nH"));
        const int two = m_editor->TextHeight();
        // Heights are whole pixels, so each comparison allows one pixel of rounding. Zoom and
        // resolution both scale: 60 % gives six tenths, and 120 pixels per inch give 120 / 96 =
        // 1.25 times the height.
        QVERIFY(std::abs(two - 2 * one) <= 1);
        m_editor->SetZooming(200);
        QVERIFY(std::abs(m_editor->TextHeight() - 2 * two) <= 1);
        m_editor->SetZooming(60);
        QVERIFY(std::abs(m_editor->TextHeight() - two * 6 / 10) <= 1);
        m_editor->SetZooming(100);
        m_editor->SetScreenPixelsPerInch(120);
        QVERIFY(std::abs(m_editor->TextHeight() - two * 120 / 96) <= 1);
        // A paragraph mark alone still has a line's height; no characters have none.
        m_editor->Clear();
        m_editor->InsertText(QStringLiteral("\n"));
        QVERIFY(m_editor->TextHeight() > 0);
    }

    void zoomNeverChangesLineBreaks() {
        m_editor->InsertText(Words + u'\n' + Words.toLower());
        const QList<int> lines = m_editor->LineStarts();
        QVERIFY(lines.size() >= 6);
        // The breaks must not depend on the screen's scale: character widths rounded to pixels at
        // 60 % could move words to other lines, and the editor would then show other lines than
        // the paper.
        for (int zoom : {60, 70, 80, 90, 100, 150, 200}) {
            m_editor->SetZooming(zoom);
            QCOMPARE(m_editor->LineStarts(), lines);
            QCOMPARE(m_editor->Zooming(), zoom);
        }
        // The zoom is still 200 from the last round, so these resolutions are tried together with
        // it.
        for (int ppi : {96, 120, 144}) {
            m_editor->SetScreenPixelsPerInch(ppi);
            QCOMPARE(m_editor->LineStarts(), lines);
        }
    }

    // What the editor shows is what the page view and the paper show.
    void editorShowsWhatTheRendererPaints_data() {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("ppi");
        QTest::newRow("60 % at 96") << 60 << 96;
        QTest::newRow("100 % at 96") << 100 << 96;
        QTest::newRow("80 % at 120") << 80 << 120;
    }
    void editorShowsWhatTheRendererPaints() {
        QFETCH(int, zoom);
        QFETCH(int, ppi);
        TWPRtfStorage label;
        // The trailing newline leaves an empty second paragraph, into which the serif text in 16
        // points goes; lines of two fonts and heights are thus compared.
        FillDocument(label.RtfText(), Words + u'\n', Sans, 12);
        QTextCursor cursor(label.RtfText());
        cursor.movePosition(QTextCursor::End);
        QTextCharFormat serif;
        serif.setFontFamilies({Serif});
        serif.setFontPointSize(16);
        cursor.insertText(QStringLiteral("SERIF WORDS IN ANOTHER SIZE"), serif);

        m_editor->SetScreenPixelsPerInch(ppi);
        m_editor->SetZooming(zoom);
        m_editor->Assign(label);
        TWPRenderer renderer;
        renderer.Assign(label);
        renderer.SetPageLayout(0, 0, 0, 0, 2880, 2160);
        renderer.SetZooming(zoom);
        renderer.SetCanvasResolution(ppi);
        QCOMPARE(m_editor->LineStarts(), renderer.LineStarts());
        QCOMPARE(m_editor->TextHeight(), renderer.TextHeight(ppi));

        m_neighbour->setFocus(); // no caret in the picture
        QTRY_VERIFY(!m_editor->hasFocus());
        // QImage compares formats as well as pixels, so the grab is brought to the format that
        // PaintedAs uses.
        const QImage shown = m_editor->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage painted = PaintedAs(shown, renderer);
        // Each line of text gives one band of ink. Counting them in both pictures rules out two
        // that are equal because both are blank or lack the same line.
        QCOMPARE(InkBands(shown), renderer.LineCount());
        QCOMPARE(InkBands(painted), renderer.LineCount());
        // The same layout drawn the same way: the same pixels.
        QCOMPARE(shown, painted);
    }

    // Formatting pasted from other programs too: highlight, capitals, spacing, line
    // spacing and tab stops with leaders look the same in the editor and on the page.
    // Merge fields too, drawn as what they show in their own formats.
    void editorShowsPastedFormatsAsTheRendererPaints_data() {
        QTest::addColumn<QByteArray>("rtf");
        // RTF lengths are twips and \fs counts half points. 360 with \slmult1 is line spacing of
        // 1.5, as 240 is one line. The right tab at 2700 with a dot leader lies inside the 2880
        // twip page, and the centred one at 1440 is its middle.
        QTest::newRow("formats") << QByteArray(
            "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Sans;}}{\\colortbl;"
            "\\red255\\green255\\blue0;}\\fs24 {\\highlight1 MARKED} {\\caps "
            "capitals} {\\scaps Small Capitals}\\par\\pard\\sb240\\sl360\\slmult1"
            "\\tqr\\tldot\\tx2700 NAME\\tab 12\\line OTHER\\tab 345\\par\\pard"
            "\\sb120\\tqc\\tx1440 \\tab CENTRED}");
        // A field's format comes from the groups around it, here bold in 18 points, or red,
        // underlined serif. The SEQ field starts at 101 with a number picture of its own, and the
        // last field has no result, so its text cannot be taken from there.
        QTest::newRow("fields") << QByteArray(
            "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Sans;}{\\f1 Liberation "
            "Serif;}}{\\colortbl;\\red200\\green0\\blue0;}\\fs24 Dear {\\b\\fs36 "
            "{\\field{\\*\\fldinst MERGEFIELD Name}{\\fldrslt x}}}, {\\f1\\cf1\\ul "
            "{\\field{\\*\\fldinst MERGEFIELD \"Street and Number\"}{\\fldrslt x}}}"
            "\\par\\pard\\li720 No. {\\field{\\*\\fldinst SEQ Number \\\\r 101 \\\\# "
            "\"'2027-'0000\"}{\\fldrslt 1}}\\par\\pard{\\fs16{\\field{\\*"
            "\\fldinst MERGEFIELD City}}}}");
    }
    void editorShowsPastedFormatsAsTheRendererPaints() {
        QFETCH(QByteArray, rtf);
        TWPRtfStorage label;
        label.LoadRtf(rtf);
        m_editor->SetScreenPixelsPerInch(96);
        m_editor->SetZooming(100);
        m_editor->Assign(label);
        TWPRenderer renderer;
        renderer.Assign(label);
        renderer.SetPageLayout(0, 0, 0, 0, 2880, 2160);
        renderer.SetZooming(100);
        renderer.SetCanvasResolution(96);
        QCOMPARE(m_editor->LineStarts(), renderer.LineStarts());
        QCOMPARE(m_editor->TextHeight(), renderer.TextHeight(96));

        m_neighbour->setFocus(); // no caret in the picture
        QTRY_VERIFY(!m_editor->hasFocus());
        const QImage shown = m_editor->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage painted = PaintedAs(shown, renderer);
        QCOMPARE(InkBands(painted), renderer.LineCount());
        QCOMPARE(shown, painted);
    }

    // The owner's fit guard puts the last accepted text back from inside the change
    // event, while the key that changed it is still being handled.
    void changeHandlerCanPutTheTextBack() {
        TWPRtfStorage accepted;
        int savedCaret = 0;
        bool inChange = false;
        // Should the calls below raise OnChange again, inChange makes the inner call return at
        // once, so the handler does not recurse or save a text it is just putting back.
        connect(m_editor, &TWPRichText::OnChange, this, [&] {
            if (inChange)
                return;
            inChange = true;
            if (m_editor->RtfText()->toPlainText().size() > 3) {
                m_editor->Assign(accepted);
                m_editor->SetCaretPosition(savedCaret);
            } else {
                accepted.Assign(m_editor->RtfText());
                savedCaret = m_editor->GetCaretPosition();
            }
            inChange = false;
        });
        // Three characters are accepted one by one and saved with their caret. The fourth makes
        // the size 4, so abc is put back with the caret at 3, although the editor is still
        // handling the key d.
        Type(QStringLiteral("abcd"));
        QCOMPARE(Text(), QStringLiteral("abc"));
        QCOMPARE(m_editor->GetCaretPosition(), 3);
        m_editor->SetCaretPosition(1);
        // Moving the caret is no change of text, so the handler has not stored the new place; it
        // is set by hand.
        savedCaret = 1;
        Type(QStringLiteral("X"));
        QCOMPARE(Text(), QStringLiteral("abc"));
        QCOMPARE(m_editor->GetCaretPosition(), 1);
        // The paragraph mark counts in the plain text too, so Return makes four characters and is
        // taken back. Delete at offset 1 leaves ac, which is short enough to stay.
        QTest::keyClick(m_editor, Qt::Key_Return);
        QCOMPARE(Text(), QStringLiteral("abc"));
        QTest::keyClick(m_editor, Qt::Key_Delete);
        QCOMPARE(Text(), QStringLiteral("ac"));
    }

    void readOnlyRefusesTyping() {
        m_editor->InsertText(QStringLiteral("fixed"));
        m_editor->SetReadOnly(true);
        QVERIFY(m_editor->ReadOnly());
        Type(QStringLiteral("x"));
        QTest::keyClick(m_editor, Qt::Key_Backspace);
        // With text on the clipboard the paste has something to insert, so the unchanged text
        // shows a refusal and not an empty clipboard.
        SetClipboard({{QStringLiteral("text/plain"), "pasted"}});
        m_editor->PasteFromClipboard();
        QCOMPARE(Text(), QStringLiteral("fixed"));
        // Selecting and copying still work.
        m_editor->SelectAllText();
        m_editor->CopyToClipboard();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("fixed"));
        m_editor->SetReadOnly(false);
        m_editor->SetCaretPosition(5);
        Type(QStringLiteral("!"));
        QCOMPARE(Text(), QStringLiteral("fixed!"));
    }

    // A merge field is one character: the caret steps over it, Backspace and Delete
    // take it whole, and typing over it when selected replaces it.
    void fieldMovesAndDeletesAsOneCharacter() {
        Type(QStringLiteral("ab"));
        m_editor->InsertField(TLabelField::Column(QStringLiteral("Name")));
        Type(QStringLiteral("cd"));
        QCOMPARE(Text(), QStringLiteral("ab\uFFFCcd"));
        QCOMPARE(LabelFields::In(m_editor->RtfText()).size(), 1);
        // Offsets are a 0, b 1, the field 2, c 3 and d 4, so each step over the field changes the
        // caret by one, from 2 to 3 and back. In the plain text it stands as the object
        // replacement character U+FFFC.
        m_editor->SetCaretPosition(2);
        QTest::keyClick(m_editor, Qt::Key_Right);
        QCOMPARE(m_editor->GetCaretPosition(), 3);
        QTest::keyClick(m_editor, Qt::Key_Left);
        QCOMPARE(m_editor->GetCaretPosition(), 2);
        QTest::keyClick(m_editor, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(m_editor->SelectedField(), TLabelField::Column(QStringLiteral("Name")));
        // Right ends the selection at its far side, offset 3, so Backspace then takes the field
        // before the caret.
        QTest::keyClick(m_editor, Qt::Key_Right);
        QTest::keyClick(m_editor, Qt::Key_Backspace);
        QCOMPARE(Text(), QStringLiteral("abcd"));
        QCOMPARE(LabelFields::In(m_editor->RtfText()).size(), 0);
        m_editor->Undo();
        QCOMPARE(Text(), QStringLiteral("ab\uFFFCcd"));
        m_editor->SetCaretPosition(2);
        QTest::keyClick(m_editor, Qt::Key_Delete);
        QCOMPARE(Text(), QStringLiteral("abcd"));
        m_editor->Undo();
        m_editor->SetCaretPosition(2);
        m_editor->SetSelLength(1);
        Type(QStringLiteral("X"));
        QCOMPARE(Text(), QStringLiteral("abXcd"));
        QCOMPARE(LabelFields::In(m_editor->RtfText()).size(), 0);
    }

    // Copied and pasted inside the program, a field stays a field in its format; other
    // programs get what it shows as text.
    void copyAndPasteKeepFields() {
        Type(QStringLiteral("To "));
        // Bold is on for the field alone. Its offset is 3 in the copied text of 5 characters, so
        // the pasted field is at 5 + 3 = 8 and the plain exclamation mark at 9.
        QTest::keyClick(m_editor, Qt::Key_B, Qt::ControlModifier);
        m_editor->InsertField(TLabelField::Column(QStringLiteral("First Name")));
        QTest::keyClick(m_editor, Qt::Key_B, Qt::ControlModifier);
        Type(QStringLiteral("!"));
        m_editor->SelectAllText();
        QTest::keyClick(m_editor, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("To «First Name»!"));
        QVERIFY(QGuiApplication::clipboard()->mimeData()->html().contains(u"«First Name»"));
        QTest::keyClick(m_editor, Qt::Key_End);
        QTest::keyClick(m_editor, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Text(), QStringLiteral("To \uFFFC!To \uFFFC!"));
        QCOMPARE(LabelFields::In(m_editor->RtfText()),
                 QList<TLabelField>(2, TLabelField::Column(QStringLiteral("First Name"))));
        QVERIFY(FormatAt(m_editor->RtfText(), 8).fontWeight() >= QFont::Bold);
        QVERIFY(FormatAt(m_editor->RtfText(), 9).fontWeight() < QFont::Bold);
        // Qt's own fragments of the text keep fields too.
        QTextCursor cursor(m_editor->RtfText());
        cursor.setPosition(3);
        cursor.setPosition(4, QTextCursor::KeepAnchor);
        // Takes the field alone as a Qt fragment, with no clipboard or RTF in between, so this
        // checks that the field survives copying inside the document.
        const QTextDocumentFragment fragment = cursor.selection();
        cursor.movePosition(QTextCursor::End);
        cursor.insertFragment(fragment);
        QCOMPARE(LabelFields::In(m_editor->RtfText()).size(), 3);
    }

    // Merge fields copied from Word and LibreOffice arrive as fields.
    void pastedMergeFieldsBecomeFields_data() {
        QTest::addColumn<QByteArray>("rtf");
        // The instruction is mixed with control words, and bold is set in the result alone; the
        // field must still be found and take that format. The bytes ab and bb are the guillemets
        // around the name.
        QTest::newRow("Word") << QByteArray(
            "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\plain Dear {\\field{\\*\\fldinst {\\rtlch"
            "\\fcs1 \\af0 \\insrsid1 MERGEFIELD City }}{\\fldrslt "
            "{\\b\\lang1024\\noproof\\insrsid1 "
            "\\'abCity\\'bb}}}\\par}");
        // Here bold is set outside the field and the result shows the name in angle brackets,
        // which must not end up in the field's name. The final paragraph mark adds no empty
        // paragraph in either row.
        QTest::newRow("LibreOffice") << QByteArray(
            "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\plain {\\loch\nDear }{\\loch\\b\\loch\n"
            "{\\field{\\*\\fldinst  MERGEFIELD City }{\\fldrslt <City>}}}\n\\par }");
    }
    void pastedMergeFieldsBecomeFields() {
        QFETCH(QByteArray, rtf);
        SetClipboard({{QStringLiteral("text/rtf"), rtf}, {QStringLiteral("text/plain"), "x"}});
        m_editor->PasteFromClipboard();
        QCOMPARE(Text(), QStringLiteral("Dear \uFFFC"));
        QCOMPARE(LabelFields::In(m_editor->RtfText()),
                 QList<TLabelField>{TLabelField::Column(QStringLiteral("City"))});
        QVERIFY(FormatAt(m_editor->RtfText(), 5).fontWeight() >= QFont::Bold);
    }

    // A picture pasted: PNG or JPEG bytes as they come, else the clipboard's image as
    // PNG; at 96 pixels per inch, made to fit the text area (2 x 1.5 in), aspect kept.
    // RTF, which holds its own pictures, comes first.
    void picturesPasted_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<QSizeF>("shown");
        // One pixel at 96 per inch is 1440 / 96 = 15 twips, so 50 by 40 pixels are 750 by 600. 400
        // by 100 would be 6000 by 1500; cut to the 2880 of the text width it is scaled by 0.48 to
        // 720 high.
        QTest::newRow("PNG bytes") << "image/png" << QSize(50, 40) << QSizeF(750, 600);
        QTest::newRow("JPEG bytes") << "image/jpeg" << QSize(50, 40) << QSizeF(750, 600);
        QTest::newRow("an image") << "image" << QSize(50, 40) << QSizeF(750, 600);
        QTest::newRow("too wide") << "image/png" << QSize(400, 100) << QSizeF(2880, 720);
        // As tall as the text area less the descent of its line, which lies below it.
        QTest::newRow("too tall") << "image" << QSize(100, 300) << QSizeF();
    }
    void picturesPasted() {
        QFETCH(QString, kind);
        QFETCH(QSize, pixels);
        QFETCH(QSizeF, shown);
        const QImage image = TestPictures::Framed(pixels.width(), pixels.height());
        const QByteArray bytes =
            TestPictures::Encoded(image, kind == u"image/jpeg" ? "JPEG" : "PNG");
        auto* data = new QMimeData;
        if (kind == u"image")
            data->setImageData(image);
        else
            data->setData(kind, bytes);
        // HTML with an image that cannot be loaded lies beside the picture, so the picture must be
        // preferred to it.
        data->setHtml(QStringLiteral("<img src=\"file:///nowhere.png\">"));
        QGuiApplication::clipboard()->setMimeData(data);
        Type(QStringLiteral("ab"));
        m_editor->PasteFromClipboard();
        QCOMPARE(Text(), QStringLiteral("ab\uFFFC"));
        const std::optional<TLabelPicture> picture =
            LabelDocument::PictureAt(FormatAt(m_editor->RtfText(), 2));
        QVERIFY(picture);
        QCOMPARE(picture->pixels, pixels);
        // The too tall row gives an invalid size, as its height depends on the descent of the
        // font. There the aspect of 1 to 3 and a range are checked: 1500 by 4500 twips must shrink
        // to just under the 2160 of the page, and the whole line must fit.
        if (shown.isValid()) {
            QCOMPARE(picture->shown, shown);
        } else {
            QVERIFY(qFuzzyCompare(picture->shown.width() * 3, picture->shown.height()));
            QVERIFY(picture->shown.height() > 2000 && picture->shown.height() < 2160);
            QVERIFY(m_editor->TextHeight() <= m_editor->LabelHeight());
        }
        // An image without a file format has to be encoded for the label, so there are no bytes to
        // compare; PNG and JPEG bytes must be kept as they came.
        if (kind != u"image")
            QCOMPARE(picture->data, bytes);
        // Typing goes on in text, not in pictures.
        Type(QStringLiteral("c"));
        QCOMPARE(Text(), QStringLiteral("ab\uFFFCc"));
        // A new character could take over the picture's object format; type 0 shows that c is
        // ordinary text.
        QCOMPARE(FormatAt(m_editor->RtfText(), 3).objectType(), 0);
        // Deleted as one character.
        QTest::keyClick(m_editor, Qt::Key_Left);
        QTest::keyClick(m_editor, Qt::Key_Backspace);
        QCOMPARE(Text(), QStringLiteral("abc"));
    }
    void rtfIsPastedBeforeAPicture() {
        auto* data = new QMimeData;
        data->setData(QStringLiteral("text/rtf"), RtfOf(QStringLiteral("words"), true));
        data->setImageData(TestPictures::Framed(10, 10));
        QGuiApplication::clipboard()->setMimeData(data);
        m_editor->PasteFromClipboard();
        QCOMPARE(Text(), QStringLiteral("words"));
    }

    // Insert Picture's files: PNG and JPEG as they are, SVG drawn at 600 dpi for its
    // size (in CSS pixels, 96 per inch); anything else is named in the error.
    void picturesFromFiles_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<QSizeF>("shown");
        QTest::addColumn<QString>("error");
        QTest::newRow("PNG") << TestPictures::Encoded(TestPictures::Framed(30, 20)) << QSize(30, 20)
                             << QSizeF(450, 300) << QString();
        // 192 by 96 CSS pixels are 2 by 1 inches: 1200 by 600 pixels at 600 dpi and 2880 by 1440
        // twips shown. The next row gives the same size as 50.8 by 25.4 mm and must have the same
        // result.
        QTest::newRow("SVG") << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                           "width=\"192\" height=\"96\" viewBox=\"0 0 2 1\">"
                                           "<rect width=\"2\" height=\"1\" fill=\"red\"/></svg>")
                             << QSize(1200, 600) << QSizeF(2880, 1440) << QString();
        QTest::newRow("SVG in millimetres")
            << QByteArray("<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                          "width=\"50.8mm\" height=\"25.4mm\"><rect width=\"10\" "
                          "height=\"10\"/></svg>")
            << QSize(1200, 600) << QSizeF(2880, 1440) << QString();
        QTest::newRow("text") << QByteArray("no picture at all") << QSize() << QSizeF()
                              << QStringLiteral("it is no PNG, JPEG or SVG picture");
        QTest::newRow("missing") << QByteArray() << QSize() << QSizeF()
                                 << QStringLiteral("No such file or directory");
    }
    void picturesFromFiles() {
        QFETCH(QByteArray, content);
        QFETCH(QSize, pixels);
        QFETCH(QSizeF, shown);
        QFETCH(QString, error);
        QTemporaryDir dir;
        // The name has no extension, so the kind of picture has to be found from the content. With
        // empty content no file is written, which makes the missing row.
        const QString path = dir.filePath(QStringLiteral("logo file"));
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QString said;
        const std::optional<TLabelPicture> picture = PictureSource::FromFile(path, said);
        if (!error.isEmpty()) {
            QVERIFY(!picture);
            QCOMPARE(said, QStringLiteral("Cannot read the picture ") + path +
                               QStringLiteral(": ") + error);
            return;
        }
        QVERIFY2(picture, qPrintable(said));
        QCOMPARE(picture->pixels, pixels);
        QCOMPARE(picture->shown, shown);
        if (content.startsWith("\x89PNG"))
            QCOMPARE(picture->data, content);
    }

    // Enter or a double click on a picture asks for its size, in the unit, its aspect
    // kept; the change is one step of undo.
    void pictureSizeAsked() {
        m_editor->InsertPicture(TestPictures::Picture(40, 20, QSizeF(1200, 600)));
        const auto shownAt = [this] {
            return LabelDocument::PictureAt(FormatAt(m_editor->RtfText(), 0))->shown;
        };
        m_editor->SetCaretPosition(0);
        m_editor->SetSelLength(1);
        QVERIFY(m_editor->SelectedPicture());
        WhenShown<TPictureSizeDialog>([](TPictureSizeDialog* dialog) {
            // 1200 and 600 twips are 0.8333 and 0.4167 inch, shown with three decimals. Typing 1.5
            // sets the height to 0.75 at the fixed aspect of 2 to 1, before Return is pressed, and
            // the result is 2160 by 1080 twips.
            QCOMPARE(dialog->WidthBox()->value(), 0.833);
            QCOMPARE(dialog->HeightBox()->value(), 0.417);
            dialog->WidthBox()->setFocus();
            dialog->WidthBox()->selectAll();
            QTest::keyClicks(dialog->WidthBox(), QStringLiteral("1.5"));
            QCOMPARE(dialog->HeightBox()->value(), 0.75);
            QTest::keyClick(dialog->WidthBox(), Qt::Key_Return);
        });
        QTest::keyClick(m_editor, Qt::Key_Return);
        m_window->activateWindow();
        QTRY_COMPARE(shownAt(), QSizeF(2160, 1080));
        QCOMPARE(Text(), QStringLiteral("\uFFFC"));
        m_editor->Undo();
        QCOMPARE(shownAt(), QSizeF(1200, 600));
        // In millimetres; a double click asks too, and cancelled changes nothing.
        m_editor->SetLengthUnit(TLengthUnit::Millimetres);
        bool asked = false;
        WhenShown<TPictureSizeDialog>([&asked](TPictureSizeDialog* dialog) {
            asked = true;
            // 21.16 is 0.833 * 25.4 rounded to two decimals; the exact 1200 twips would be 21.17.
            // Cancelling must not write such a rounded size back, so 1200 by 600 is expected at
            // the end.
            QCOMPARE(dialog->WidthBox()->value(), 21.16); // 0.833 in
            QCOMPARE(dialog->WidthBox()->suffix(), QStringLiteral(" mm"));
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QTest::mouseDClick(m_editor->viewport(), Qt::LeftButton, {},
                           m_editor->CharacterRect(0).center());
        QTRY_VERIFY(asked);
        QCOMPARE(shownAt(), QSizeF(1200, 600));
    }

    // A selected picture shows the selection over it; unselected it is its own pixels.
    void selectedPictureShowsTheSelection() {
        m_editor->InsertPicture(TestPictures::Picture(40, 20, QSizeF(1200, 600)));
        m_editor->SetCaretPosition(1);
        QTest::keyClick(m_editor, Qt::Key_Home);
        // Three pixels are cut from each side, so the picture's edge takes no part in the
        // comparisons.
        const QRect rect = m_editor->CharacterRect(0).adjusted(3, 3, -3, -3);
        // With the focus elsewhere no caret is drawn, so a difference between the grabs comes from
        // the selection, which is shown without the focus too.
        m_neighbour->setFocus();
        QTRY_VERIFY(!m_editor->hasFocus());
        const QImage plain = m_editor->viewport()->grab().toImage().copy(rect);
        QCOMPARE(plain.pixelColor(plain.width() / 2, plain.height() / 2), QColor(255, 0, 0));
        m_editor->SetCaretPosition(0);
        m_editor->SetSelLength(1);
        const QImage selected = m_editor->viewport()->grab().toImage().copy(rect);
        QVERIFY(selected.pixelColor(selected.width() / 2, selected.height() / 2) !=
                QColor(255, 0, 0));
        m_editor->SetSelLength(0);
        QCOMPARE(m_editor->viewport()->grab().toImage().copy(rect), plain);
    }

    // Dragging a selected picture's handle changes its width, its aspect kept, as one
    // step of undo; without a picture selected there is no handle.
    void pictureHandleResizes() {
        m_editor->InsertPicture(TestPictures::Picture(40, 20, QSizeF(1200, 600)));
        m_editor->SetCaretPosition(0);
        QVERIFY(m_editor->PictureHandleRect().isNull());
        m_editor->SetSelLength(1);
        const QRect handle = m_editor->PictureHandleRect();
        QVERIFY(!handle.isNull());
        // 1200 twips at 96 pixels per inch are 80 pixels: the handle is at its right.
        QVERIFY2(std::abs(handle.right() - m_editor->CharacterRect(0).right()) <= 1,
                 qPrintable(QStringLiteral("%1 %2")
                                .arg(handle.right())
                                .arg(m_editor->CharacterRect(0).right())));
        QWidget* viewport = m_editor->viewport();
        // The drag ends 40 pixels to the right: 40 * 15 = 600 twips make 1800 wide and, at 2 to 1,
        // 900 high. The 30 pixels down do not count, and the stop at 20 on the way is no undo step
        // of its own; one Undo goes back to 1200.
        QTest::mousePress(viewport, Qt::LeftButton, {}, handle.center());
        QTest::mouseMove(viewport, handle.center() + QPoint(20, 30));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, handle.center() + QPoint(40, 30));
        const auto shownAt = [this] {
            return LabelDocument::PictureAt(FormatAt(m_editor->RtfText(), 0))->shown;
        };
        QCOMPARE(shownAt(), QSizeF(1800, 900)); // 40 pixels wider: half an inch
        QCOMPARE(Text(), QStringLiteral("\uFFFC"));
        QVERIFY(m_editor->SelectedPicture());
        m_editor->Undo();
        QCOMPARE(shownAt(), QSizeF(1200, 600));
    }

    // A picture copied goes as RTF, which holds it, and alone as its own bytes; plain
    // text has no character for it. Pasted back, it is the same picture.
    void pictureCopied() {
        // JPEG bytes would change if encoded again, so their equality shows they are passed on
        // untouched.
        const TLabelPicture picture = TestPictures::Picture(30, 60, QSizeF(450, 900), "JPEG");
        Type(QStringLiteral("a"));
        m_editor->InsertPicture(picture);
        m_editor->SetCaretPosition(1);
        m_editor->SetSelLength(1);
        m_editor->CopyToClipboard();
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QCOMPARE(data->data(QStringLiteral("image/jpeg")), picture.data);
        QCOMPARE(data->text(), QString());
        m_editor->SelectAllText();
        // With a character beside it the picture is no longer the whole selection: the image
        // format is not offered, and the plain text is a alone.
        m_editor->CopyToClipboard();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("a"));
        QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("image/jpeg")));
        // The caret goes behind both characters, so the paste appends a as offset 2 and the
        // picture as offset 3.
        m_editor->SetCaretPosition(2);
        m_editor->PasteFromClipboard();
        QCOMPARE(Text(), QStringLiteral("a\uFFFCa\uFFFC"));
        QCOMPARE(LabelDocument::PictureAt(FormatAt(m_editor->RtfText(), 3)), picture);
    }
};

QTEST_MAIN(TestEditor)
#include "tst_editor.moc"
