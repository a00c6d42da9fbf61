// Text in the symbol fonts of Windows documents shows its pictograms, in the editor,
// the page view, the picker's grid and print, where the installed font lacks them.
// Run at device pixel ratios 1, 1.25 and 2 (QT_SCALE_FACTOR).

#include "PdfPages.h"
#include "TestLayouts.h"
#include "editor/WPRichText.h"
#include "fonts/InstalledFonts.h"
#include "fonts/SymbolCodes.h"
#include "fonts/SymbolFontFolders.h"
#include "fonts/SymbolFonts.h"
#include "fonts/SymbolStandIns.h"
#include "labeltext/LabelDocument.h"
#include "labeltext/WPRtfStorage.h"
#include "page/FDXPagePanel.h"
#include "symbols/GetSymbol.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTest>

#include <array>

namespace {

bool IsInk(QRgb pixel) {
    return qGray(pixel) < 100; // label outlines are silver, not ink
}

// The dark pixels of an area, cut to their bounding box.
QImage Ink(const QImage& image, QRect area = {}) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    area = area.isNull() ? rgb.rect() : area & rgb.rect();
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (IsInk(rgb.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box.isNull() ? QImage() : rgb.copy(box);
}

// How alike two shapes of ink are, whatever their size: both scaled to one small
// square, the share of each one's ink that has ink of the other within a pixel,
// the lesser of the two (1 for one shape), less for other proportions.
double Likeness(const QImage& a, const QImage& b) {
    if (a.isNull() || b.isNull())
        return 0;
    constexpr int Side = 32;
    auto inked = [](const QImage& image) {
        const QImage small =
            image.scaled(Side, Side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        std::array<std::array<bool, Side>, Side> ink{};
        for (int y = 0; y < Side; ++y)
            for (int x = 0; x < Side; ++x)
                ink[y][x] = qGray(small.pixel(x, y)) < 160;
        return ink;
    };
    const auto p = inked(a), q = inked(b);
    auto covered = [](const auto& from, const auto& by) {
        int ink = 0, near = 0;
        for (int y = 0; y < Side; ++y)
            for (int x = 0; x < Side; ++x) {
                if (!from[y][x])
                    continue;
                ++ink;
                bool found = false;
                for (int dy = -1; dy <= 1 && !found; ++dy)
                    for (int dx = -1; dx <= 1 && !found; ++dx) {
                        const int yy = y + dy, xx = x + dx;
                        found = yy >= 0 && yy < Side && xx >= 0 && xx < Side && by[yy][xx];
                    }
                near += found;
            }
        return ink ? double(near) / ink : 0.0;
    };
    const double ratioA = double(a.width()) / a.height(), ratioB = double(b.width()) / b.height();
    const double proportion = std::min(ratioA, ratioB) / std::max(ratioA, ratioB);
    return proportion * std::min(covered(p, q), covered(q, p));
}

// The text drawn large in one font, without falling back to others.
QImage Drawn(const QString& text, const QString& family) {
    QImage image(600, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(family);
    font.setStyleStrategy(QFont::NoFontMerging);
    font.setPixelSize(300);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(100, 400), text);
    painter.end();
    return Ink(image);
}

// The pictogram a byte of a symbol font shows: the installed symbol font's own
// glyph where it has one, else the Unicode character in the first free font of the
// font's table that has it.
QImage Pictogram(const QString& font, int byte) {
    if (IsSymbolFontFamily(font)) {
        QFont installed(font);
        installed.setStyleStrategy(QFont::NoFontMerging);
        const QRawFont raw = QRawFont::fromFont(installed);
        const QList<quint32> glyphs =
            raw.glyphIndexesForString(QString(QChar(char16_t(0xF000 + byte))));
        if (!glyphs.isEmpty() && glyphs.first() != 0)
            return Drawn(QString(QChar(char16_t(0xF000 + byte))), font);
    }
    const SymbolCodes::Table* table = SymbolCodes::Of(font);
    const char32_t unicode = SymbolCodes::Unicode(*table, char16_t(byte));
    for (const QString& family : table->drawnFrom) {
        QFont free(family);
        free.setStyleStrategy(QFont::NoFontMerging);
        const QRawFont raw = QRawFont::fromFont(free);
        if (raw.isValid() && raw.familyName() == family && raw.supportsCharacter(unicode))
            return Drawn(QString::fromUcs4(&unicode, 1), family);
    }
    return {};
}

QByteArray LabelRtf(const QString& font, int byte) {
    return "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fnil\\fcharset2 " + font.toLatin1() +
           ";}}\\f1\\fs72 \\'" + QByteArray::number(byte, 16) + "\\par}";
}

} // namespace

class TestSymbolGlyphs : public QObject {
    Q_OBJECT

    QTemporaryDir Dir;

    void Samples() {
        QTest::addColumn<QString>("font");
        QTest::addColumn<int>("byte");
        QTest::addColumn<QString>("unicode");
        QTest::addColumn<QString>("latin"); // what the byte is in a text font
        QTest::newRow("Wingdings check mark") << "Wingdings" << 0xFC << "\u2714"
                                              << "\u00FC";
        QTest::newRow("Wingdings pencil") << "Wingdings" << 0x21 << "\U0001F589"
                                          << "!";
        QTest::newRow("Webdings lock") << "Webdings" << 0xCF << "\U0001F512"
                                       << "\u00CF";
        QTest::newRow("Symbol square root") << "Symbol" << 0xD6 << "\u221A"
                                            << "\u00D6";
        QTest::newRow("Symbol circled plus") << "Symbol" << 0xC5 << "\u2295"
                                             << "\u00C5";
    }

    // The shape drawn is the pictogram's, not the Latin letter of its byte.
    static void CheckShows(const QImage& shown, const QString& font, int byte,
                           const QString& latin) {
        const QImage pictogram = Pictogram(font, byte);
        QVERIFY2(!pictogram.isNull(), "no font here has the pictogram");
        QVERIFY2(!shown.isNull(), "nothing was drawn");
        const double like = Likeness(shown, pictogram);
        const double unlike = Likeness(shown, Drawn(latin, QStringLiteral("Liberation Sans")));
        QVERIFY2(
            like > 0.75 && like > unlike + 0.1,
            qPrintable(
                QStringLiteral("like the pictogram %1, like the letter %2").arg(like).arg(unlike)));
    }

private slots:
    void initTestCase() {
        // As the program does at start.
        SymbolFontFolders::Register(SymbolFontFolders::Expected());
        QVERIFY(Dir.isValid());
    }

    void editorShowsPictograms_data() { Samples(); }
    void editorShowsPictograms() {
        QFETCH(QString, font);
        QFETCH(int, byte);
        QFETCH(QString, latin);
        TWPRichText editor;
        editor.SetScreenPixelsPerInch(96);
        editor.SetPageLayout(0, 0, 0, 0, 2880, 2160);
        editor.resize(300, 200);
        TWPRtfStorage label;
        label.LoadRtf(LabelRtf(font, byte));
        editor.Assign(label);
        editor.SetReadOnly(true); // no caret in the picture
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        CheckShows(Ink(editor.grab().toImage()), font, byte, latin);
    }

    void pageViewShowsPictograms_data() { Samples(); }
    void pageViewShowsPictograms() {
        QFETCH(QString, font);
        QFETCH(int, byte);
        QFETCH(QString, latin);
        TFDXPagePanel panel(nullptr, 96);
        panel.AddLayout(GridLayout("Single", 1, 1));
        panel.SetLayout("Single", false);
        panel.CellRtfText(1)->LoadRtf(LabelRtf(font, byte));
        panel.Page().CellChanged(1);
        panel.resize(900, 1000);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // The label's free area in device pixels, inside the panel's border.
        const TCellRect free = panel.CellRects[1].FreeRect;
        const QPoint origin =
            panel.DeviceOrigin() + QPoint(panel.BorderWidth(), panel.BorderWidth());
        const QRect area(origin + QPoint(free.Left, free.Top),
                         origin + QPoint(free.Right - 1, free.Bottom - 1));
        CheckShows(Ink(panel.grab().toImage(), area), font, byte, latin);
    }

    void printShowsPictograms_data() { Samples(); }
    void printShowsPictograms() {
        QFETCH(QString, font);
        QFETCH(int, byte);
        QFETCH(QString, latin);
        TFDXPage page;
        page.AddLayout(GridLayout("Single", 1, 1));
        page.SetLayout("Single", false);
        page.CellRtfText(1)->LoadRtf(LabelRtf(font, byte));
        page.PrintSelection[1] = true;
        const QString pdf = Dir.filePath(QStringLiteral("%1-%2.pdf").arg(font).arg(byte));
        {
            QPdfWriter writer(pdf);
            writer.setResolution(600);
            writer.setPageSize(QPageSize(QPageSize::Letter));
            page.PrintLabels(writer, 1);
        }
        const QList<QImage> pages = PdfPages::Rasterised(pdf, 150);
        QCOMPARE(pages.size(), 1);
        CheckShows(Ink(pages.first()), font, byte, latin);
    }

    // The grid shows each font's bytes as their pictograms too.
    void pickerGridShowsPictograms() {
        if (!IsSymbolFontFamily(QStringLiteral("Wingdings")))
            QSKIP("Wine's symbol fonts (package fonts-wine) are not installed");
        TGetSymbol picker(QFontDatabase::families(),
                          [](const QString& family) { return IsSymbolFontFamily(family); });
        picker.SymbolSets->setCurrentIndex(
            picker.SymbolSets->findText(QStringLiteral("Wingdings")));
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        for (const int byte : {0xFC, 0x21}) {
            QListWidgetItem* item = picker.SymbolList->item(byte - 0x20);
            picker.SymbolList->scrollToItem(item);
            const QRect cell = picker.SymbolList->visualItemRect(item);
            const qreal ratio = picker.devicePixelRatioF();
            const QImage grid = picker.SymbolList->viewport()->grab().toImage();
            const QRect device(cell.topLeft() * ratio, cell.size() * ratio);
            CheckShows(Ink(grid, device.adjusted(2, 2, -2, -2)), QStringLiteral("Wingdings"), byte,
                       QString(QChar(char16_t(byte))));
        }
    }

    // What is stored does not change: the font, its symbol character set and the byte.
    void savedRtfKeepsTheBytes_data() { Samples(); }
    void savedRtfKeepsTheBytes() {
        QFETCH(QString, font);
        QFETCH(int, byte);
        TWPRtfStorage label;
        label.LoadRtf(LabelRtf(font, byte));
        const QByteArray rtf = label.SaveRtf();
        QVERIFY2(rtf.contains("\\fcharset2 " + font.toLatin1() + ";"), rtf.constData());
        QVERIFY2(rtf.contains("\\'" + QByteArray::number(byte, 16)), rtf.constData());
        QCOMPARE(label.RtfText()->toPlainText(), QString(QChar(char16_t(byte))));
    }

    // Plain text, copied or read, gives the characters the bytes show.
    void plainTextGivesUnicode_data() { Samples(); }
    void plainTextGivesUnicode() {
        QFETCH(QString, font);
        QFETCH(int, byte);
        QFETCH(QString, unicode);
        TWPRtfStorage label;
        label.LoadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 " + font.toLatin1() +
                      ";}}\\f0 a\\f1\\'" + QByteArray::number(byte, 16) +
                      "\\u-3844?\\f0 b\\par c}");
        const QString mark = QString::fromUcs4(U"\u2714", 1);
        const QString second = font == QLatin1String("Wingdings")  ? mark
                               : font == QLatin1String("Webdings") ? QStringLiteral("\U0001F30D")
                                                                   : QStringLiteral("\u23AB");
        QCOMPARE(SymbolCodes::PlainText(label.RtfText()),
                 QStringLiteral("a") + unicode + second + QStringLiteral("b\nc"));

        TWPRichText editor;
        editor.Assign(label);
        editor.SelectAllText();
        editor.CopyToClipboard();
        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        QCOMPARE(copied->text(), QStringLiteral("a") + unicode + second + QStringLiteral("b\nc"));
        QVERIFY(copied->data(QStringLiteral("text/rtf")).contains("\\fcharset2"));
    }

    // Other fonts' text and the font lists are untouched.
    void standInsStayOutOfSight() {
        QCOMPARE(SymbolStandIns::Family(QStringLiteral("Arial")), QString());
        const QString standIn = SymbolStandIns::Family(QStringLiteral("wingdings"));
        QVERIFY(!standIn.isEmpty());
        QCOMPARE(SymbolStandIns::Family(QStringLiteral("Wingdings")), standIn);
        QVERIFY(QFontDatabase::hasFamily(standIn));
        QVERIFY(!InstalledFonts::FontFamilies().contains(standIn));
        QVERIFY(!IsSymbolFontFamily(standIn)); // not in the picker's list
        TWPRtfStorage label;
        label.LoadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 \\'fc}");
        QCOMPARE(SymbolCodes::PlainText(label.RtfText()), QStringLiteral("\u00FC"));
    }
};

QTEST_MAIN(TestSymbolGlyphs)
#include "tst_symbolglyphs.moc"
