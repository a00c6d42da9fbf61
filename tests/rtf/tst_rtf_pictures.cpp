/*
 * Tests reading and writing pictures in RTF, from hand-built byte strings, from documents made in
 * code and from one sample file. The RTF goes through ReadRtf or TWPRtfStorage into a text
 * document, which the helpers then reduce to two comparable views: its text with a # for each
 * object character, and the list of its pictures. Tests with a _data slot take one row of input
 * and expected values at a time, the others build their own. Sizes shown are in twips, 1440 to the
 * inch, while pixel sizes are those of the image data. Two small images, encoded once at start-up,
 * supply the picture bytes and are never changed.
 */
#include "ReadInParts.h"
#include "TestPictures.h"
#include "labeltext/LabelDocument.h"
#include "labeltext/WPRtfStorage.h"
#include "rtf/LabelPicture.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QFile>
#include <QGuiApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

// Pictures in RTF: what Word, LibreOffice and others write reads as one character
// holding the picture, and ours reads back the same.
class TestRtfPictures : public QObject {
    Q_OBJECT
private slots:
    // QTest pairs a slot with its rows by name, name and name_data, so both must be renamed
    // together; otherwise QFETCH finds no column to fetch.
    void picturesRead_data();
    void picturesRead();
    void pictureInTheRunsFormatting();
    void damagedPicturesReadWithinBounds_data();
    void damagedPicturesReadWithinBounds();
    void writtenAsRead();
    void roundTrip();
    void readingInPartsKeepsPictures();
    void libreOfficeSampleReads();
};

namespace {

// All pictures of a document, in order.
QList<TLabelPicture> PicturesOf(const QTextDocument* document) {
    // Equal neighbouring formats are merged into one fragment, so two identical pictures side by
    // side are one fragment of two object characters. The inner loop therefore adds a picture per
    // character, not per fragment; otherwise the row "two pictures" would count one.
    QList<TLabelPicture> pictures;
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (const auto picture = LabelDocument::PictureAt(it.fragment().charFormat()))
                for (const QChar c : it.fragment().text())
                    if (c == QChar::ObjectReplacementCharacter)
                        pictures << *picture;
    return pictures;
}

// A # also stands for objects that are not pictures, such as a merge field, so a # alone does not
// prove that a picture was read. Fixture texts must hold no # of their own.
QString Text(const QTextDocument* document) {
    return document->toPlainText().replace(QChar::ObjectReplacementCharacter, u'#');
}

// Built before main creates the QGuiApplication, so the helpers called here must work without one.
// The two images differ in size as well as in kind, so a mix-up shows in the pixels too.
const QByteArray Png = TestPictures::Encoded(TestPictures::Framed(40, 20));
const QByteArray Jpeg = TestPictures::Encoded(TestPictures::Framed(30, 50), "JPEG");

// The body must keep its groups balanced, as the last brace closes the document. Inputs meant to
// end in the middle of a group are therefore written without this helper.
QByteArray Document(const QByteArray& body) {
    return "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 " + body + "}";
}

} // namespace

void TestRtfPictures::picturesRead_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<QSizeF>("shown");
    const QByteArray hex = Png.toHex();
    // In the first row the goal of 600 x 300 twips scaled by 240 percent gives 1440 x 720. The
    // metafile group beside it carries the same hex, so reading both groups would give A##B.
    const int png = int(TLabelPicture::Kind::Png);
    // LibreOffice: \picw in pixels, the goal at 96 per inch, the size the user gave as
    // a scale; a metafile beside it for old readers.
    QTest::newRow("LibreOffice")
        << Document(
               "A{\\*\\shppict{\\pict{\\*\\picprop{\\sp{\\sn wzName}{\\sv "
               "}}}\\picscalex240\\picscaley240"
               "\\piccropl0\\picw40\\pich20\\picwgoal600\\pichgoal300\\pngblip\r\n" +
               hex +
               "}}{\\nonshppict{\\pict\\picw40\\pich20\\picwgoal600\\pichgoal300\\wmetafile8 " +
               hex + "}}B")
        << QStringLiteral("A#B") << png << QSize(40, 20) << QSizeF(1440, 720);
    // Word: \picw in hundredths of a millimetre, the goal in twips, a \*\blipuid.
    QTest::newRow("Word")
        << Document(
               "{\\*\\shppict{\\pict{\\*\\picprop\\shplid1025{\\sp{\\sn shapeType}{\\sv 75}}}"
               "\\picscalex100\\picscaley100\\picw1349\\pich688\\picwgoal765\\pichgoal390\\pngblip"
               "\\bliptag-17{\\*\\blipuid 96143cbecc9d00ae70b60bbb83f0fa0f}" +
               hex + "}}")
        << QStringLiteral("#") << png << QSize(40, 20) << QSizeF(765, 390);
    // The shown size comes from \picw and \pich at 15 twips a pixel, 80 x 40 giving 1200 x 600,
    // while the pixels still come from the PNG itself, 40 x 20.
    QTest::newRow("pixels without a goal")
        << Document("{\\pict\\pngblip\\picw80\\pich40 " + hex + "}") << QStringLiteral("#") << png
        << QSize(40, 20) << QSizeF(1200, 600);
    // With no size given, the image's own 40 x 20 pixels at 15 twips each give 600 x 300.
    QTest::newRow("no size at all")
        << Document("{\\pict\\pngblip " + hex + "}") << QStringLiteral("#") << png << QSize(40, 20)
        << QSizeF(600, 300);
    // The scale applies to the size derived from the pixels: 50 percent of 600 is 300 and 200
    // percent of 300 is 600.
    QTest::newRow("a scale without a goal")
        << Document("{\\pict\\pngblip\\picscalex50\\picscaley200 " + hex + "}")
        << QStringLiteral("#") << png << QSize(40, 20) << QSizeF(300, 600);
    QTest::newRow("JPEG, as pandoc writes it")
        << Document("x {\\pict\\jpegblip\\picw30\\pich50\\picwgoal450\\pichgoal750 " +
                    Jpeg.toHex() + "} y")
        << QStringLiteral("x # y") << int(TLabelPicture::Kind::Jpeg) << QSize(30, 50)
        << QSizeF(450, 750);
    // Seven digits is an odd number, so breaks also fall between the two digits of a byte. The
    // reader has to carry the first digit across the white space.
    QByteArray broken;
    for (qsizetype i = 0; i < hex.size(); i += 7)
        broken += hex.mid(i, 7) + (i % 2 ? "\r\n" : " \t");
    QTest::newRow("hex in broken lines")
        << Document("{\\pict\\pngblip " + broken + "}") << QStringLiteral("#") << png
        << QSize(40, 20) << QSizeF(600, 300);
    // After \bin the one space is a delimiter and the count covers raw bytes, which may include
    // braces or backslashes. The z shows that reading resumes exactly after the data.
    QTest::newRow("binary data") << Document("{\\pict\\pngblip\\picwgoal100\\pichgoal50\\bin" +
                                             QByteArray::number(Png.size()) + " " + Png + "}z")
                                 << QStringLiteral("#z") << png << QSize(40, 20) << QSizeF(100, 50);
    // The kind is what the data is.
    QTest::newRow("PNG called JPEG")
        << Document("{\\pict\\jpegblip\\picwgoal100\\pichgoal50 " + hex + "}")
        << QStringLiteral("#") << png << QSize(40, 20) << QSizeF(100, 50);
    QTest::newRow("two pictures") << Document("{\\pict\\pngblip " + hex + "}{\\pict\\pngblip " +
                                              hex + "}")
                                  << QStringLiteral("##") << png << QSize(40, 20)
                                  << QSizeF(600, 300);
    // 22 inches are 31680 twips. Each side is cut separately, so the 2:1 shape becomes square, and
    // the second goal does not even fit in 32 bits.
    QTest::newRow("a huge goal is cut to 22 inches")
        << Document("{\\pict\\pngblip\\picwgoal2147483647\\pichgoal99999999999 " + hex + "}")
        << QStringLiteral("#") << png << QSize(40, 20) << QSizeF(31680, 31680);
    // Not pictures: other kinds, other data, hidden text, inside a merge field's result.
    const int none = -1;
    // The bytes are a valid PNG here, so it is the control word that rules the picture out. The
    // data decides only between the kinds that are accepted.
    QTest::newRow("a metafile") << Document("a{\\pict\\wmetafile8\\picw40\\pich20 " + hex + "}b")
                                << QStringLiteral("ab") << none << QSize() << QSizeF();
    QTest::newRow("EMF and DIB") << Document("a{\\pict\\emfblip " + hex + "}{\\pict\\dibitmap0 " +
                                             hex + "}b")
                                 << QStringLiteral("ab") << none << QSize() << QSizeF();
    QTest::newRow("not PNG data") << Document("a{\\pict\\pngblip 0123456789abcdef}b")
                                  << QStringLiteral("ab") << none << QSize() << QSizeF();
    QTest::newRow("no data") << Document("a{\\pict\\pngblip\\picw40\\pich20}b")
                             << QStringLiteral("ab") << none << QSize() << QSizeF();
    QTest::newRow("hidden") << Document("a{\\v{\\pict\\pngblip " + hex + "}}b")
                            << QStringLiteral("ab") << none << QSize() << QSizeF();
    // The # is the merge field's own character; the picture in its result is dropped.
    QTest::newRow("in a merge field's result")
        << Document("a{\\field{\\*\\fldinst MERGEFIELD N}{\\fldrslt {\\pict\\pngblip " + hex +
                    "}}}b")
        << QStringLiteral("a#b") << none << QSize() << QSizeF();
    QTest::newRow("a picture in a shape")
        << Document("a{\\shp{\\*\\shpinst{\\sp{\\sn pib}{\\sv {\\pict\\pngblip " + hex + "}}}}}b")
        << QStringLiteral("ab") << none << QSize() << QSizeF();
}

void TestRtfPictures::picturesRead() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(QSize, pixels);
    QFETCH(QSizeF, shown);
    QTextDocument document;
    LabelDocument::Configure(&document);
    QTextCursor cursor(&document);
    ReadRtf(rtf, cursor);
    QCOMPARE(Text(&document), text);
    const QList<TLabelPicture> pictures = PicturesOf(&document);
    // This must come before the count below, since the merge field row has a # but no picture.
    if (kind < 0) {
        QVERIFY(pictures.isEmpty());
        return;
    }
    QCOMPARE(pictures.size(), text.count(u'#'));
    for (const TLabelPicture& picture : pictures) {
        QCOMPARE(int(picture.kind), kind);
        QCOMPARE(picture.pixels, pixels);
        QCOMPARE(picture.shown, shown);
        // Bytes must match exactly, without re-encoding. A new row has to use one of these two
        // images, or this comparison needs a column of its own.
        QCOMPARE(picture.data, kind == int(TLabelPicture::Kind::Png) ? Png : Jpeg);
    }
}

void TestRtfPictures::pictureInTheRunsFormatting() {
    QTextDocument document;
    LabelDocument::Configure(&document);
    QTextCursor cursor(&document);
    ReadRtf(Document("a{\\b\\fs40 {\\pict\\pngblip " + Png.toHex() + "}}b"), cursor);
    QCOMPARE(Text(&document), QStringLiteral("a#b"));
    // A cursor's charFormat is that of the character before it, so position 2 gives the picture at
    // index 1 and position 3 the b after it.
    cursor.setPosition(2);
    const QTextCharFormat format = cursor.charFormat();
    QCOMPARE(format.objectType(), LabelDocument::PictureObjectType);
    QCOMPARE(format.fontWeight(), int(QFont::Bold));
    // \fs counts half points, so 40 is 20 points.
    QCOMPARE(format.fontPointSize(), 20.0);
    // Closing the group must also end the picture's format, or the b would be taken for an object.
    cursor.setPosition(3);
    QCOMPARE(cursor.charFormat().objectType(), 0);
    QVERIFY(!LabelDocument::PictureAt(cursor.charFormat()));
}

void TestRtfPictures::damagedPicturesReadWithinBounds_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    const QByteArray hex = Png.toHex();
    // Cut short after the header: the size is known, the rest is what a damaged
    // file holds; it is a picture that draws what can be decoded.
    QTest::newRow("truncated hex")
        << QByteArray("{\\rtf1 a{\\pict\\pngblip " + hex.left(hex.size() - 40))
        << QStringLiteral("a#");
    // 30 digits are 15 bytes, and a PNG's width starts only after 16, so there is no size to read
    // and no picture is made.
    QTest::newRow("truncated before the size")
        << QByteArray("{\\rtf1 a{\\pict\\pngblip " + hex.left(30)) << QStringLiteral("a");
    QTest::newRow("an odd digit") << Document("a{\\pict\\pngblip " + hex + "7}b")
                                  << QStringLiteral("a#b");
    // The claimed length is two billion bytes, so the reader has to stop at the end of the input
    // and keep what is there.
    QTest::newRow("a \\bin longer than the input")
        << QByteArray("{\\rtf1 a{\\pict\\pngblip\\bin2000000000 " + Png.left(Png.size() - 20))
        << QStringLiteral("a#");
    QTest::newRow("a negative \\bin")
        << Document("a{\\pict\\pngblip\\bin-5 " + hex + "}b") << QStringLiteral("a#b");
    // At 15 twips a pixel this width overflows 32 bits, and the height is negative. The picture
    // still reads, with its shown size brought within the limits.
    QTest::newRow("huge \\picw without a goal")
        << Document("a{\\pict\\pngblip\\picw2147483647\\pich-7 " + hex + "}b")
        << QStringLiteral("a#b");
    // The first three closing braces are the data of \bin3 and the next three close the inner
    // groups, so the hex after them still belongs to the picture. Taking the data for braces would
    // end the picture too early.
    QTest::newRow("braces inside")
        << Document("a{\\pict\\pngblip {{{\\bin3 }}}}}}" + hex + "}b") << QStringLiteral("a#b");
}

void TestRtfPictures::damagedPicturesReadWithinBounds() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QTextDocument document;
    LabelDocument::Configure(&document);
    QTextCursor cursor(&document);
    ReadRtf(rtf, cursor);
    QCOMPARE(Text(&document), text);
    for (const TLabelPicture& picture : PicturesOf(&document)) {
        // The pixels must come from the image header, whatever \picw claims.
        QCOMPARE(picture.pixels, QSize(40, 20));
        // Holds the data to what the input could supply, so a false \bin count cannot inflate it.
        QVERIFY(picture.data.size() <= rtf.size());
        QVERIFY(picture.shown.width() >= 1 && picture.shown.width() <= 31680);
        QVERIFY(picture.shown.height() >= 1 && picture.shown.height() <= 31680);
    }
}

void TestRtfPictures::writtenAsRead() {
    // The picture is written as its own \pict group, its bytes as they came.
    const TLabelPicture picture = TestPictures::Picture(40, 20, QSizeF(1440, 720));
    QTextDocument document;
    LabelDocument::Configure(&document);
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("A"));
    TestPictures::Insert(cursor, picture);
    const QByteArray rtf = WriteRtf(&document);
    QVERIFY2(rtf.contains("A}{\\f0\\fs20" + picture.Rtf() + "\\par}"), rtf.constData());
    QVERIFY(picture.Rtf().startsWith(
        "{\\pict\\pngblip\\picw40\\pich20\\picwgoal1440\\pichgoal720\r\n"));
}

void TestRtfPictures::roundTrip() {
    // 333 x 555 is no whole number of 15-twip pixels, so rounding to pixels on the way would show.
    const QList<TLabelPicture> pictures{TestPictures::Picture(40, 20, QSizeF(1440, 720)),
                                        TestPictures::Picture(30, 50, QSizeF(333, 555), "JPEG"),
                                        TestPictures::Picture(1, 1, QSizeF(15, 15))};
    QTextDocument document;
    LabelDocument::Configure(&document);
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("x"));
    for (const TLabelPicture& picture : pictures) {
        TestPictures::Insert(cursor, picture);
        cursor.insertText(QStringLiteral(" "));
    }
    // A picture at the start of a paragraph, with no text before it.
    cursor.insertBlock();
    TestPictures::Insert(cursor, pictures[0]);
    TWPRtfStorage storage;
    storage.LoadRtf(WriteRtf(&document));
    QCOMPARE(Text(storage.RtfText()), Text(&document));
    QCOMPARE(PicturesOf(storage.RtfText()), PicturesOf(&document));
    // Writing what was read gives the same bytes again, so repeated saving does not change the
    // RTF.
    QCOMPARE(storage.SaveRtf(), WriteRtf(&document));
}

void TestRtfPictures::readingInPartsKeepsPictures() {
    QByteArray body;
    for (int i = 0; i < 30; ++i)
        body += "ab{\\pict\\pngblip " + Png.toHex() + "}cd";
    const QByteArray rtf = Document(body + "\\par z");
    QTextDocument whole;
    QTextDocument parts;
    QVERIFY(ReadWholeAndInParts(rtf, whole, parts) > 10);
    QCOMPARE(Text(&parts), Text(&whole));
    // The comparison with the whole read would also pass if both had lost pictures, so the count
    // is checked by itself.
    QCOMPARE(PicturesOf(&parts).size(), 30);
    QCOMPARE(PicturesOf(&parts), PicturesOf(&whole));
}

// The path is fixed at build time, so the source tree must still be there when the test runs.
void TestRtfPictures::libreOfficeSampleReads() {
    // Written by LibreOffice from a document with a 40 x 20 pixel PNG at 1 x 0.5 in.
    QFile file(QStringLiteral(TABWRIGHT_SOURCE_DIR "/tests/rtf/data/libreoffice-picture.rtf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    TWPRtfStorage storage;
    storage.LoadRtf(file.readAll());
    QCOMPARE(Text(storage.RtfText()), QStringLiteral("A#B"));
    const QList<TLabelPicture> pictures = PicturesOf(storage.RtfText());
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(pictures[0].pixels, QSize(40, 20));
    QCOMPARE(pictures[0].shown, QSizeF(1440, 720));
}

// Text documents need fonts, which Qt supplies only once a QGuiApplication exists, so it is made
// before the tests run.
int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    TestRtfPictures test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_rtf_pictures.moc"
