#include "TestPictures.h"
#include "fonts/SymbolFontCache.h"
#include "fonts/SymbolStandIns.h"
#include "labeltext/LabelDocument.h"
#include "labeltext/LabelFields.h"
#include "labeltext/PictureObject.h"
#include "labeltext/WPLabelLayout.h"
#include "labeltext/WPRtfStorage.h"
#include "labeltext/WPTextLines.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <cmath>
#include <memory>

namespace {

const QString CorpusDir = QStringLiteral(TABWRIGHT_SHARED_DIR "/corpus/rtf");

struct Line {
    int start;
    qreal x;
    qreal y;
    qreal height;
    bool operator==(const Line& other) const {
        return start == other.start && qFuzzyCompare(1 + x, 1 + other.x) &&
               qFuzzyCompare(1 + y, 1 + other.y) && qFuzzyCompare(1 + height, 1 + other.height);
    }
};

// Every line of a document as its layout places it, laying it out as far as it goes.
QList<Line> LinesOf(QTextDocument* document) {
    QList<Line> lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QPointF place = document->documentLayout()->blockBoundingRect(block).topLeft();
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const QTextLine line = block.layout()->lineAt(i);
            lines.append({block.position() + line.textStart(), place.x() + line.x(),
                          place.y() + line.y(), line.height()});
        }
    }
    return lines;
}

QString Describe(const QList<Line>& lines, qsizetype at) {
    if (at >= lines.size())
        return QStringLiteral("none");
    const Line& line = lines[at];
    return QStringLiteral("start %1 at %2,%3 height %4")
        .arg(line.start)
        .arg(line.x)
        .arg(line.y)
        .arg(line.height);
}

QTextBlock BlockNumber(QTextDocument* document, int number) {
    return document->findBlockByNumber(number);
}

TWPLabelLayout* LayoutOf(TWPRtfStorage& storage) {
    return TWPLabelLayout::Of(storage.RtfText());
}

void Fill(QTextDocument* document, const QString& text, const QString& family) {
    QTextCharFormat format;
    LabelDocument::SetFontFamily(format, family);
    format.setFontPointSize(12);
    QTextCursor cursor(document);
    cursor.select(QTextCursor::Document);
    cursor.insertText(text, format);
}

// Our layout draws the symbol fonts' text in their stand-ins; Qt's is given them by name.
void UseStandIns(QTextDocument* document) {
    QList<std::pair<QTextCursor, QString>> runs;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QStringList names = fragment.charFormat().fontFamilies().toStringList();
            const QString standIn = names.isEmpty() ? QString() : SymbolStandIns::Family(names[0]);
            if (standIn.isEmpty())
                continue;
            QTextCursor cursor(document);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            runs.append({cursor, standIn});
        }
    for (auto& [cursor, standIn] : runs) {
        QTextCharFormat format;
        format.setFontFamilies(QStringList{standIn});
        cursor.mergeCharFormat(format);
    }
}

// Label documents keep tab stops, paragraph spacing and fixed and minimum line
// heights in twips, like their other lengths; Qt's layout takes those in pixels of
// 96 per inch, scaled to its device. Qt's is given them so. Tab stops count from the
// label's left edge, Qt's from where a line starts: Qt's count from where the
// paragraph's first line starts (the corpus has no tab in a later line of a paragraph
// with a first-line indent, where that would differ).
void UseQtsPixels(QTextDocument* document, qreal dpi) {
    const qreal scale = dpi / 96;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        QList<QTextOption::Tab> tabs = format.tabPositions();
        const int type = format.lineHeightType();
        const bool height =
            type == QTextBlockFormat::FixedHeight || type == QTextBlockFormat::MinimumHeight;
        if (tabs.isEmpty() && !height && format.topMargin() == 0 && format.bottomMargin() == 0)
            continue;
        format.setTopMargin(format.topMargin() / scale);
        format.setBottomMargin(format.bottomMargin() / scale);
        for (QTextOption::Tab& tab : tabs)
            tab.position = (tab.position - format.leftMargin() - format.textIndent()) / scale;
        format.setTabPositions(tabs);
        if (height)
            format.setLineHeight(format.lineHeight() / scale, type);
        QTextCursor(block).setBlockFormat(format);
    }
}

// Qt makes small capitals at the screen's resolution, a few twips high on the label
// layout's device; ours are capitals at 0.7 of the size, which Qt's is given so.
void UseOurSmallCapitals(QTextDocument* document) {
    QList<std::pair<QTextCursor, QTextCharFormat>> runs;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().fontCapitalization() != QFont::SmallCaps)
                continue;
            const qreal points =
                fragment.charFormat().font().resolve(document->defaultFont()).pointSizeF();
            const QString text = fragment.text();
            for (qsizetype i = 0; i < text.size();) {
                const bool lower = text[i].isLower();
                qsizetype end = i + 1;
                while (end < text.size() && text[end].isLower() == lower)
                    ++end;
                QTextCursor cursor(document);
                cursor.setPosition(fragment.position() + int(i));
                cursor.setPosition(fragment.position() + int(end), QTextCursor::KeepAnchor);
                QTextCharFormat format;
                format.setFontCapitalization(lower ? QFont::AllUppercase : QFont::MixedCase);
                if (lower)
                    format.setFontPointSize(points * 0.7);
                runs.append({cursor, format});
                i = end;
            }
        }
    for (auto& [cursor, format] : runs)
        cursor.mergeCharFormat(format);
}

QImage Drawn(QTextDocument* document) {
    QImage image(400, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(96.0 / LabelDocument::TwipsPerInch, 96.0 / LabelDocument::TwipsPerInch);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    document->documentLayout()->draw(&painter, context);
    return image;
}

} // namespace

class TestLabelLayout : public QObject {
    Q_OBJECT

private slots:
    // Pages made so far were laid out by Qt's document layout: ours breaks and places
    // every line as it did, in documents written by many programs and at label widths.
    void placesLinesAsQtsLayout_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<qreal>("width");
        const QStringList files = QDir(CorpusDir).entryList({QStringLiteral("*.rtf")}, QDir::Files);
        QVERIFY2(files.size() > 50, qPrintable(CorpusDir));
        for (const QString& file : files)
            for (const qreal width : {1440.0, 4320.0})
                QTest::newRow(qPrintable(QStringLiteral("%1 at %2").arg(file).arg(width)))
                    << file << width;
    }
    void placesLinesAsQtsLayout() {
        QFETCH(QString, file);
        QFETCH(qreal, width);
        QFile input(CorpusDir + u'/' + file);
        QVERIFY(input.open(QIODevice::ReadOnly));
        const QByteArray rtf = input.readAll();
        TWPRtfStorage ours;
        ours.LoadRtf(rtf);
        TWPTextLines wrapping(ours.RtfText()); // sets the label documents' wrapping
        TWPRtfStorage theirs;
        theirs.LoadRtf(rtf);
        // Pages made so far read merge fields as their text, and Qt's layout draws no
        // fields: both lay out what the fields show.
        for (QTextDocument* document : {ours.RtfText(), theirs.RtfText()})
            LabelFields::Fill(document, [](const TLabelField& field) { return field.Shown(); });
        QTextDocument* reference = theirs.RtfText();
        UseStandIns(reference);
        QPaintDevice* device = reference->documentLayout()->paintDevice();
        UseQtsPixels(reference, device->logicalDpiY());
        UseOurSmallCapitals(reference);
        // Without a layout of its own a document makes Qt's.
        reference->setDocumentLayout(nullptr);
        QVERIFY(!qobject_cast<TWPLabelLayout*>(reference->documentLayout()));
        reference->documentLayout()->setPaintDevice(device);
        // Pictures, which pages made so far did not hold, take the size they show at in
        // both layouts.
        reference->documentLayout()->registerHandler(
            LabelDocument::PictureObjectType, new TPictureObject(reference->documentLayout()));
        reference->setDefaultTextOption(ours.RtfText()->defaultTextOption());
        ours.RtfText()->setTextWidth(width);
        reference->setTextWidth(width);
        reference->documentLayout()->documentSize(); // all of it, not in the background

        // Qt's layout drops the space above the first paragraph; ours keeps it above.
        QList<Line> expected = LinesOf(reference);
        const qreal firstSpace = ours.RtfText()->begin().blockFormat().topMargin();
        for (Line& line : expected)
            line.y += std::trunc(firstSpace * 64) / 64;
        const QList<Line> actual = LinesOf(ours.RtfText());
        QVERIFY(!expected.isEmpty());
        for (qsizetype i = 0; i < std::max(expected.size(), actual.size()); ++i)
            if (i >= expected.size() || i >= actual.size() || !(expected[i] == actual[i]))
                QFAIL(qPrintable(QStringLiteral("line %1: %2, Qt's %3")
                                     .arg(i)
                                     .arg(Describe(actual, i), Describe(expected, i))));
    }

    // Laid out partly, a paragraph goes on where it stopped once the limit is deeper:
    // the lines are those of laying it out that deep at once.
    void deeperLimitGoesOnAsDeepAtOnce() {
        const QString text = QStringLiteral("ALPHA BRAVO CHARLIE DELTA ECHO FOXTROT ").repeated(40);
        TWPRtfStorage stepped;
        Fill(stepped.RtfText(), text, QStringLiteral("Liberation Sans"));
        stepped.RtfText()->setTextWidth(2880);
        TWPLabelLayout* layout = LayoutOf(stepped);
        layout->SetDepthLimit(700);
        QVERIFY(!layout->LayOut());
        const int shallow = stepped.RtfText()->begin().layout()->lineCount();
        QVERIFY(shallow >= 2 && shallow <= 3);
        // A shallower limit keeps what is laid out.
        layout->SetDepthLimit(300);
        QCOMPARE(stepped.RtfText()->begin().layout()->lineCount(), shallow);
        layout->SetDepthLimit(3000);
        layout->LayOut();

        TWPRtfStorage direct;
        Fill(direct.RtfText(), text, QStringLiteral("Liberation Sans"));
        direct.RtfText()->setTextWidth(2880);
        LayoutOf(direct)->SetDepthLimit(3000);
        QVERIFY(!LayoutOf(direct)->LayOut());
        QCOMPARE(LinesOf(stepped.RtfText()), LinesOf(direct.RtfText()));
        QVERIFY(stepped.RtfText()->begin().layout()->lineCount() > shallow);
        QCOMPARE(layout->Bottom(), LayoutOf(direct)->Bottom());

        // Unlimited, it reaches the end.
        layout->SetDepthLimit(std::numeric_limits<qreal>::infinity());
        QVERIFY(layout->LayOut());
    }

    // A view's rectangle wider than the text width moves right-aligned paragraphs by
    // all of the difference and centred ones by half, and where a point hits follows
    // them; left-aligned and justified paragraphs and every line break stay.
    void slackMovesOnlyRightAlignedAndCentredParagraphs_data() {
        QTest::addColumn<QByteArray>("alignment");
        QTest::addColumn<qreal>("moved");
        QTest::newRow("left") << QByteArray("\\ql") << 0.0;
        QTest::newRow("centre") << QByteArray("\\qc") << 0.5;
        QTest::newRow("right") << QByteArray("\\qr") << 1.0;
        QTest::newRow("justified") << QByteArray("\\qj") << 0.0;
    }
    void slackMovesOnlyRightAlignedAndCentredParagraphs() {
        QFETCH(QByteArray, alignment);
        QFETCH(qreal, moved);
        TWPRtfStorage storage;
        storage.LoadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\pard" + alignment +
                        "\\f0\\fs24 ALPHA BRAVO CHARLIE DELTA ECHO FOXTROT GOLF HOTEL\\par}");
        QTextDocument* document = storage.RtfText();
        document->setTextWidth(2880);
        TWPLabelLayout* layout = LayoutOf(storage);
        const QList<Line> before = LinesOf(document);
        QVERIFY(before.size() >= 2);
        const QTextBlock block = document->begin();
        const QPointF place = layout->blockBoundingRect(block).topLeft();
        // A point in the middle of the first line's second character.
        const QTextLine first = block.layout()->lineAt(0);
        const QPointF point(place.x() + (first.cursorToX(1) + first.cursorToX(2)) / 2,
                            place.y() + first.y() + first.height() / 2);
        QCOMPARE(layout->hitTest(point, Qt::ExactHit), 1);

        const qreal slack = 15.5;
        QCOMPARE(layout->AlignmentShift(block, slack), moved * slack);
        layout->SetAlignmentSlack(slack);
        QCOMPARE(layout->blockBoundingRect(block).topLeft(), place + QPointF(moved * slack, 0));
        QCOMPARE(layout->hitTest(point + QPointF(moved * slack, 0), Qt::ExactHit), 1);
        // The breaks are the same; the lines' places are their paragraph's.
        QList<Line> after = LinesOf(document);
        for (Line& line : after)
            line.x -= moved * slack;
        QCOMPARE(after, before);
    }

    // A change lays out again only the paragraphs it changed: those above stay, those
    // below keep their lines and move with them, where a layout from scratch puts them.
    void changeLaysOutOnlyTheChangedParagraphs_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("removed");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<int>("laidOut");
        // "one\ntwo\nthree\nfour\nfive": "four" starts at 14.
        QTest::newRow("a word") << 14 << 0 << QStringLiteral("and ") << 1;
        QTest::newRow("lines more")
            << 14 << 0 << QStringLiteral("and many more words ").repeated(6) << 1;
        QTest::newRow("a line less") << 4 << 4 << QString() << 1;
        QTest::newRow("a paragraph split") << 16 << 0 << QStringLiteral("\n") << 2;
        QTest::newRow("two paragraphs split") << 1 << 0 << QStringLiteral("\nx\n") << 3;
        // The joined paragraph has the spacing below of the first: the next one moves.
        QTest::newRow("paragraphs joined") << 7 << 1 << QString() << 2;
        QTest::newRow("at the start") << 0 << 0 << QStringLiteral("x") << 1;
        QTest::newRow("at the end") << 23 << 0 << QStringLiteral("\nsix") << 2;
    }
    void changeLaysOutOnlyTheChangedParagraphs() {
        QFETCH(int, position);
        QFETCH(int, removed);
        QFETCH(QString, inserted);
        QFETCH(int, laidOut);
        const QString text = QStringLiteral("one\ntwo\nthree\nfour\nfive");
        TWPRtfStorage storage;
        Fill(storage.RtfText(), text, QStringLiteral("Liberation Sans"));
        QTextBlockFormat spaced;
        spaced.setBottomMargin(90);
        QTextCursor(BlockNumber(storage.RtfText(), 1)).mergeBlockFormat(spaced);
        storage.RtfText()->setTextWidth(2880);
        TWPLabelLayout* layout = LayoutOf(storage);
        QVERIFY(layout->LayOut());
        const int before = layout->BlockLayoutCount();
        QTextCursor cursor(storage.RtfText());
        cursor.setPosition(position);
        cursor.setPosition(position + removed, QTextCursor::KeepAnchor);
        cursor.insertText(inserted);
        QVERIFY(layout->LayOut());
        QCOMPARE(layout->BlockLayoutCount(), before + laidOut);
        const QList<Line> lines = LinesOf(storage.RtfText());

        TWPRtfStorage fresh;
        fresh.Assign(storage.RtfText());
        fresh.RtfText()->setTextWidth(2880);
        QCOMPARE(lines, LinesOf(fresh.RtfText()));
        QCOMPARE(layout->documentSize(), LayoutOf(fresh)->documentSize());
    }

    // Paragraph spacing is in the document's unit, twips, like every length in a label
    // document's formats: the larger of the space below one paragraph and above the
    // next lies between them.
    void paragraphSpacingIsInTwips() {
        TWPRtfStorage storage;
        Fill(storage.RtfText(), QStringLiteral("one\ntwo\nthree"),
             QStringLiteral("Liberation Sans"));
        QTextDocument* document = storage.RtfText();
        QTextBlockFormat below;
        below.setBottomMargin(150);
        QTextCursor(BlockNumber(document, 0)).mergeBlockFormat(below);
        QTextBlockFormat above;
        above.setTopMargin(300);
        QTextCursor(BlockNumber(document, 1)).mergeBlockFormat(above);
        document->setTextWidth(2880);
        const QList<Line> lines = LinesOf(document);
        QCOMPARE(lines.size(), 3);
        const qreal advance = lines[2].y - lines[1].y;
        QVERIFY(advance > 200 && advance < 400);
        QCOMPARE(lines[1].y - lines[0].y, advance + 300);
    }

    // Below the depth nothing is laid out, and asking where things are there lays out
    // nothing either: a paragraph below sits where the lines end, a point below them
    // hits the last line laid out.
    void belowTheDepthIsNeverLaidOut() {
        TWPRtfStorage storage;
        QString text;
        for (int i = 0; i < 1000; ++i)
            text += QStringLiteral("Line %1\n").arg(i);
        Fill(storage.RtfText(), text, QStringLiteral("Liberation Sans"));
        storage.RtfText()->setTextWidth(2880);
        TWPLabelLayout* layout = LayoutOf(storage);
        layout->SetDepthLimit(1000);
        QTextDocument* document = storage.RtfText();
        const QRectF far = layout->blockBoundingRect(BlockNumber(document, 900));
        QCOMPARE(far.height(), 0.0);
        QCOMPARE(far.top(), layout->Bottom());
        QCOMPARE(BlockNumber(document, 900).layout()->lineCount(), 0);
        const int hit = layout->hitTest(QPointF(10, 100000), Qt::FuzzyHit);
        QCOMPARE(document->findBlock(hit).blockNumber(), layout->BlocksLaidOut() - 1);
        QCOMPARE(layout->hitTest(QPointF(10, 100000), Qt::ExactHit), -1);
        QVERIFY(layout->BlocksLaidOut() <= 5);
        QVERIFY(layout->documentSize().height() < 2000);
    }

    // Text in fonts that are not installed is laid out in the family the font
    // database would find, asked of fontconfig once per name however many documents
    // use it, and drawn as the database would draw it.
    void fontsNotInstalledAreLookedUpOncePerName() {
        const auto fonts = std::make_shared<SymbolFontCache>();
        QByteArray table = "{\\rtf1{\\fonttbl{\\f0 Liberation Sans;}";
        QByteArray text;
        for (int i = 1; i <= 300; ++i) {
            table +=
                "{\\f" + QByteArray::number(i) + " Not Installed " + QByteArray::number(i) + ";}";
            text += "{\\f" + QByteArray::number(i) + " w}";
        }
        const QByteArray rtf = table + "}{\\f0 Installed }" + text + "}";
        for (int copy = 0; copy < 2; ++copy) {
            TWPRtfStorage storage(fonts);
            storage.LoadRtf(rtf);
            storage.RtfText()->setTextWidth(4320);
            QVERIFY(LayoutOf(storage)->LayOut());
            QCOMPARE(fonts->LayoutQueries(), 300);
        }
        QCOMPARE(fonts->LayoutFamily(QStringLiteral("Liberation Sans")), QString());
        const QString unknown = fonts->LayoutFamily(QStringLiteral("Not Installed 7"));
        QCOMPARE(unknown, QFontInfo(QFont(QStringLiteral("Not Installed 7"))).family());
        QCOMPARE(fonts->LayoutQueries(), 300);

        // The same pixels as the font database's own choice.
        const QString sample = QStringLiteral("Quick brown fox jumps");
        TWPRtfStorage cached(fonts);
        Fill(cached.RtfText(), sample, QStringLiteral("Not Installed 7"));
        cached.RtfText()->setTextWidth(5760);
        TWPRtfStorage asked(fonts);
        Fill(asked.RtfText(), sample, QStringLiteral("Not Installed 7"));
        asked.RtfText()->setTextWidth(5760);
        LayoutOf(asked)->SetFonts(nullptr);
        const QImage viaCache = Drawn(cached.RtfText());
        QCOMPARE(viaCache, Drawn(asked.RtfText()));
        QImage blank(viaCache.size(), viaCache.format());
        blank.fill(Qt::white);
        QVERIFY(viaCache != blank);
        // The document keeps the name it was given.
        QCOMPARE(cached.RtfText()->begin().begin().fragment().charFormat().fontFamilies(),
                 QVariant(QStringList{QStringLiteral("Not Installed 7")}));
    }

    // A merge field in a font that is not installed is drawn in the family the cache
    // found for the name, as its text would be.
    void fieldsInFontsNotInstalledDrawAsTheirText() {
        const auto fonts = std::make_shared<SymbolFontCache>();
        const QByteArray head = "{\\rtf1{\\fonttbl{\\f0 Liberation Sans;}{\\f1 Not Installed 7;}}"
                                "\\f0 Dear {\\f1\\fs36 ";
        TWPRtfStorage field(fonts);
        field.LoadRtf(head + "{\\field{\\*\\fldinst MERGEFIELD Name}{\\fldrslt x}}} and}");
        TWPRtfStorage text(fonts);
        text.LoadRtf(head + "\\'abName\\'bb} and}");
        QCOMPARE(LabelFields::In(field.RtfText()).size(), 1);
        for (TWPRtfStorage* storage : {&field, &text})
            storage->RtfText()->setTextWidth(5760);
        const QImage drawn = Drawn(field.RtfText());
        QCOMPARE(drawn, Drawn(text.RtfText()));
        QCOMPARE(fonts->LayoutQueries(), 1);
        // The same pixels as the font database's own choice for the name.
        LayoutOf(field)->SetFonts(nullptr);
        field.RtfText()->markContentsDirty(0, field.RtfText()->characterCount());
        QCOMPARE(Drawn(field.RtfText()), drawn);
    }

    // A picture is laid out at its shown size, sitting on the baseline: its line is as
    // high above the baseline as the picture, and the text's descent goes below.
    void pictureSitsOnTheBaseline() {
        QTextDocument document;
        LabelDocument::Configure(&document);
        QTextCursor cursor(&document);
        cursor.insertText(QStringLiteral("ab"));
        TestPictures::Insert(cursor, TestPictures::Picture(40, 20, QSizeF(1440, 720)));
        cursor.insertText(QStringLiteral("c"));
        document.documentLayout()->documentSize(); // lays it out
        const QTextLayout* lines = document.firstBlock().layout();
        QCOMPARE(lines->lineCount(), 1);
        const QTextLine line = lines->lineAt(0);
        QCOMPARE(line.ascent(), 720.0);
        QVERIFY(line.descent() > 0);
        QCOMPARE(line.cursorToX(3) - line.cursorToX(2), 1440.0);
    }

    // Each picture is decoded once while it is among the last few drawn; the cache
    // holds no more than its bound.
    void picturesDecodeOnce() {
        TPictureObject pictures;
        const QByteArray first = TestPictures::Encoded(TestPictures::Framed(8, 8));
        const QImage decoded = pictures.Decoded(first);
        QCOMPARE(decoded.size(), QSize(8, 8));
        QCOMPARE(pictures.Decoded(first).cacheKey(), decoded.cacheKey());
        // A copy of the bytes elsewhere is the same picture.
        const QByteArray copy(first.constData(), first.size());
        QCOMPARE(pictures.Decoded(copy).cacheKey(), decoded.cacheKey());
        for (int n = 1; n <= int(TPictureObject::CachedPictures); ++n)
            QCOMPARE(
                pictures.Decoded(TestPictures::Encoded(TestPictures::Framed(8, 8 + n))).height(),
                8 + n);
        QVERIFY(pictures.Decoded(first).cacheKey() != decoded.cacheKey());
        QVERIFY(pictures.Decoded("\x89PNG\r\n\x1a\n damaged").isNull());
    }
};

QTEST_MAIN(TestLabelLayout)
#include "tst_labellayout.moc"
