// The RTF the writer produces, read by LibreOffice, the main peer for text: each
// fixture is written with WriteRtf, converted by soffice to text and to HTML, and
// every word must come out of the text, and each property where HTML shows it, the
// others in LibreOffice's flat XML.
//
// All fixtures go through three soffice runs (one per output format) made once in
// initTestCase; soffice has a profile of its own in a temporary folder, so parallel
// runs do not share one. soffice missing is a failure: the setup installs it.

#include "FormatFixtures.h"
#include "LabelRuns.h"
#include "Soffice.h"
#include "TestPictures.h"
#include "labeltext/LabelFields.h"
#include "labeltext/WPRtfStorage.h"
#include "rtf/LabelBarcode.h"

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>
#include <vector>

namespace {

// A 40 x 20 pixel PNG shown at 1 x 0.5 inch: LibreOffice keeps its bytes and its size.
const QByteArray PicturePng = TestPictures::Encoded(TestPictures::Framed(40, 20));

// A fixture: a label document as LabelRuns describes it, or read from RTF, and what
// its HTML must show. Each check is "word@markup" (the first text of the HTML that holds word is
// inside an element whose tag holds markup, such as "<sup" or "color=\"#ff0000\"")
// or "word!markup" (it is inside none).
struct Fixture {
    const char* name;
    QStringList runs;
    QStringList html;
    QByteArray rtf = QByteArray();
    QStringList odt = {};
};

const std::vector<Fixture>& Fixtures() {
    static const std::vector<Fixture> fixtures = {
        {"plain", {"Hello label world"}, {"Hello!<sup", "Hello!<b>"}},
        {"font",
         {"before ", "serifword:serif", " after"},
         {"serifword@Liberation Serif", "after!Liberation Serif"}},
        {"size",
         {"before ", "bigword:big", " after"},
         {"bigword@font-size: 20pt", "after!font-size: 20pt"}},
        {"bold", {"before ", "boldword:b", " after"}, {"boldword@<b>", "after!<b>"}},
        {"italic", {"before ", "italicword:i", " after"}, {"italicword@<i>", "after!<i>"}},
        {"underline", {"before ", "underword:u", " after"}, {"underword@<u>", "after!<u>"}},
        {"strike",
         {"before ", "strikeword:s", " after"},
         {"strikeword@<strike>", "after!<strike>"}},
        {"colour",
         {"before ", "redword:red", " after"},
         {"redword@color=\"#ff0000\"", "after!color=\"#ff0000\""}},
        {"superscript then text",
         {"E = mc", "2:sup", " and more words after it", "|", "second paragraph"},
         {"2@<sup", "words!<sup", "second!<sup"}},
        {"subscript then text",
         {"H", "2:sub", "O is water", "|", "next paragraph"},
         {"2@<sub", "water!<sub", "next!<sub"}},
        {"superscript at the paragraph end",
         {"footnote", "1:sup", "|", "then", "2:sup", "|", "plain end"},
         {"1@<sup", "2@<sup", "then!<sup", "plain!<sup"}},
        {"super then sub",
         {"x", "up:sup", "down:sub", "level", "|", "last"},
         {"up@<sup", "down@<sub", "down!<sup", "level!<sub", "level!<sup"}},
        {"mixed attributes",
         {"=c", "centred ", "loud:b,i,u,red", " quiet", "|", "=r", "right ", "big:big,serif", "|",
          "=li", "indented ", "tiny:sub,s", " text"},
         {"loud@<b>", "loud@<i>", "loud@<u>", "loud@color=\"#ff0000\"", "quiet!<b>",
          "quiet!color=\"#ff0000\"", "big@font-size: 20pt", "big@Liberation Serif", "tiny@<sub",
          "tiny@<strike>", "text!<sub", "centred@align=\"center\"", "right@align=\"right\"",
          "indented@margin-left: 0.5in"}},
        {"empty paragraphs",
         {"first", "|", "|", "big:big", "|", "|", "last"},
         {"first!font-size: 20pt", "last!font-size: 20pt"}},
        {"escapes and encodings",
         {"caf\u00E9 \u20AC5 a{b}c\\d \u0159ek \u4E00\u4E8C", "|", "tab\there line\u2028break"},
         {}},
        // Merge fields: LibreOffice keeps a column field as a database field of that
        // column and the number as a sequence, each showing what the label shows.
        {"merge fields",
         {},
         {"\u00abName\u00bb@<b>", "No.!<b>"},
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Dear {\\b{\\field{\\*\\fldinst "
         "MERGEFIELD Name}{\\fldrslt x}}} No. {\\field{\\*\\fldinst SEQ Number \\\\r 101 "
         "\\\\# \"'2027-'0000\"}{\\fldrslt 1}}\\par {\\field{\\*\\fldinst MERGEFIELD "
         "\"First Name\"}}}",
         {"text:column-name=\"Name\">\u00abName\u00bb<",
          "text:column-name=\"First Name\">\u00abFirst Name\u00bb<",
          "text:name=\"Number\" text:formula=\"ooow:101 \" style:num-format=\"1\">2027-0101<"}},
        {"a picture",
         {},
         {"Logo!<b>", "after!<b>"},
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Logo "
         "{\\pict\\pngblip\\picwgoal1440\\pichgoal720 " +
             PicturePng.toHex() + "} after}",
         {"text:anchor-type=\"as-char\" svg:width=\"1in\" svg:height=\"0.5in\"",
          QString::fromLatin1(PicturePng.toBase64().left(60))}},
    };
    return fixtures;
}

// The runs' fixtures, then the formats' read from RTF.
const std::vector<Fixture>& AllFixtures() {
    static const std::vector<Fixture> all = [] {
        std::vector<Fixture> fixtures = Fixtures();
        for (const FormatFixtures::Fixture& format : FormatFixtures::Fixtures())
            fixtures.push_back(
                {format.name, {}, format.html, FormatFixtures::Document(format.body), format.odt});
        return fixtures;
    }();
    return all;
}

// An EAN-13 barcode between words: 113 modules of 15 twips wide.
TLabelBarcode Ean13() {
    TLabelBarcode barcode;
    barcode.symbology = TLabelBarcode::Symbology::Ean13;
    barcode.showText = true;
    barcode.data = {{QStringLiteral("5901234123457"), std::nullopt}};
    return barcode;
}

bool WriteBarcode(const QString& path) {
    TWPRtfStorage storage;
    QTextCursor cursor(storage.RtfText());
    cursor.insertText(QStringLiteral("Before "));
    QTextCharFormat format = cursor.charFormat();
    LabelDocument::SetBarcode(format, Ean13());
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
    cursor.insertText(QStringLiteral(" after"), QTextCharFormat());
    QFile file(path);
    const QByteArray rtf = storage.SaveRtf();
    return file.open(QIODevice::WriteOnly) && file.write(rtf) == rtf.size();
}

void Fill(TWPRtfStorage& storage, const Fixture& fixture) {
    if (fixture.rtf.isEmpty())
        LabelRuns::Fill(storage.RtfText(), fixture.runs);
    else
        storage.LoadRtf(fixture.rtf);
}

// The words of a text, in order.
QStringList Words(const QString& text) {
    static const QRegularExpression space(QStringLiteral("[\\s\\x{2028}\\x{2029}\\x{00A0}]+"));
    return text.split(space, Qt::SkipEmptyParts);
}

// Each piece of text of an HTML body and the tags of the elements around it.
struct HtmlText {
    QString text;
    QString context;
};

QString DecodeEntities(QString text) {
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

std::vector<HtmlText> ParseHtml(const QString& html) {
    std::vector<HtmlText> pieces;
    qsizetype pos = html.indexOf(QStringLiteral("<body"));
    if (pos < 0)
        return pieces;
    std::vector<std::pair<QString, QString>> open; // element name, tag
    static const QRegularExpression nameOf(QStringLiteral("^</?([a-zA-Z0-9]+)"));
    const QStringList empty = {QStringLiteral("br"), QStringLiteral("img"), QStringLiteral("meta"),
                               QStringLiteral("hr"), QStringLiteral("link")};
    while (pos < html.size()) {
        if (html[pos] == u'<') {
            const qsizetype end = html.indexOf(u'>', pos);
            if (end < 0)
                break;
            const QString tag = html.mid(pos, end - pos + 1);
            pos = end + 1;
            const QString name = nameOf.match(tag).captured(1).toLower();
            if (name.isEmpty() || empty.contains(name) || tag.endsWith(QStringLiteral("/>")))
                continue;
            if (tag.startsWith(QStringLiteral("</"))) {
                for (auto it = open.rbegin(); it != open.rend(); ++it)
                    if (it->first == name) {
                        open.erase(std::next(it).base(), open.end());
                        break;
                    }
            } else {
                open.emplace_back(name, tag);
            }
            continue;
        }
        qsizetype end = html.indexOf(u'<', pos);
        if (end < 0)
            end = html.size();
        const QString text = DecodeEntities(html.mid(pos, end - pos)).trimmed();
        pos = end;
        if (text.isEmpty())
            continue;
        QString context;
        for (const auto& [name, tag] : open)
            context += tag;
        pieces.push_back({text, context});
    }
    return pieces;
}

QString FileBase(int index) {
    return QStringLiteral("fixture%1").arg(index, 2, 10, QLatin1Char('0'));
}

} // namespace

class TestRtfLibreOffice : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void wordsSurvive_data();
    void wordsSurvive();
    void propertiesSurvive_data();
    void propertiesSurvive();
    void propertiesHtmlCannotShowSurvive_data();
    void propertiesHtmlCannotShowSurvive();
    void barcodeShowsAsItsPicture();

private:
    // Converts every fixture file to one format; the outputs go to outDir.
    void Convert(const QString& format, const QString& outDir);

    QString soffice_;
    std::unique_ptr<QTemporaryDir> dir_;
    QStringList files_;
};

void TestRtfLibreOffice::initTestCase() {
    soffice_ = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    QVERIFY2(!soffice_.isEmpty(), "soffice (LibreOffice Writer, the Debian package "
                                  "libreoffice-writer-nogui) is not installed; tabwright.sh "
                                  "installs it");
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // TABWRIGHT_KEEP_OUTPUT=1 keeps the files written and converted, to look at.
    if (!qEnvironmentVariableIsEmpty("TABWRIGHT_KEEP_OUTPUT")) {
        dir_->setAutoRemove(false);
        qInfo("The files are kept in %s", qPrintable(dir_->path()));
    }
    const std::vector<Fixture>& fixtures = AllFixtures();
    for (size_t i = 0; i < fixtures.size(); ++i) {
        TWPRtfStorage storage;
        Fill(storage, fixtures[i]);
        const QString path = dir_->filePath(FileBase(int(i)) + QStringLiteral(".rtf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray rtf = storage.SaveRtf();
        QCOMPARE(file.write(rtf), rtf.size());
        files_ << path;
    }
    QVERIFY(WriteBarcode(dir_->filePath(QStringLiteral("barcode.rtf"))));
    files_ << dir_->filePath(QStringLiteral("barcode.rtf"));
    // Text in UTF-8 whatever the locale ("Text" alone writes the locale's encoding).
    Convert(QStringLiteral("txt:Text (encoded):UTF8"), dir_->filePath(QStringLiteral("txt")));
    Convert(QStringLiteral("html"), dir_->filePath(QStringLiteral("html")));
    // Its HTML leaves out highlights and tab stops; its flat XML has everything.
    Convert(QStringLiteral("fodt"), dir_->filePath(QStringLiteral("fodt")));
}

void TestRtfLibreOffice::Convert(const QString& format, const QString& outDir) {
    Soffice::Run(
        soffice_, dir_->filePath(QStringLiteral("profile")),
        QStringList{QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), outDir} +
            files_);
}

void TestRtfLibreOffice::wordsSurvive_data() {
    QTest::addColumn<int>("index");
    for (size_t i = 0; i < AllFixtures().size(); ++i)
        QTest::newRow(AllFixtures()[i].name) << int(i);
}

void TestRtfLibreOffice::wordsSurvive() {
    QFETCH(int, index);
    TWPRtfStorage storage;
    Fill(storage, AllFixtures()[size_t(index)]);
    const QString path =
        dir_->filePath(QStringLiteral("txt/") + FileBase(index) + QStringLiteral(".txt"));
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path + QStringLiteral(" is missing")));
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Fields as the label shows them.
    LabelFields::Fill(storage.RtfText(), [](const TLabelField& field) { return field.Shown(); });
    // Pictures have no words.
    const QStringList expected =
        Words(storage.RtfText()->toPlainText().remove(QChar::ObjectReplacementCharacter));
    const QStringList got = Words(text);
    QVERIFY2(got == expected,
             qPrintable(QStringLiteral("LibreOffice read \"%1\" from\n%2")
                            .arg(got.join(u' '), QString::fromLatin1(storage.SaveRtf()))));
}

void TestRtfLibreOffice::propertiesSurvive_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("check");
    for (size_t i = 0; i < AllFixtures().size(); ++i)
        for (const QString& check : AllFixtures()[i].html)
            QTest::newRow(qPrintable(
                QStringLiteral("%1: %2").arg(QLatin1StringView(AllFixtures()[i].name), check)))
                << int(i) << check;
}

void TestRtfLibreOffice::propertiesSurvive() {
    QFETCH(int, index);
    QFETCH(QString, check);
    const QString path =
        dir_->filePath(QStringLiteral("html/") + FileBase(index) + QStringLiteral(".html"));
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path + QStringLiteral(" is missing")));
    const QString html = QString::fromUtf8(file.readAll());
    const qsizetype mark = check.indexOf(QRegularExpression(QStringLiteral("[@!]")));
    QVERIFY(mark > 0);
    const QString word = check.left(mark);
    const bool inside = check[mark] == u'@';
    const QString markup = check.mid(mark + 1);
    for (const HtmlText& piece : ParseHtml(html)) {
        if (!Words(piece.text).contains(word))
            continue;
        QVERIFY2(
            piece.context.contains(markup) == inside,
            qPrintable(QStringLiteral("\"%1\" is in %2\n%3").arg(piece.text, piece.context, html)));
        return;
    }
    QFAIL(qPrintable(QStringLiteral("no text holds the word %1:\n%2").arg(word, html)));
}

void TestRtfLibreOffice::propertiesHtmlCannotShowSurvive_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("markup");
    for (size_t i = 0; i < AllFixtures().size(); ++i)
        for (const QString& markup : AllFixtures()[i].odt)
            QTest::newRow(qPrintable(
                QStringLiteral("%1: %2").arg(QLatin1StringView(AllFixtures()[i].name), markup)))
                << int(i) << markup;
}

void TestRtfLibreOffice::propertiesHtmlCannotShowSurvive() {
    QFETCH(int, index);
    QFETCH(QString, markup);
    const QString path =
        dir_->filePath(QStringLiteral("fodt/") + FileBase(index) + QStringLiteral(".fodt"));
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path + QStringLiteral(" is missing")));
    const QString xml = QString::fromUtf8(file.readAll());
    QVERIFY2(xml.contains(markup), qPrintable(xml));
}

// LibreOffice shows the field's result, the barcode's picture, at the barcode's size,
// and keeps the field.
void TestRtfLibreOffice::barcodeShowsAsItsPicture() {
    QFile fodt(dir_->filePath(QStringLiteral("fodt/barcode.fodt")));
    QVERIFY(fodt.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(fodt.readAll());
    static const QRegularExpression frame(
        QStringLiteral("<draw:frame [^>]*svg:width=\"([0-9.]+)in\"[^>]*>\\s*<draw:image"));
    const QRegularExpressionMatch match = frame.match(xml);
    QVERIFY2(match.hasMatch(), qPrintable(xml));
    QVERIFY(qAbs(match.captured(1).toDouble() - 113 * 15 / 1440.0) < 0.01);
    QVERIFY(xml.contains(QStringLiteral("DISPLAYBARCODE &quot;5901234123457&quot; EAN13")));
    QFile html(dir_->filePath(QStringLiteral("html/barcode.html")));
    QVERIFY(html.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(html.readAll());
    QVERIFY2(
        page.contains(QRegularExpression(QStringLiteral("Before[^<]*(</font>)*<img [^>]*\\.png"))),
        qPrintable(page));
}

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    TestRtfLibreOffice test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_rtf_libreoffice.moc"
