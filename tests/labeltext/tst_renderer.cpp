#include "InkImages.h"
#include "labeltext/WPRenderer.h"
#include "labeltext/WPRtfStorage.h"

#include <QAbstractTextDocumentLayout>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>
#include <vector>

namespace {

const QString Family = QStringLiteral("Liberation Sans");
// Capitals only: no descenders, so every line leaves white rows below its text and
// the lines of an image can be counted.
const QString Words =
    QStringLiteral("ALPHA BRAVO CHARLIE DELTA ECHO FOXTROT GOLF HOTEL INDIA JULIET KILO LIMA MIKE");

void Fill(QTextDocument* document, const QString& text, qreal points = 12) {
    QTextCharFormat format;
    format.setFontFamilies({Family});
    format.setFontPointSize(points);
    QTextCursor cursor(document);
    cursor.select(QTextCursor::Document);
    cursor.insertText(text, format);
}

QImage WhiteImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

using InkImages::InkBands;
using InkImages::IsInk;

// Bounding box of every pixel that is not white.
QRect MarkedArea(const QImage& image) {
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                area |= QRect(x, y, 1, 1);
    return area;
}

QRect InkArea(const QImage& image) {
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (IsInk(image.pixel(x, y)))
                area |= QRect(x, y, 1, 1);
    return area;
}

// The first row of each band of rows that hold ink.
QList<int> BandTops(const QImage& image) {
    QList<int> tops;
    bool previous = false;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = IsInk(image.pixel(x, y));
        if (ink && !previous)
            tops.append(y);
        previous = ink;
    }
    return tops;
}

// A label of RTF text at 144 dots per inch, 10 twips a pixel, drawn as the page view
// and the printer draw it.
constexpr int Dpi = 144;
constexpr int TwipsPerPixel = 1440 / Dpi;

QImage DrawnRtf(const QByteArray& body, int& painted, int width = 600, int height = 400,
                int mode = TWPRenderer::PaintModeDraw) {
    TWPRtfStorage storage;
    storage.LoadRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Sans;}}{\\colortbl;"
                    "\\red255\\green255\\blue0;}\\fs24 " +
                    body + "}");
    TWPRenderer renderer;
    renderer.Assign(storage);
    renderer.SetCanvasResolution(Dpi);
    renderer.SetPageLayout(0, 0, 0, 0, width * TwipsPerPixel, height * TwipsPerPixel);
    QImage image = WhiteImage(width, height);
    QPainter painter(&image);
    painted = renderer.PaintToCanvas(&painter, 0, 0, width, height, 0, mode);
    return image;
}

QImage DrawnRtf(const QByteArray& body) {
    int painted = 0;
    return DrawnRtf(body, painted);
}

int Paint(TWPRenderer& renderer, QImage& image, QRect rect, int firstLine = 0,
          int mode = TWPRenderer::PaintModeDraw) {
    QPainter painter(&image);
    return renderer.PaintToCanvas(&painter, rect.left(), rect.top(), rect.width(), rect.height(),
                                  firstLine, mode);
}

} // namespace

class TestRenderer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(QFontInfo(QFont(Family)).family() == Family,
                 "the tests measure text in Liberation Sans (fonts-liberation2)");
    }

    // One layout: the lines break identically at any zoom and on any device.
    void lineBreaksAreTheSameOnEveryDevice() {
        TWPRenderer renderer;
        Fill(renderer.RtfText(), Words);
        renderer.SetPageLayout(0, 0, 0, 0, 2880, 14400);
        const QList<int> lines = renderer.LineStarts();
        QVERIFY2(lines.size() >= 3, "the text must wrap for this check");

        for (int zoom : {60, 100, 200}) {
            renderer.SetZooming(zoom);
            QImage image = WhiteImage(500, 400);
            QCOMPARE(Paint(renderer, image, image.rect()), lines.size());
            QCOMPARE(renderer.LineStarts(), lines);
            QCOMPARE(InkBands(image), lines.size());
        }

        renderer.SetZooming(100);
        renderer.SetCanvasResolution(120);
        QImage large = WhiteImage(500, 400);
        QCOMPARE(Paint(renderer, large, large.rect()), lines.size());
        QCOMPARE(InkBands(large), lines.size());
        QCOMPARE(renderer.LineStarts(), lines);
        renderer.SetCanvasResolution(0);

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString pdfFile = folder.filePath(QStringLiteral("label.pdf"));
        {
            // The PDF engine printers print through, at a printer's resolution.
            QPdfWriter printer(pdfFile);
            printer.setResolution(600);
            // Coordinates from the paper's corner, so the rectangle is where it says.
            printer.setPageMargins(QMarginsF(0, 0, 0, 0));
            QPainter painter(&printer);
            QCOMPARE(painter.device()->logicalDpiY(), 600);
            renderer.SetPaintOptions(TWPRenderer::PaintForPrinter);
            QCOMPARE(renderer.PaintToCanvas(&painter, 600, 600, 1200, 3000, 0, 1), lines.size());
        }
        QCOMPARE(renderer.LineStarts(), lines);

        // What reached the paper: the same number of lines, inside the rectangle.
        const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        if (pdftoppm.isEmpty())
            QSKIP("pdftoppm (poppler-utils) is needed to look at the printed page");
        const QString prefix = folder.filePath(QStringLiteral("page"));
        QCOMPARE(QProcess::execute(pdftoppm, {QStringLiteral("-r"), QStringLiteral("100"),
                                              QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                              pdfFile, prefix}),
                 0);
        const QImage page(prefix + QStringLiteral(".png"));
        QVERIFY(!page.isNull());
        QCOMPARE(InkBands(page), lines.size());
        // At 100 dpi the rectangle 600..1800 x 600..3600 printer dots is 100..300 x 100..600.
        const QRect ink = InkArea(page);
        QVERIFY2(QRect(99, 99, 202, 502).contains(ink), qPrintable(QString("ink at %1,%2 %3x%4")
                                                                       .arg(ink.x())
                                                                       .arg(ink.y())
                                                                       .arg(ink.width())
                                                                       .arg(ink.height())));
    }

    void pdfWriterAt600DpiBreaksTheSame() {
        TWPRenderer renderer;
        Fill(renderer.RtfText(), Words);
        renderer.SetPageLayout(0, 0, 0, 0, 2880, 14400);
        const QList<int> lines = renderer.LineStarts();
        QTemporaryDir folder;
        QPdfWriter writer(folder.filePath(QStringLiteral("w.pdf")));
        writer.setResolution(600);
        QPainter painter(&writer);
        QCOMPARE(renderer.PaintToCanvas(&painter, 0, 0, 1200, 3000, 0, 1), lines.size());
        QCOMPARE(renderer.LineStarts(), lines);
    }

    // Without a page layout the width of the rectangle at the zoom is the page width.
    void wrapsAtThePaintWidthWithoutAPageLayout() {
        TWPRenderer renderer;
        Fill(renderer.RtfText(), Words);
        QImage image = WhiteImage(400, 400);
        Paint(renderer, image, QRect(0, 0, 192, 400)); // 2 inches at 96 dpi
        const QList<int> atTwoInches = renderer.LineStarts();

        TWPRenderer reference;
        Fill(reference.RtfText(), Words);
        reference.SetPageLayout(0, 0, 0, 0, 2880, 14400);
        QCOMPARE(atTwoInches, reference.LineStarts());

        // The same pixels at 200 % are one inch of text.
        renderer.SetZooming(200);
        Paint(renderer, image, QRect(0, 0, 192, 400));
        QVERIFY(renderer.LineCount() > atTwoInches.size());
    }

    void stopsAtTheFirstLineThatDoesNotFit_data() {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("firstLine");
        QTest::addColumn<int>("expected");
        // Each line of 12 pt text is 276 twips: 18.4 pixels at 100 % and 96 dpi.
        QTest::newRow("one line exactly") << 100 << 19 << 0 << 1;
        QTest::newRow("just too low for one") << 100 << 18 << 0 << 0;
        QTest::newRow("two lines") << 100 << 37 << 0 << 2;
        QTest::newRow("from the second line") << 100 << 37 << 1 << 3;
        QTest::newRow("at 50 % twice as many") << 50 << 37 << 0 << 4;
        QTest::newRow("past the last line") << 100 << 100 << 99 << 99;
    }
    void stopsAtTheFirstLineThatDoesNotFit() {
        QFETCH(int, zoom);
        QFETCH(int, height);
        QFETCH(int, firstLine);
        QFETCH(int, expected);
        TWPRenderer renderer;
        Fill(renderer.RtfText(), QStringLiteral("HH\nHH\nHH\nHH\nHH\nHH"));
        renderer.SetPageLayout(0, 0, 0, 0, 2880, 14400);
        renderer.SetZooming(zoom);
        QCOMPARE(renderer.LineCount(), 6);
        QImage measured = WhiteImage(200, 200);
        QCOMPARE(Paint(renderer, measured, QRect(0, 0, 200, height), firstLine,
                       TWPRenderer::PaintModeMeasure),
                 expected);
        QCOMPARE(MarkedArea(measured), QRect());
        QImage drawn = WhiteImage(200, 200);
        QCOMPARE(Paint(renderer, drawn, QRect(0, 0, 200, height), firstLine), expected);
        QCOMPARE(InkBands(drawn), std::max(0, std::min(expected, 6) - firstLine));
    }

    // Hidden text below the rectangle costs nothing: only the blocks down to the first
    // line that does not fit are laid out.
    void tallDocumentIsLaidOutOnlyAsDeepAsItPaints_data() {
        QTest::addColumn<int>("paragraphs");
        QTest::addColumn<int>("length");
        QTest::newRow("10,000 short paragraphs") << 10000 << 8;
        QTest::newRow("2,000 long paragraphs") << 2000 << 300;
    }
    void tallDocumentIsLaidOutOnlyAsDeepAsItPaints() {
        QFETCH(int, paragraphs);
        QFETCH(int, length);
        TWPRtfStorage source;
        QString text;
        for (int i = 0; i < paragraphs; ++i)
            text += QString(length, QLatin1Char('A' + i % 26)) + QLatin1Char('\n');
        Fill(source.RtfText(), text);
        TWPRenderer renderer;
        renderer.Assign(source);
        renderer.SetPageLayout(0, 0, 0, 0, 4320, 1440); // a 3 x 1 inch label
        QImage label = WhiteImage(288, 96);
        QVERIFY(Paint(renderer, label, label.rect(), 0) >= 2);
        QVERIFY(InkBands(label) >= 2);
        int laidOut = 0;
        for (QTextBlock block = renderer.RtfText()->begin(); block.isValid(); block = block.next())
            laidOut += block.layout() && block.layout()->lineCount() > 0;
        QVERIFY2(laidOut <= 3000 / length + 10, qPrintable(QString::number(laidOut)));
    }

    // A line that starts inside the height but ends below it is left out whole, even
    // where the painter could draw it.
    void linePartlyBelowTheHeightIsNotDrawn() {
        TWPRenderer renderer;
        Fill(renderer.RtfText(), QStringLiteral("HHH\nHHH\nHHH"));
        renderer.SetPageLayout(0, 0, 0, 0, 2880, 14400);
        QImage image = WhiteImage(100, 100);
        // Lines end at 18.4, 36.8, 55.2 pixels: a height of 50 cuts the third.
        QCOMPARE(Paint(renderer, image, QRect(0, 0, 100, 50)), 2);
        const QRect ink = MarkedArea(image);
        QVERIFY(!ink.isEmpty());
        QVERIFY2(ink.bottom() <= 37, qPrintable(QString::number(ink.bottom())));
        // The third line is there to be drawn when there is room.
        QImage all = WhiteImage(100, 100);
        QCOMPARE(Paint(renderer, all, QRect(0, 0, 100, 56)), 3);
        QVERIFY(MarkedArea(all).bottom() > 37);
    }

    // The text appears inside the rectangle and nowhere else, even when the page is
    // wider than the rectangle.
    void drawsOnlyInsideTheRectangle() {
        TWPRenderer renderer;
        Fill(renderer.RtfText(), Words + u'\n' + Words);
        renderer.SetPageLayout(0, 0, 0, 0, 4320, 14400); // 3 inches, wider than the rect
        QImage image = WhiteImage(300, 200);
        const QRect rect(20, 30, 100, 60);
        Paint(renderer, image, rect);
        const QRect marked = MarkedArea(image);
        QVERIFY(!marked.isEmpty());
        QVERIFY2(rect.contains(marked), qPrintable(QString("%1,%2 %3x%4")
                                                       .arg(marked.x())
                                                       .arg(marked.y())
                                                       .arg(marked.width())
                                                       .arg(marked.height())));
        // It reaches the rectangle's right edge: the wide page is cut there, not shrunk.
        QVERIFY(InkArea(image).right() >= rect.right() - 3);
        QVERIFY(InkArea(image).left() <= rect.left() + 2);
        QVERIFY(InkArea(image).top() <= rect.top() + 6);
    }

    void marginsAndIndentsMoveTheText() {
        TWPRenderer renderer;
        Fill(renderer.RtfText(), QStringLiteral("HHHH"));
        renderer.SetPageLayout(720, 0, 1440, 0, 4320, 14400); // half an inch in, an inch down
        QImage image = WhiteImage(300, 300);
        Paint(renderer, image, image.rect());
        QRect ink = InkArea(image);
        QVERIFY2(ink.left() >= 48 && ink.left() <= 51, qPrintable(QString::number(ink.left())));
        QVERIFY2(ink.top() >= 96 && ink.top() <= 102, qPrintable(QString::number(ink.top())));

        renderer.SetIndents(0, 1440, 0);
        image = WhiteImage(300, 300);
        Paint(renderer, image, image.rect());
        ink = InkArea(image);
        QVERIFY2(ink.left() >= 144 && ink.left() <= 147, qPrintable(QString::number(ink.left())));
    }

    void textAt200PercentIsTwiceAsLarge() {
        TWPRenderer renderer;
        Fill(renderer.RtfText(), QStringLiteral("HELLO\nWORLD"));
        renderer.SetPageLayout(0, 0, 0, 0, 7200, 14400);
        QImage normal = WhiteImage(600, 300);
        Paint(renderer, normal, normal.rect());
        const int heightAt100 = renderer.TextHeight(96);
        renderer.SetZooming(200);
        QImage double_ = WhiteImage(600, 300);
        Paint(renderer, double_, double_.rect());
        const QRect small = InkArea(normal);
        const QRect large = InkArea(double_);
        QVERIFY(std::abs(large.width() - 2 * small.width()) <= 2);
        QVERIFY(std::abs(large.height() - 2 * small.height()) <= 2);
        QVERIFY(std::abs(renderer.TextHeight(96) - 2 * heightAt100) <= 1);
    }

    // A device finer across than down (some printers) keeps the text's proportions.
    void followsTheDeviceResolutionAcrossAndDown() {
        TWPRenderer renderer;
        Fill(renderer.RtfText(), QStringLiteral("HELLO"));
        renderer.SetPageLayout(0, 0, 0, 0, 7200, 14400);
        QImage square = WhiteImage(600, 100);
        Paint(renderer, square, square.rect());
        QImage wide = WhiteImage(600, 100);
        wide.setDotsPerMeterX(square.dotsPerMeterX() * 2);
        QCOMPARE(wide.logicalDpiX(), 2 * square.logicalDpiX());
        Paint(renderer, wide, wide.rect());
        const QRect normal = InkArea(square);
        const QRect stretched = InkArea(wide);
        QVERIFY(std::abs(stretched.width() - 2 * normal.width()) <= 2);
        QVERIFY(std::abs(stretched.height() - normal.height()) <= 1);
        // A resolution given for the canvas applies both ways.
        renderer.SetCanvasResolution(96);
        QImage given = WhiteImage(600, 100);
        given.setDotsPerMeterX(square.dotsPerMeterX() * 2);
        Paint(renderer, given, given.rect());
        QCOMPARE(InkArea(given), normal);
    }

    void textHeight() {
        TWPRenderer renderer;
        QCOMPARE(renderer.TextHeight(96), 0);
        Fill(renderer.RtfText(), QStringLiteral("HHH"));
        renderer.SetPageLayout(0, 0, 0, 0, 2880, 14400);
        const int one = renderer.TextHeight(96);
        QVERIFY(one > 0);
        // The text is drawn inside its height.
        QImage image = WhiteImage(200, 200);
        Paint(renderer, image, image.rect());
        QVERIFY(InkArea(image).bottom() < one);
        Fill(renderer.RtfText(), QStringLiteral("HHH\nHHH\nHHH"));
        QVERIFY(std::abs(renderer.TextHeight(96) - 3 * one) <= 2);
        QVERIFY(std::abs(renderer.TextHeight(120) - 3 * one * 120 / 96) <= 2);
        // Paragraph marks only are text with a height; no characters at all is 0.
        Fill(renderer.RtfText(), QStringLiteral("\n"));
        QVERIFY(renderer.TextHeight(96) > 0);
        renderer.Assign(static_cast<QTextDocument*>(nullptr));
        QCOMPARE(renderer.TextHeight(96), 0);
    }

    // The renderer draws the source itself: a change shows at the next paint, and
    // nothing is copied.
    void assignDrawsTheSourceItself() {
        TWPRtfStorage storage;
        Fill(storage.RtfText(), QStringLiteral("ONE\nTWO"));
        TWPRenderer renderer;
        renderer.Assign(storage);
        QCOMPARE(renderer.RtfText(), storage.RtfText());
        renderer.SetPageLayout(0, 0, 0, 0, 2880, 14400);
        QCOMPARE(renderer.LineCount(), 2);
        Fill(storage.RtfText(), QStringLiteral("CHANGED"));
        QCOMPARE(renderer.LineCount(), 1);
        // A long word still breaks at the page width.
        Fill(storage.RtfText(), QString(60, u'W'));
        renderer.SetPageLayout(0, 0, 0, 0, 1440, 14400);
        QVERIFY(renderer.LineCount() > 1);
    }

    // The page view paints up to 200 labels a paint: an unchanged document at an
    // unchanged width is not laid out again.
    void keepsTheLayoutUntilTextOrWidthChange() {
        TWPRenderer renderer;
        Fill(renderer.RtfText(), Words);
        QSignalSpy relayouts(renderer.RtfText()->documentLayout(),
                             &QAbstractTextDocumentLayout::update);
        QImage image = WhiteImage(300, 300);
        Paint(renderer, image, QRect(0, 0, 200, 300));
        const qsizetype first = relayouts.size();
        QVERIFY(first > 0);
        Paint(renderer, image, QRect(0, 0, 200, 300));
        Paint(renderer, image, QRect(10, 10, 200, 100));
        QCOMPARE(relayouts.size(), first);
        Paint(renderer, image, QRect(0, 0, 150, 300));
        QVERIFY(relayouts.size() > first);
        const qsizetype second = relayouts.size();
        renderer.SetPageLayout(0, 0, 0, 0, 2880, 14400);
        renderer.SetPageLayout(0, 0, 0, 0, 2880, 14400);
        Paint(renderer, image, QRect(0, 0, 150, 300));
        const qsizetype third = relayouts.size();
        QVERIFY(third > second);
        Paint(renderer, image, QRect(0, 0, 150, 300));
        QCOMPARE(relayouts.size(), third);
    }

    // Cells assigned in turn keep their layouts between paints.
    void unchangedSourcesAreNotLaidOutAgain() {
        TWPRtfStorage first;
        TWPRtfStorage second;
        Fill(first.RtfText(), Words);
        Fill(second.RtfText(), QStringLiteral("SECOND"));
        TWPRenderer renderer;
        renderer.SetPageLayout(0, 0, 0, 0, 2880, 14400);
        QImage image = WhiteImage(300, 300);
        renderer.Assign(first);
        Paint(renderer, image, image.rect());
        QSignalSpy relayouts(first.RtfText()->documentLayout(),
                             &QAbstractTextDocumentLayout::update);
        renderer.Assign(second);
        Paint(renderer, image, image.rect());
        QCOMPARE(renderer.RtfText()->toPlainText(), QStringLiteral("SECOND"));
        renderer.Assign(first);
        Paint(renderer, image, image.rect());
        QCOMPARE(relayouts.size(), 0);
        QCOMPARE(renderer.KnownSources(), std::size_t(2));

        // A changed source is laid out again.
        Fill(first.RtfText(), QStringLiteral("CHANGED"));
        renderer.Assign(second);
        renderer.Assign(first);
        QCOMPARE(renderer.RtfText()->toPlainText(), QStringLiteral("CHANGED"));
        QCOMPARE(renderer.LineCount(), 1);
    }

    // Two renderers on one document (the page view's and a print job's) each see
    // what the other laid out or changed.
    void twoRenderersShareOneDocument() {
        TWPRtfStorage storage;
        Fill(storage.RtfText(), Words + u'\n' + Words + u'\n' + Words);
        TWPRenderer view;
        TWPRenderer print;
        for (TWPRenderer* renderer : {&view, &print}) {
            renderer->Assign(storage);
            renderer->SetPageLayout(0, 0, 0, 0, 2880, 14400);
        }
        QImage shallow = WhiteImage(200, 300);
        const int few = Paint(view, shallow, QRect(0, 0, 200, 40));
        QImage deep = WhiteImage(200, 300);
        const int all = Paint(print, deep, deep.rect());
        QVERIFY(few >= 1 && all > few);
        // The view goes deeper into lines the other renderer laid out.
        QImage again = WhiteImage(200, 300);
        QCOMPARE(Paint(view, again, again.rect()), all);
        QCOMPARE(again, deep);
        // A change of the text through one is seen by the other.
        print.SetIndents(0, 1440, 0);
        QImage indented = WhiteImage(200, 300);
        Paint(view, indented, indented.rect());
        QVERIFY(InkArea(indented).left() >= InkArea(deep).left() + 90);
    }

    void sourcesThatGoAway() {
        TWPRenderer renderer;
        auto kept = std::make_unique<TWPRtfStorage>();
        auto other = std::make_unique<TWPRtfStorage>();
        Fill(kept->RtfText(), QStringLiteral("KEPT"));
        Fill(other->RtfText(), QStringLiteral("OTHER"));
        renderer.Assign(*other);
        renderer.Assign(*kept);
        other.reset();
        QCOMPARE(renderer.KnownSources(), std::size_t(1));
        QCOMPARE(renderer.RtfText()->toPlainText(), QStringLiteral("KEPT"));
        // The current source going away leaves the renderer its own empty document.
        kept.reset();
        QCOMPARE(renderer.KnownSources(), std::size_t(0));
        QCOMPARE(renderer.RtfText()->toPlainText(), QString());
        QImage image = WhiteImage(200, 100);
        Paint(renderer, image, image.rect());
        QVERIFY(MarkedArea(image).isEmpty());
        // A new source at the old one's address is a new source.
        auto fresh = std::make_unique<TWPRtfStorage>();
        Fill(fresh->RtfText(), QStringLiteral("FRESH"));
        renderer.Assign(*fresh);
        QCOMPARE(renderer.RtfText()->toPlainText(), QStringLiteral("FRESH"));
        QCOMPARE(Paint(renderer, image, image.rect()), 1);
    }

    void keepsABoundedNumberOfSources() {
        TWPRenderer renderer;
        std::vector<std::unique_ptr<TWPRtfStorage>> sources;
        for (std::size_t i = 0; i < TWPRenderer::CacheLimit + 20; ++i) {
            sources.push_back(std::make_unique<TWPRtfStorage>());
            Fill(sources.back()->RtfText(), QString::number(i));
            renderer.Assign(*sources.back());
            QCOMPARE(renderer.RtfText()->toPlainText(), QString::number(i));
        }
        QCOMPARE(renderer.KnownSources(), TWPRenderer::CacheLimit);
        renderer.Assign(*sources.front());
        QCOMPARE(renderer.RtfText()->toPlainText(), QStringLiteral("0"));
    }

    // Space before and after paragraphs and line spacing move the next line's ink by
    // their twips: the larger of the space after a paragraph and before the next lies
    // between them; line spacing sets the advance from line to line.
    void spacingMovesTheInk_data() {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<int>("lines"); // single line advances
        QTest::addColumn<int>("twips"); // and twips more
        QTest::newRow("none") << QByteArray() << QByteArray() << 1 << 0;
        QTest::newRow("space before") << QByteArray() << QByteArray("\\sb720") << 1 << 720;
        QTest::newRow("space after") << QByteArray("\\sa360") << QByteArray() << 1 << 360;
        QTest::newRow("the larger of after and before")
            << QByteArray("\\sa500") << QByteArray("\\sb200") << 1 << 500;
        QTest::newRow("exact line spacing")
            << QByteArray("\\sl-600\\slmult0") << QByteArray("\\sl-600\\slmult0") << 0 << 600;
        QTest::newRow("at least, more than a line")
            << QByteArray("\\sl900\\slmult0") << QByteArray("\\sl900\\slmult0") << 0 << 900;
        QTest::newRow("double line spacing")
            << QByteArray("\\sl480\\slmult1") << QByteArray("\\sl480\\slmult1") << 2 << 0;
    }
    void spacingMovesTheInk() {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(int, lines);
        QFETCH(int, twips);
        const QList<int> plain = BandTops(DrawnRtf("HELLO\\par\\pard WORLD"));
        QCOMPARE(plain.size(), 2);
        const int single = plain[1] - plain[0];
        QVERIFY(single > 20 && single < 40);
        const QList<int> spaced =
            BandTops(DrawnRtf("\\pard" + first + " HELLO\\par\\pard" + second + " WORLD"));
        QCOMPARE(spaced.size(), 2);
        const int expected = lines * single + twips / TwipsPerPixel;
        QVERIFY2(std::abs(spaced[1] - spaced[0] - expected) <= lines,
                 qPrintable(QStringLiteral("%1 pixels apart, expected %2")
                                .arg(spaced[1] - spaced[0])
                                .arg(expected)));
    }

    // The fit check counts the spacing: a label that holds three lines holds two
    // once space before pushes the third down.
    void spacingCountsInTheFit() {
        int plain = 0;
        DrawnRtf("ONE\\par TWO\\par THREE", plain, 600, 90, TWPRenderer::PaintModeMeasure);
        QCOMPARE(plain, 3);
        int spaced = 0;
        const QImage image =
            DrawnRtf("ONE\\par\\sb300 TWO\\par THREE", spaced, 600, 90, TWPRenderer::PaintModeDraw);
        QCOMPARE(spaced, 2);
        QCOMPARE(InkBands(image), 2);

        // Space above the first paragraph too, and it lies above the first line.
        int first = 0;
        const QImage above = DrawnRtf("\\sb300 ONE\\par\\pard TWO\\par THREE", first, 600, 90,
                                      TWPRenderer::PaintModeDraw);
        QCOMPARE(first, 2);
        int all = 0;
        const QImage top = DrawnRtf("ONE", all, 600, 90, TWPRenderer::PaintModeDraw);
        QCOMPARE(BandTops(above).value(0), BandTops(top).value(0) + 300 / TwipsPerPixel);
    }

    // A line that holds a large field is as high as the line of its text: the fit
    // counts it, and a label too short for it shows only the lines above.
    void fitCountsAField() {
        const QByteArray field =
            "ONE\\par {\\fs96{\\field{\\*\\fldinst MERGEFIELD Name}{\\fldrslt x}}}\\par THREE";
        const QByteArray text = "ONE\\par {\\fs96 \\'abName\\'bb}\\par THREE";
        for (const int height : {40, 150, 200}) {
            int withField = 0, withText = 0;
            DrawnRtf(field, withField, 600, height, TWPRenderer::PaintModeMeasure);
            DrawnRtf(text, withText, 600, height, TWPRenderer::PaintModeMeasure);
            QCOMPARE(withField, withText);
        }
        int lines = 0;
        DrawnRtf(field, lines, 600, 150, TWPRenderer::PaintModeMeasure);
        QCOMPARE(lines, 2);
        DrawnRtf(field, lines, 600, 100, TWPRenderer::PaintModeMeasure);
        QCOMPARE(lines, 1);

        TWPRtfStorage storage;
        storage.LoadRtf("{\\rtf1 " + field + "}");
        TWPRenderer renderer;
        renderer.Assign(storage);
        renderer.SetPageLayout(0, 0, 0, 0, 6000, 1400);
        QVERIFY(!renderer.FitsPage());
        renderer.SetPageLayout(0, 0, 0, 0, 6000, 2400);
        QVERIFY(renderer.FitsPage());
        TWPRtfStorage same;
        same.LoadRtf("{\\rtf1 " + text + "}");
        TWPRenderer textRenderer;
        textRenderer.Assign(same);
        QCOMPARE(renderer.TextHeight(96), textRenderer.TextHeight(96));
    }

    // Tab stops in twips from the label's left edge, whatever the indents: the text
    // after a tab starts, ends or is centred at the stop.
    void tabStopsPlaceTheText_data() {
        QTest::addColumn<QByteArray>("paragraph");
        QTest::addColumn<QString>("edge");
        QTest::addColumn<int>("stop");
        QTest::newRow("left") << QByteArray("\\tx1440") << "left" << 1440;
        QTest::newRow("right") << QByteArray("\\tqr\\tx2880") << "right" << 2880;
        QTest::newRow("right with a dot leader")
            << QByteArray("\\tqr\\tldot\\tx4000") << "right" << 4000;
        QTest::newRow("centre") << QByteArray("\\tqc\\tx3000") << "centre" << 3000;
        QTest::newRow("second stop") << QByteArray("\\tx5000\\tqr\\tx3600") << "right" << 3600;
        QTest::newRow("indented") << QByteArray("\\li720\\tx2160") << "left" << 2160;
    }
    void tabStopsPlaceTheText() {
        QFETCH(QByteArray, paragraph);
        QFETCH(QString, edge);
        QFETCH(int, stop);
        const QRect ink = InkArea(DrawnRtf("\\pard" + paragraph + "\\tab HH12"));
        QVERIFY(!ink.isEmpty());
        const int at = stop / TwipsPerPixel;
        const int measured = edge == u"left"    ? ink.left()
                             : edge == u"right" ? ink.right() + 1
                                                : (ink.left() + ink.right() + 1) / 2;
        // Within the glyphs' side bearings.
        QVERIFY2(
            std::abs(measured - at) <= 3,
            qPrintable(
                QStringLiteral("%1 edge at %2, the stop at %3").arg(edge).arg(measured).arg(at)));
    }

    // A leader fills a tab's gap with its dots on the text's baseline; the text
    // stays where the stop puts it.
    void tabLeadersAreDrawn() {
        const QImage plain = DrawnRtf("\\pard\\tqr\\tx4000 Name\\tab 12");
        const QImage dotted = DrawnRtf("\\pard\\tqr\\tldot\\tx4000 Name\\tab 12");
        const QRect text = InkArea(plain);
        QCOMPARE(InkArea(dotted), text);
        // Between the name and the number: nothing without a leader, dots with one.
        const QRect gap(text.left() + 80, text.top(), 180, text.height());
        QCOMPARE(InkArea(plain.copy(gap)), QRect());
        const QRect dots = InkArea(dotted.copy(gap));
        QVERIFY(dots.width() > 160);
        QVERIFY(dots.height() <= 4);
        QVERIFY(dots.bottom() >= text.height() - 5);
    }

    // A highlight fills behind its text only; capitals draw as capitals, small
    // capitals smaller.
    void highlightsAndCapitalsAreDrawn() {
        const QImage marked = DrawnRtf("plain {\\highlight1 marked} plain");
        QRect yellow;
        for (int y = 0; y < marked.height(); ++y)
            for (int x = 0; x < marked.width(); ++x)
                if (marked.pixel(x, y) == qRgb(255, 255, 0))
                    yellow |= QRect(x, y, 1, 1);
        const QRect ink = InkArea(marked);
        QVERIFY(!yellow.isEmpty());
        QVERIFY(yellow.left() > ink.left() + 20 && yellow.right() < ink.right() - 20);
        QCOMPARE(InkArea(DrawnRtf("plain marked plain")), ink);

        QCOMPARE(DrawnRtf("{\\caps label}"), DrawnRtf("LABEL"));
        const QRect capitals = InkArea(DrawnRtf("LABEL"));
        const QRect small = InkArea(DrawnRtf("{\\scaps label}"));
        QVERIFY(small.height() < capitals.height());
        QVERIFY(small.height() > capitals.height() / 2);
    }

    // A merge field is drawn as what it shows, in its own format, on the line's
    // baseline: just as that text would be, in the same place and as high.
    void fieldsAreDrawnAsTheirText_data() {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QByteArray>("text");
        const QByteArray name = "{\\field{\\*\\fldinst MERGEFIELD Name}{\\fldrslt x}}";
        QTest::newRow("in a line")
            << "Dear " + name + ", hello" << QByteArray("Dear \\'abName\\'bb, hello");
        QTest::newRow("bold and larger") << "Dear {\\b\\fs40 " + name + "} hello"
                                         << QByteArray("Dear {\\b\\fs40 \\'abName\\'bb} hello");
        QTest::newRow("alone in a larger size")
            << "{\\fs56 " + name + "}\\par next" << QByteArray("{\\fs56 \\'abName\\'bb}\\par next");
        QTest::newRow("underlined and coloured")
            << "a {\\cf1\\ul " + name + "} b" << QByteArray("a {\\cf1\\ul \\'abName\\'bb} b");
        QTest::newRow("superscript")
            << "x{\\super " + name + "} y" << QByteArray("x{\\super \\'abName\\'bb} y");
        QTest::newRow("subscript in a larger size")
            << "x{\\sub\\fs40 " + name + "} y" << QByteArray("x{\\sub\\fs40 \\'abName\\'bb} y");
        QTest::newRow("number")
            << QByteArray("No. {\\field{\\*\\fldinst SEQ Number \\\\r 7 \\\\# \"'2027-'0000\"}"
                          "{\\fldrslt 1}}")
            << QByteArray("No. 2027-0007");
        QTest::newRow("wrapped to the next line")
            << "ALPHA BRAVO CHARLIE DELTA ECHO FOXTROT GOLF " + name
            << QByteArray("ALPHA BRAVO CHARLIE DELTA ECHO FOXTROT GOLF \\'abName\\'bb");
    }
    void fieldsAreDrawnAsTheirText() {
        QFETCH(QByteArray, field);
        QFETCH(QByteArray, text);
        int fieldLines = 0, textLines = 0;
        const QImage drawn = DrawnRtf(field, fieldLines, 300, 200);
        QVERIFY(!InkArea(drawn).isEmpty());
        QCOMPARE(drawn, DrawnRtf(text, textLines, 300, 200));
        QCOMPARE(fieldLines, textLines);
    }

    void emptyRectanglePaintsNothing_data() {
        QTest::addColumn<QRect>("rect");
        QTest::newRow("no width") << QRect(10, 10, 0, 50);
        QTest::newRow("no height") << QRect(10, 10, 50, 0);
        QTest::newRow("negative") << QRect(10, 10, -5, -5);
    }
    void emptyRectanglePaintsNothing() {
        QFETCH(QRect, rect);
        TWPRenderer renderer;
        Fill(renderer.RtfText(), Words);
        QImage image = WhiteImage(100, 100);
        QPainter painter(&image);
        QCOMPARE(
            renderer.PaintToCanvas(&painter, rect.x(), rect.y(), rect.width(), rect.height(), 0, 1),
            0);
        painter.end();
        QCOMPARE(MarkedArea(image), QRect());
    }
};

QTEST_MAIN(TestRenderer)
#include "tst_renderer.moc"
