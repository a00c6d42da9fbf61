// The page view and the label editor on scaled screens: run at device pixel ratios 1,
// 1.25 and 2 (QT_SCALE_FACTOR). The sheet is drawn at the screen's real resolution,
// pixel for pixel, and a label's text is the same pixels in the editor as on the page.

#include "InkEdges.h"
#include "MainFormFixture.h"
#include "TestPictures.h"
#include "base/DevicePixels.h"
#include "base/LengthConversions.h"
#include "labeltext/LabelDocument.h"
#include "labeltext/WPRenderer.h"
#include "labeltext/WPRtfStorage.h"
#include "layouts/SheetGeometry.h"

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QKeySequence>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

const QByteArray Folder30 = "File Folder 2/3 x 3-7/16 in, 30/sheet, white (5366, 8366)";
const QColor Silver(192, 192, 192);

// Two paragraphs in several sizes and styles: what a folder label holds.
const QByteArray LabelRtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}"
                            "\\pard\\fs24\\b Accounts\\b0  2026 \\i payable\\i0\\par"
                            "\\pard\\qc\\f1\\fs18 Taxes, receipts and \\ul letters\\ul0\\par}";

// A right-aligned and a centred paragraph of blocks that show where their lines end.
const QByteArray AlignedRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0\\fs24"
                              "\\pard\\qr \\u9604?\\u9604?\\u9604?\\par"
                              "\\pard\\qc \\u9604?\\u9604?\\u9604?\\par}";

// Two left-aligned paragraphs, for clicks into their lines.
const QByteArray TwoLinesRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0\\fs24 "
                               "Accounts 2026\\par Taxes and receipts\\par}";

// A line of text with a picture in it: a framed 64 x 20 pixel PNG at 0.8 x 0.25 in.
QByteArray PictureRtf() {
    return "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Logo " +
           TestPictures::Picture(64, 20, QSizeF(1152, 360)).Rtf() + " Accounts\\par}";
}

// A line of text with barcodes in it: a Code 128 with its text and a QR code, each
// module whole device pixels on the page and in the editor alike.
const QByteArray BarcodeRtf =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Case "
    "{\\field{\\*\\fldinst DISPLAYBARCODE \"CASE-2027-0042\" CODE128 \\\\h 360 \\\\t}"
    "{\\fldrslt }} {\\field{\\*\\fldinst DISPLAYBARCODE \"2027-0042\" QR}{\\fldrslt }}\\par}";

// One label on the sheet, for long labels.
const QByteArray FullSheet = "Full Sheet 8-1/2 x 11 in, 1 per sheet (5165, 8165)";

// A label of about 7 KB of RTF: paragraphs in two fonts and sizes, left-aligned,
// right-aligned and centred.
QByteArray LongLabelRtf() {
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Sans;}{\\f1 Liberation "
                     "Serif;}}\\pard\\fs24\\b Accounts 2026\\b0\\par ";
    static const char* const Words[] = {"payable",  "receipts", "taxes",   "letters",
                                        "invoices", "quarter",  "cabinet", "room"};
    for (int n = 0; rtf.size() < 7000; ++n) {
        rtf += n % 5 == 1 ? "\\pard\\qr " : n % 5 == 3 ? "\\pard\\qc " : "\\pard ";
        rtf += n % 2 ? "\\f1\\fs20 " : "\\f0\\fs16 ";
        for (int i = 0; i < 24; ++i)
            rtf += QByteArray(Words[(n + i) % 8]) + ' ';
        rtf += "\\par ";
    }
    return rtf + "}";
}

struct ScaledFixture : MainFormFixture {
    TMainForm& Open(int zoom = 100, const QByteArray& layout = Folder30) {
        WriteIni("[Zooming]\nMain=" + QByteArray::number(zoom) + "\n");
        TMainForm& form = Start();
        // Large enough for the labels the tests look at, whatever the screen's size.
        form.setWindowState(Qt::WindowNoState);
        form.resize(1100, 900);
        form.show();
        QApplication::setActiveWindow(&form);
        if (!QTest::qWaitForWindowExposed(&form))
            qFatal("the main window was not shown");
        UI.LayoutAnswers.push_back(layout);
        form.New1->trigger();
        return form;
    }
};

// Where a document offset of cell n lies in the cell's own layout, in the page view's
// device pixels (client coordinates): the caret's x and the middle of its line.
QPointF LaidOutPoint(TMainForm& form, int n, int position) {
    TWPRenderer paper;
    paper.Assign(*form.FolioPanel->CellRtfText(n));
    paper.SetPageLayout(0, 0, 0, 0, FreeWidthTwips(form.FolioPanel->CurrentLayout),
                        FreeHeightTwips(form.FolioPanel->CurrentLayout));
    paper.LineStarts(); // lays it out
    const QTextBlock block = paper.RtfText()->findBlock(position);
    const QTextLayout* lines = block.layout();
    const QTextLine line = lines->lineForTextPosition(position - block.position());
    const qreal x = lines->position().x() + line.cursorToX(position - block.position());
    const qreal y = lines->position().y() + line.y() + line.height() / 2;
    const qreal pixelsPerTwip = form.FolioPanel->Magnification() / 100.0 *
                                form.FolioPanel->PixelsPerInch() / LabelDocument::TwipsPerInch;
    const TCellRect free = form.FolioPanel->CellRects[n].FreeRect;
    return {free.Left + x * pixelsPerTwip, free.Top + y * pixelsPerTwip};
}

QImage WindowImage(TMainForm& form) {
    return form.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Cell n's free area in device pixels of the window.
QRect FreeArea(TMainForm& form, int n) {
    const TCellRect free = form.FolioPanel->CellRects[n].FreeRect;
    const int border = form.FolioPanel->BorderWidth();
    const QPoint origin = form.FolioPanel->DeviceOrigin() + QPoint(border, border);
    return QRect(origin + QPoint(free.Left, free.Top),
                 origin + QPoint(free.Right - 1, free.Bottom - 1));
}

// The pixels of the selection frame around a free area (one pixel outside it on the
// left and top, two on the right and bottom, where the editor's own area ends), in one
// image: top row, bottom row, left column, right column.
QImage FrameRing(const QImage& window, const QRect& area) {
    const QRect frame = area.adjusted(-1, -1, 2, 2);
    QImage ring(std::max(frame.width(), frame.height()), 4, QImage::Format_RGB32);
    ring.fill(Qt::white);
    for (int x = 0; x < frame.width(); ++x) {
        ring.setPixel(x, 0, window.pixel(frame.left() + x, frame.top()));
        ring.setPixel(x, 1, window.pixel(frame.left() + x, frame.bottom()));
    }
    for (int y = 0; y < frame.height(); ++y) {
        ring.setPixel(y, 2, window.pixel(frame.left(), frame.top() + y));
        ring.setPixel(y, 3, window.pixel(frame.right(), frame.top() + y));
    }
    return ring;
}

// The window's pixels as they are on the screen: what its paints so far left there.
QImage ScreenImage(TMainForm& form) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // The offscreen platform's window pixels are an image.
    QPaintDevice* pixels = form.backingStore()->paintDevice();
    if (pixels->devType() != QInternal::Image)
        return QImage();
    QImage image = static_cast<const QImage*>(pixels)->convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    return image;
}

// Cell n's free area as the page view draws it, in a sheet drawn anew.
QImage PageViewArea(TMainForm& form, int n) {
    QImage sheet(form.FolioPanel->SheetSize(), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    form.FolioPanel->RenderPage(sheet, sheet.rect());
    return sheet.copy(TFDXPagePanel::TextArea(form.FolioPanel->CellRects[n].FreeRect));
}

// The columns of an image about a device x, white: where the editor's caret is.
void WhitenCaret(QImage& image, int x) {
    for (int column = std::max(0, x - 1); column <= std::min(image.width() - 1, x + 1); ++column)
        for (int y = 0; y < image.height(); ++y)
            image.setPixel(column, y, qRgb(255, 255, 255));
}

int DarkPixels(const QImage& image) {
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    return dark;
}

} // namespace

class TestScaledScreen : public QObject {
    Q_OBJECT

private slots:
    void sheetIsDrawnAtTheRealResolution() {
        ScaledFixture f;
        TMainForm& form = f.Open();
        const qreal ratio = form.devicePixelRatioF();
        const int ppi = int(std::lround(96 * ratio));
        QCOMPARE(form.FolioPanel->PixelsPerInch(), ppi);
        // The sheet is laid out as on a screen of ratio 1, where the layouts were made, and
        // every edge of it lies on the device pixel nearest to where the ratio puts it.
        const auto device = [ratio](std::int32_t logical) {
            return int(std::floor(logical * ratio + 0.5));
        };
        QCOMPARE(form.FolioPanel->SheetSize(),
                 QSize(device(ToScreenPixels(8500, 96)), device(ToScreenPixels(11000, 96))));

        // Every label's outline lies there, one device pixel thick.
        const TLabelLayoutRecord& layout = form.FolioPanel->CurrentLayout;
        const auto length = [](std::int32_t v) { return ToScreenPixels(v, 96); };
        const TSheetGrid grid = TSheetGrid::From(layout, length, length);
        const QImage shown = form.FolioPanel->grab().toImage();
        const int border = form.FolioPanel->BorderWidth();
        const QPoint origin(border, border);
        for (int r = 0; r < layout.NumberDown; ++r) {
            for (int c = 0; c < layout.NumberAcross; ++c) {
                const TCellRect logical = grid.Cell(c, r).TotalRect;
                const TCellRect total{device(logical.Left), device(logical.Top),
                                      device(logical.Right), device(logical.Bottom)};
                QCOMPARE(
                    form.FolioPanel->CellRects[CellNumber(c, r, layout.NumberAcross)].TotalRect,
                    total);
                const QPoint topEdge = origin + QPoint((total.Left + total.Right) / 2, total.Top);
                const QPoint leftEdge = origin + QPoint(total.Left, (total.Top + total.Bottom) / 2);
                QCOMPARE(shown.pixelColor(topEdge), Silver);
                QVERIFY(shown.pixelColor(topEdge + QPoint(0, 1)) != Silver);
                QVERIFY(shown.pixelColor(topEdge + QPoint(0, 2)) != Silver);
                QCOMPARE(shown.pixelColor(leftEdge), Silver);
                QVERIFY(shown.pixelColor(leftEdge + QPoint(1, 0)) != Silver);
                QVERIFY(shown.pixelColor(leftEdge + QPoint(2, 0)) != Silver);
            }
        }
    }

    // Every straight part of every label outline the window shows is silver, pixel for
    // pixel, with the first label open in the editor and at every kind of zoom; the
    // sheet's pixels follow those of a screen of ratio 1, so no decoration shows under
    // the top edge where that screen shows none.
    void outlinesAreUnbroken_data() {
        QTest::addColumn<int>("zoom");
        for (int zoom : {60, 90, 100, 150, 200})
            QTest::newRow(qPrintable(QStringLiteral("%1 %").arg(zoom))) << zoom;
    }
    void outlinesAreUnbroken() {
        QFETCH(int, zoom);
        ScaledFixture f;
        TMainForm& form = f.Open(zoom);
        QCOMPARE(form.FolioPanel->Magnification(), zoom);
        QVERIFY(form.WPRichText1->isVisible());
        const QImage window = WindowImage(form);
        const qreal ratio = form.devicePixelRatioF();
        // The page area's pixels in the window: the sheet beyond it is scrolled away.
        const QRect viewport(form.ScrollBox2->viewport()->mapTo(&form, QPoint(0, 0)),
                             form.ScrollBox2->viewport()->size());
        const QRect seen(
            DevicePixels::Snap(QPointF(viewport.topLeft()) * ratio),
            DevicePixels::Snap(QPointF(viewport.bottomRight() + QPoint(1, 1)) * ratio) -
                QPoint(1, 1));
        const int border = form.FolioPanel->BorderWidth();
        const QPoint origin = form.FolioPanel->DeviceOrigin() + QPoint(border, border);
        constexpr int Corner = 5; // the rounded corners' pixels are not a straight line
        int looked = 0;
        QStringList broken;
        for (int n = 1; n <= form.FolioPanel->LabelsPerPage(); ++n) {
            const TCellRect t = form.FolioPanel->CellRects[n].TotalRect;
            const QList<std::pair<QString, QLine>> edges = {
                {QStringLiteral("top"), QLine(t.Left + Corner, t.Top, t.Right - 1 - Corner, t.Top)},
                {QStringLiteral("bottom"),
                 QLine(t.Left + Corner, t.Bottom - 1, t.Right - 1 - Corner, t.Bottom - 1)},
                {QStringLiteral("left"),
                 QLine(t.Left, t.Top + Corner, t.Left, t.Bottom - 1 - Corner)},
                {QStringLiteral("right"),
                 QLine(t.Right - 1, t.Top + Corner, t.Right - 1, t.Bottom - 1 - Corner)}};
            for (const auto& [name, edge] : edges) {
                const QPoint step = edge.dx() ? QPoint(1, 0) : QPoint(0, 1);
                const int length = std::max(edge.dx(), edge.dy()) + 1;
                int gaps = 0;
                for (int i = 0; i < length; ++i) {
                    const QPoint p = origin + edge.p1() + step * i;
                    if (!seen.contains(p))
                        continue;
                    ++looked;
                    gaps += window.pixelColor(p) != Silver;
                }
                if (gaps)
                    broken << QStringLiteral("label %1 %2: %3 pixels").arg(n).arg(name).arg(gaps);
            }
            // Nor does a line with gaps run beside the top edge: the decoration's bars
            // lie under the text area there, as on a screen of ratio 1.
            const TCellRect free = form.FolioPanel->CellRects[n].FreeRect;
            for (int y = t.Top + 1; y < free.Top; ++y) {
                int silver = 0;
                int width = 0;
                for (int x = std::max(free.Left, t.Left + Corner);
                     x < std::min(free.Right, t.Right - 1 - Corner); ++x) {
                    const QPoint p = origin + QPoint(x, y);
                    if (!seen.contains(p))
                        continue;
                    ++width;
                    silver += window.pixelColor(p) == Silver;
                }
                if (silver > 0 && silver < width)
                    broken << QStringLiteral("label %1: a line with gaps %2 pixels under the top")
                                  .arg(n)
                                  .arg(y - t.Top);
            }
        }
        QVERIFY(looked > 1000);
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QStringLiteral(", "))));
    }

    void clickOpensTheLabelUnderThePointer() {
        ScaledFixture f;
        TMainForm& form = f.Open();
        for (int n : {2, 17, 30}) {
            const TCellRect total = form.FolioPanel->CellRects[n].TotalRect;
            const QPoint inside((total.Left + total.Right) / 2, total.Top + 3);
            QTest::mouseClick(form.FolioPanel, Qt::LeftButton, {},
                              form.FolioPanel->WidgetPoint(inside).toPoint());
            QCOMPARE(form.CurrentCell, n);
        }
    }

    // A click into a closed label opens it with the caret where the click was in the
    // label's own layout, as a click into the open label puts it.
    void clickIntoAClosedLabelPutsTheCaretThere_data() {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("cell");
        QTest::addColumn<int>("position"); // -1: the end of the first line
        QTest::addColumn<int>("offset");   // device pixels right of the position
        for (int zoom : {100, 70}) {
            const QString at = QStringLiteral(" at %1 %").arg(zoom);
            QTest::newRow(qPrintable("first line, inside a word" + at)) << zoom << 4 << 3 << 2;
            QTest::newRow(qPrintable("first line, right half of its first letter" + at))
                << zoom << 4 << 1 << -2;
            QTest::newRow(qPrintable("second line, middle of a word" + at))
                << zoom << 4 << 14 + 2 << -2;
            QTest::newRow(qPrintable("after the end of the first line" + at))
                << zoom << 4 << -1 << 0;
            QTest::newRow(qPrintable("an empty label" + at)) << zoom << 5 << 0 << 0;
        }
    }
    void clickIntoAClosedLabelPutsTheCaretThere() {
        QFETCH(int, zoom);
        QFETCH(int, cell);
        QFETCH(int, position);
        QFETCH(int, offset);
        ScaledFixture f;
        TMainForm& form = f.Open(zoom);
        form.FolioPanel->CellRtfText(4)->LoadRtf(TwoLinesRtf);
        form.FolioPanel->update();
        QCOMPARE(form.CurrentCell, 1);
        const TCellRect free = form.FolioPanel->CellRects[cell].FreeRect;
        QPointF target;
        int expected = position;
        if (position < 0) {
            // Far right of the first line, which ends with its paragraph.
            expected = QStringLiteral("Accounts 2026").size();
            target = QPointF(free.Right - 3, LaidOutPoint(form, cell, 0).y());
        } else if (form.FolioPanel->CellRtfText(cell)->IsEmpty()) {
            target = QPointF((free.Left + free.Right) / 2.0, (free.Top + free.Bottom) / 2.0);
        } else {
            target = LaidOutPoint(form, cell, position) + QPointF(offset, 0);
        }
        const QPoint pixel(int(std::floor(target.x())), int(std::floor(target.y())));
        QTest::mouseClick(form.FolioPanel, Qt::LeftButton, {},
                          form.FolioPanel->WidgetPoint(pixel).toPoint());
        QCOMPARE(form.CurrentCell, cell);
        QVERIFY(form.WPRichText1->isVisible());
        QCOMPARE(form.WPRichText1->GetCaretPosition(), expected);
        // Typing goes in there, and a refused edit would bring the caret back there.
        QCOMPARE(form.SavedCaretPosition, expected);
        QTest::keyClicks(form.WPRichText1, QStringLiteral("#"));
        QCOMPARE(form.FolioPanel->CellRtfText(cell)->RtfText()->toPlainText().indexOf(u'#'),
                 expected);
        // Opened otherwise than by a click, the caret starts at the start.
        form.FolioPanel->ClickCell(6);
        form.FolioPanel->ClickCell(4);
        QCOMPARE(form.WPRichText1->GetCaretPosition(), 0);
    }

    // Right-aligned and centred lines too: they end at, or are centred in, the text
    // area the page view shows, in the editor as on the page.
    void labelTextIsTheSamePixelsInTheEditor_data() {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<bool>("aligned");
        QTest::addColumn<int>("label");
        // A label with objects in it: pictures, barcodes.
        QTest::addColumn<QByteArray>("objects");
        // Above 100 % a label of the left column: the window shows it whole.
        for (int zoom : {100, 90, 70, 60, 137, 150, 200}) {
            const int label = zoom > 100 ? 3 : 4;
            QTest::newRow(qPrintable(QStringLiteral("%1 %").arg(zoom)))
                << zoom << false << label << QByteArray();
            QTest::newRow(qPrintable(QStringLiteral("%1 %, right and centred").arg(zoom)))
                << zoom << true << label << QByteArray();
        }
        for (int zoom : {100, 70, 150}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 %, a picture").arg(zoom)))
                << zoom << false << (zoom > 100 ? 3 : 4) << PictureRtf();
            QTest::newRow(qPrintable(QStringLiteral("%1 %, barcodes").arg(zoom)))
                << zoom << false << (zoom > 100 ? 3 : 4) << BarcodeRtf;
        }
    }
    void labelTextIsTheSamePixelsInTheEditor() {
        QFETCH(int, zoom);
        QFETCH(bool, aligned);
        QFETCH(int, label);
        QFETCH(QByteArray, objects);
        ScaledFixture f;
        TMainForm& form = f.Open(zoom);
        QCOMPARE(form.FolioPanel->Magnification(), zoom);
        form.FolioPanel->CellRtfText(label)->LoadRtf(!objects.isEmpty() ? objects
                                                     : aligned          ? AlignedRtf
                                                                        : LabelRtf);
        // The objects were read as objects, not dropped.
        QCOMPARE(form.FolioPanel->CellRtfText(label)->RtfText()->toRawText().count(
                     QChar::ObjectReplacementCharacter),
                 objects.count("\\pict") + objects.count("BARCODE"));
        form.FolioPanel->ClickCell(label);
        QCOMPARE(form.CurrentCell, label);
        QVERIFY(form.WPRichText1->isVisible());
        // No caret among the objects.
        form.FolioPanel->setFocus();
        QTRY_VERIFY(!form.WPRichText1->hasFocus());
        const QRect area = FreeArea(form, label);
        const QImage edited = WindowImage(form).copy(area);
        if (aligned) {
            const QRect all = edited.rect();
            const QList<int> rows = InkEdges::BandMiddles(edited, all);
            QCOMPARE(rows.size(), 2);
            const auto right = InkEdges::RowEdges(edited, all, rows[0]);
            const auto centred = InkEdges::RowEdges(edited, all, rows[1]);
            QVERIFY(right && centred);
            QVERIFY2(
                std::abs(right->Right - all.width()) <= 0.3,
                qPrintable(QStringLiteral("ends at %1 of %2").arg(right->Right).arg(all.width())));
            const double middle = (centred->Left + centred->Right) / 2;
            QVERIFY2(
                std::abs(middle - all.width() / 2.0) <= 0.3,
                qPrintable(QStringLiteral("centred at %1 of %2").arg(middle).arg(all.width())));
        }
        // The selection frame one pixel outside, which the editor leaves alone.
        const QImage editedFrame = FrameRing(WindowImage(form), area);

        // What the editor itself draws there, not the page beneath it: the editor alone
        // drawn where it lies in the window, so that its text is computed from the same
        // device origin as on the page (from another origin, a glyph or underline edge
        // that falls exactly on a pixel boundary may round into the neighbouring pixel).
        const qreal ratio = form.WPRichText1->devicePixelRatioF();
        QImage alone(WindowImage(form).size(), QImage::Format_RGB32);
        alone.setDevicePixelRatio(ratio);
        alone.fill(Qt::white);
        form.WPRichText1->QWidget::render(&alone, form.WPRichText1->mapTo(&form, QPoint()),
                                          QRegion(), QWidget::DrawChildren);
        const QImage editorAlone = alone.copy(area);

        form.EndCellEdit();
        QVERIFY(form.WPRichText1->isHidden());
        const QImage page = WindowImage(form).copy(area);
        QVERIFY(DarkPixels(page) > 40);
        QCOMPARE(edited, page);
        QCOMPARE(editedFrame, FrameRing(WindowImage(form), area));
        QCOMPARE(editorAlone, page);
    }

    // Typing into a long label redraws only what the keys changed: after every key the
    // editor shows the pixels the page view draws of the label's text, and the page view
    // shows them when the editor closes.
    void typingKeepsTheEditorTheSamePixelsAsThePage() {
        ScaledFixture f;
        TMainForm& form = f.Open(65, FullSheet);
        form.EndCellEdit(); // the new page's label is open
        form.FolioPanel->CellRtfText(1)->LoadRtf(LongLabelRtf());
        QVERIFY(form.FolioPanel->CellRtfText(1)->SaveRtf().size() > 7000);
        form.FolioPanel->ClickCell(1);
        QVERIFY(form.WPRichText1->isVisible());
        QTRY_VERIFY(form.WPRichText1->hasFocus());
        const QTextDocument* text = form.WPRichText1->RtfText();
        const int right = text->findBlockByNumber(2).position() + 5;
        const int centred = text->findBlockByNumber(4).position() + 30;
        const int last = text->lastBlock().position() + 2;
        struct Key {
            int caret; // -1: where the key before left it
            Qt::Key key;
        };
        const Key keys[] = {
            {3, Qt::Key_X},          {-1, Qt::Key_Y},         {-1, Qt::Key_Return},
            {-1, Qt::Key_W},         {-1, Qt::Key_Backspace}, {-1, Qt::Key_Backspace},
            {right, Qt::Key_W},      {-1, Qt::Key_Space},     {centred, Qt::Key_Return},
            {-1, Qt::Key_Backspace}, {centred, Qt::Key_M},    {last, Qt::Key_Delete},
            {last, Qt::Key_Z}};
        const QRect area = FreeArea(form, 1);
        QImage shown = ScreenImage(form).copy(area);
        QImage page = PageViewArea(form, 1);
        WhitenCaret(shown, 0);
        WhitenCaret(page, 0);
        QCOMPARE(shown, page);
        for (const Key& key : keys) {
            if (key.caret >= 0)
                form.WPRichText1->SetCaretPosition(key.caret);
            QTest::keyClick(form.WPRichText1, key.key);
            QCOMPARE(f.UI.Beeps, 0);
            const QString what = QStringLiteral("after key %1, caret at %2")
                                     .arg(QKeySequence(key.key).toString())
                                     .arg(form.WPRichText1->GetCaretPosition());
            shown = ScreenImage(form).copy(area);
            page = PageViewArea(form, 1);
            QCOMPARE(shown.size(), page.size());
            const int caret =
                int(std::floor(LaidOutPoint(form, 1, form.WPRichText1->GetCaretPosition()).x() -
                               form.FolioPanel->CellRects[1].FreeRect.Left));
            WhitenCaret(shown, caret);
            WhitenCaret(page, caret);
            QVERIFY2(shown == page, qPrintable(what));
        }
        form.EndCellEdit();
        QVERIFY(form.WPRichText1->isHidden());
        const QImage closed = ScreenImage(form).copy(area);
        QVERIFY(DarkPixels(closed) > 1000);
        QCOMPARE(closed, PageViewArea(form, 1));
    }
};

QTEST_MAIN(TestScaledScreen)
#include "tst_scaledscreen.moc"
