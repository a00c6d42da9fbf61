// The help viewer on the help pages the build ships beside the program, and on small
// help folders made for the failure cases.

#include "app/HelpViewer.h"
#include "app/QtUserInterface.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>

#include <map>

namespace {

// The build folder's copy of the help pages, which the tests open as the program would. The path
// is a compile-time definition joined to the literal, so it must be set when this test is
// compiled.
QString ShippedFolder() {
    return QStringLiteral(TABWRIGHT_BIN_DIR "/help");
}

// The folder the build copies from. Test rows are drawn from here, so that a page that was not
// copied still gets its row.
QString SourceFolder() {
    return QStringLiteral(TABWRIGHT_SOURCE_DIR "/data/help");
}

// Gives an empty array when the file can't be opened, the same as for an empty file. Callers for
// which the difference matters check QFile::exists() first.
QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Malformed UTF-8 is replaced here without an error; the strict check of the encoding is in
// pagesAreSelfContained().
QString ReadText(const QString& path) {
    return QString::fromUtf8(ReadBytes(path));
}

// Replaces a file that is already there, but makes no folders. The file is closed when this
// returns, so its bytes are on disk for a viewer made afterwards. A failed check marks the running
// test as failed and returns from this helper, not from its caller.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Collects the double-quoted href values in page order, repeats included. It looks at the
// attribute and not at the tag, so the style sheet named by a <link> is in the result next to the
// targets of the <a> tags.
QStringList Hrefs(const QString& html) {
    static const QRegularExpression href(QStringLiteral("\\bhref\\s*=\\s*\"([^\"]*)\""),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList result;
    for (auto it = href.globalMatch(html); it.hasNext();)
        result << it.next().captured(1);
    return result;
}

bool IsExternal(const QString& href) {
    static const QRegularExpression scheme(QStringLiteral("^[a-zA-Z][a-zA-Z0-9+.-]*:"));
    return scheme.match(href).hasMatch();
}

// The anchors a page's source declares: <a name="..."> and id="...".
QStringList HtmlAnchors(const QString& html) {
    // Two alternatives with a group each: the first takes the name of an <a> tag, the second an id
    // on any tag. A tag written <a name="x" id="x"> matches twice and gives "x" twice, which the
    // uniqueness check in internalLinksResolve() rejects.
    static const QRegularExpression anchor(
        QStringLiteral("<a\\s[^>]*\\bname\\s*=\\s*\"([^\"]+)\"|\\bid\\s*=\\s*\"([^\"]+)\""),
        QRegularExpression::CaseInsensitiveOption);
    QStringList result;
    for (auto it = anchor.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Both groups need at least one character, so an empty first group means that the id
        // alternative matched.
        result << (match.captured(1).isEmpty() ? match.captured(2) : match.captured(1));
    }
    return result;
}

// The anchors the browser knows after laying the page out, with the text of the
// paragraph each stands in.
std::map<QString, QString> RenderedAnchors(const QTextDocument& document) {
    // Anchor names hang on the character format of text fragments, so the walk goes through the
    // blocks and then through the fragments in them. emplace() keeps the first paragraph found for
    // a name, even if later fragments carry the same name.
    std::map<QString, QString> anchors;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            for (const QString& name : it.fragment().charFormat().anchorNames())
                anchors.emplace(name, block.text());
    return anchors;
}

// Reduces a URL to its file name for comparing pages. The fragment is dropped with it, so
// "layouts.html#measuring" and "layouts.html" count as the same page; tests that care about the
// anchor compare whole URLs with TargetUrl().
QString PageOf(const QUrl& url) {
    return QFileInfo(url.toLocalFile()).fileName();
}

// Turns an index target into the URL the browser should report as its source. For
// "layouts.html#measuring" the '#' is at 12: the first 12 characters are the file and what follows
// position 12 is the fragment. The fragment is set separately because fromLocalFile() would take
// the '#' as part of the file name.
QUrl TargetUrl(const QString& folder, const QString& target) {
    const qsizetype hash = target.indexOf(QLatin1Char('#'));
    QUrl url = QUrl::fromLocalFile(QDir(folder).filePath(hash < 0 ? target : target.left(hash)));
    if (hash >= 0)
        url.setFragment(target.mid(hash + 1));
    return url;
}

// Clicks the first occurrence of a link's text, as the user does.
void ClickText(QTextBrowser* browser, const QString& text) {
    // find() ignores case by default and starts at the top of the document, so a caller's text
    // must have its first occurrence, in whatever case, within the link that is meant.
    const QTextCursor found = browser->document()->find(text);
    QVERIFY2(!found.isNull(), qPrintable(text));
    QTextCursor middle(browser->document());
    // The middle of the text keeps the click away from the edges of the link: a match from 40 to
    // 59 gives position 49.
    middle.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
    browser->setTextCursor(middle);
    // Scrolling has to come before cursorRect(), which answers in viewport coordinates for the
    // current scroll position. The click goes to the viewport for the same reason.
    browser->ensureCursorVisible();
    const QPoint at = browser->cursorRect(middle).center();
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, at);
}

// The list's texts from top to bottom, so that a comparison checks the order as well as the
// contents.
QStringList ListTexts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

} // namespace

// Stands in for the desktop's web browser and mail program.
class TUrlRecorder : public QObject {
    Q_OBJECT

public:
    // The URLs received, oldest first. Tests compare the whole list or its size, so a link opened
    // twice would show.
    QList<QUrl> Urls;

public slots:
    // QDesktopServices calls its handler by name through the meta-object system, so this has to
    // stay a slot that takes a single QUrl. The name is repeated as a string in
    // externalLinksOpenOutside().
    void Open(const QUrl& url) { Urls << url; }
};

// Qt Test runs the private slots as test functions in the order they are declared. A slot whose
// name ends in _data supplies the rows for the slot of the same name without the ending, and that
// slot then runs once per row with QFETCH reading the columns. The two are paired by name alone,
// so they must be renamed together.
class TestHelpViewer : public QObject {
    Q_OBJECT

private slots:
    // Qt Test knows this name and runs it before the other tests; if it fails, they are not run.
    void initTestCase();
    void shippedFolderMatchesSources();
    void contentsLinksEveryPage();
    void pagesAreSelfContained_data();
    void pagesAreSelfContained();
    void internalLinksResolve_data();
    void internalLinksResolve();
    void indexEntriesResolve();
    void contextTopics_data();
    void contextTopics();
    void unknownContextNumber_data();
    void unknownContextNumber();
    void keywordSearchFiltersAsYouType();
    void keywordSearchStartsWithKey();
    void doubleClickOpensTopic();
    void linksBackAndForward();
    void missingHelpFolder();
    void missingPages();
    void missingIndex();
    void externalLinksOpenOutside();
    void usableWhileDialogIsModal_data();
    void usableWhileDialogIsModal();
    void indexParser_data();
    void indexParser();
    void indexKeepsFirstAndSorts();
    void commandTopics_data();
    void commandTopics();
    void opensWhollyOnTheScreen_data();
    void opensWhollyOnTheScreen();
};

// Without the built pages most checks below would fail one after another with unclear messages.
// Stopping here names the folder and the build target that makes it.
void TestHelpViewer::initTestCase() {
    QVERIFY2(QFileInfo(ShippedFolder()).isDir(),
             qPrintable(ShippedFolder() + QStringLiteral(" is missing: build help_pages")));
}

// The other tests read the built copy, so this one ties their results to the sources. The three
// names taken from the viewer's and the index's constants must be among the sources, or the
// program would ask for files that nobody wrote.
void TestHelpViewer::shippedFolderMatchesSources() {
    const QDir source(SourceFolder());
    const QStringList files = source.entryList(QDir::Files);
    QVERIFY(files.contains(QLatin1String(THelpViewer::ContentsPage)));
    QVERIFY(files.contains(QLatin1String(THelpViewer::HelpOnHelpPage)));
    QVERIFY(files.contains(QLatin1String(THelpIndex::FileName)));
    for (const QString& name : files) {
        // The build script lies among the pages but is not one of the files shipped.
        if (name == QLatin1String("CMakeLists.txt"))
            continue;
        const QString shipped = QDir(ShippedFolder()).filePath(name);
        // Existence is checked before the bytes, because a missing file reads as empty and would
        // pass for a match with an empty source.
        QVERIFY2(QFile::exists(shipped), qPrintable(shipped));
        QVERIFY2(ReadBytes(shipped) == ReadBytes(source.filePath(name)), qPrintable(name));
    }
}

// Checks both directions: what the contents page links to exists in the built folder, and the
// source folder's pages, the contents page itself aside, are linked from it. A new page therefore
// needs a line in the contents before this passes.
void TestHelpViewer::contentsLinksEveryPage() {
    const QString contents = ReadText(QDir(ShippedFolder()).filePath(THelpViewer::ContentsPage));
    // Cut at the '#', links to several anchors of a page collapse into one entry:
    // "layouts.html#measuring" and "layouts.html" both become "layouts.html".
    QSet<QString> linked;
    for (const QString& href : Hrefs(contents))
        if (!IsExternal(href))
            linked.insert(href.section(QLatin1Char('#'), 0, 0));
    for (const QString& page : linked)
        QVERIFY2(QFile::exists(QDir(ShippedFolder()).filePath(page)), qPrintable(page));
    // No page is out of the reader's reach.
    for (const QString& page : QDir(SourceFolder()).entryList({QStringLiteral("*.html")}))
        if (page != QLatin1String(THelpViewer::ContentsPage))
            QVERIFY2(linked.contains(page),
                     qPrintable(page + QStringLiteral(" is not in the contents")));
}

// One row for each HTML page in the source folder. A page missing from the build reads as empty
// and then fails the charset check. internalLinksResolve_data() uses the same rows.
void TestHelpViewer::pagesAreSelfContained_data() {
    QTest::addColumn<QString>("page");
    for (const QString& page : QDir(SourceFolder()).entryList({QStringLiteral("*.html")}))
        QTest::newRow(qPrintable(page)) << page;
}

void TestHelpViewer::pagesAreSelfContained() {
    QFETCH(QString, page);
    const QByteArray bytes = ReadBytes(QDir(ShippedFolder()).filePath(page));
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder's result is lazy, and the conversion to QString does the work. hasError() has an
    // answer only after this line, so the result must not be held in an auto variable.
    const QString html = utf8(bytes);
    QVERIFY2(!utf8.hasError(), "not UTF-8");
    // The match is literal: lower case, with no quote after the equals sign. The short form <meta
    // charset="utf-8"> does not satisfy it.
    QVERIFY(html.contains(QLatin1String("charset=utf-8")));
    QVERIFY(!html.contains(QLatin1String("<script"), Qt::CaseInsensitive));
    QVERIFY(!html.contains(QLatin1String("<img"), Qt::CaseInsensitive));
    static const QRegularExpression link(QStringLiteral("<link\\s[^>]*>"),
                                         QRegularExpression::CaseInsensitiveOption);
    // A <link> tag must carry exactly one href and it must be the shared style sheet; a tag with
    // none gives an empty list and fails too.
    for (auto it = link.globalMatch(html); it.hasNext();)
        QCOMPARE(Hrefs(it.next().captured(0)), QStringList{QStringLiteral("help.css")});
    // Links that begin with "//" take over the scheme of the page, and "file:" links name a place
    // on one machine. IsExternal() doesn't count the first kind as external, so it is excluded
    // here.
    for (const QString& href : Hrefs(html))
        QVERIFY2(!href.startsWith(QLatin1String("//")) && !href.startsWith(QLatin1String("file:")),
                 qPrintable(href));

    // After the source text, the page as the reader gets it: the browser must find a title and
    // more than 200 characters of text, so a stub of a page does not pass.
    QTextBrowser browser;
    browser.setSource(QUrl::fromLocalFile(QDir(ShippedFolder()).filePath(page)));
    QVERIFY(!browser.documentTitle().isEmpty());
    QVERIFY(browser.toPlainText().size() > 200);
    // The shared style reaches the page: headings take its colour.
    QTextCursor heading(browser.document());
    for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next())
        if (block.blockFormat().headingLevel() == 1) {
            // charFormat() describes the character before the cursor. At the start of the block
            // that would not be a letter of the heading, so the cursor moves past the first one.
            heading = QTextCursor(block);
            heading.movePosition(QTextCursor::NextCharacter);
            break;
        }
    // This colour has to agree with the one the style sheet gives to level 1 headings; a change
    // there needs the same change here. A style sheet that is not loaded leaves the default text
    // colour and fails.
    QCOMPARE(heading.charFormat().foreground().color(), QColor(0x1f, 0x3f, 0x6f));
}

void TestHelpViewer::internalLinksResolve_data() {
    pagesAreSelfContained_data();
}

void TestHelpViewer::internalLinksResolve() {
    QFETCH(QString, page);
    const QDir folder(ShippedFolder());
    const QString html = ReadText(folder.filePath(page));
    const QStringList declared = HtmlAnchors(html);
    // The set drops repeats, so equal sizes mean that no anchor name is declared twice. With two
    // of the same name a link could lead to only one of them.
    QCOMPARE(QSet<QString>(declared.begin(), declared.end()).size(), declared.size());

    // The browser knows every anchor the page declares.
    QTextBrowser browser;
    browser.setSource(QUrl::fromLocalFile(folder.filePath(page)));
    const auto rendered = RenderedAnchors(*browser.document());
    // The source may declare an anchor that the layout does not keep, and a link to it would then
    // not scroll. Hence the comparison with the document as laid out.
    for (const QString& name : declared)
        QVERIFY2(rendered.count(name) == 1, qPrintable(name));

    for (const QString& href : Hrefs(html)) {
        if (IsExternal(href))
            continue;
        // Splits at the first '#': "layouts.html#measuring" gives the file and "measuring", while
        // "#zoom" gives an empty file name, which stands for the page itself.
        const QString target = href.section(QLatin1Char('#'), 0, 0);
        const QString anchor = href.section(QLatin1Char('#'), 1);
        const QString file = target.isEmpty() ? page : target;
        QVERIFY2(QFile::exists(folder.filePath(file)), qPrintable(href));
        // A link to a whole page needs only the file. With an anchor, the target's source must
        // declare it, with the same upper and lower case.
        if (!anchor.isEmpty())
            QVERIFY2(HtmlAnchors(ReadText(folder.filePath(file))).contains(anchor),
                     qPrintable(page + QStringLiteral(": ") + href));
    }
}

// Parses the shipped index and follows the targets of both its parts, keywords and context
// numbers, down to the anchor in the laid-out page.
void TestHelpViewer::indexEntriesResolve() {
    const THelpIndex index =
        THelpIndex::Parse(ReadBytes(QDir(ShippedFolder()).filePath(THelpIndex::FileName)));
    // The parser goes on after a bad line and reports it in Problems, so a damaged line would
    // otherwise show only as a missing entry. The lower limit of keywords catches an index that
    // parses well but is nearly empty.
    QVERIFY2(index.Problems.isEmpty(), qPrintable(index.Problems.join(QLatin1Char('\n'))));
    QVERIFY(index.Keywords.size() > 50);

    QStringList targets;
    for (const THelpIndex::TKeyword& keyword : index.Keywords)
        targets << keyword.Target;
    for (auto it = index.Topics.cbegin(); it != index.Topics.cend(); ++it)
        targets << it.value();

    // Pages already laid out, by file path. Many targets share a page, and this way a page is
    // loaded once however many of its anchors are checked.
    std::map<QString, std::map<QString, QString>> anchorsOfPage;
    for (const QString& target : targets) {
        const QUrl url = TargetUrl(ShippedFolder(), target);
        QVERIFY2(QFile::exists(url.toLocalFile()), qPrintable(target));
        // A target without an anchor opens at the top of its page, so the file's existence is
        // enough.
        if (!url.hasFragment())
            continue;
        auto page = anchorsOfPage.find(url.toLocalFile());
        if (page == anchorsOfPage.end()) {
            QTextBrowser browser;
            // The URL is built anew from the path to leave the fragment out, as the page is wanted
            // whole. The anchors are copied out as strings, so they outlive this browser.
            browser.setSource(QUrl::fromLocalFile(url.toLocalFile()));
            page = anchorsOfPage.emplace(url.toLocalFile(), RenderedAnchors(*browser.document()))
                       .first;
        }
        QVERIFY2(page->second.count(url.fragment()) == 1, qPrintable(target));
    }
}

// The numbers are the context numbers passed to ShowTopic(). They must stay in step with the topic
// lines of the shipped index, and the captions with the text where the anchors stand.
void TestHelpViewer::contextTopics_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("dialog"); // the caption the topic's heading names
    QTest::newRow("layout selection") << 1001 << QStringLiteral("Select Layout");
    QTest::newRow("label selection") << 1002 << QStringLiteral("Labels Print");
    QTest::newRow("printer fine-tuning") << 1003 << QStringLiteral("Printer Fine-Tuning");
    QTest::newRow("symbol picker") << 1004 << QStringLiteral("Symbol Selector");
    QTest::newRow("alignment readings") << 1010 << QStringLiteral("Alignment Readings");
    QTest::newRow("fill from list") << 1020 << QStringLiteral("Fill from List");
}

void TestHelpViewer::contextTopics() {
    QFETCH(int, number);
    QFETCH(QString, dialog);
    THelpViewer viewer(ShippedFolder());
    // Making the viewer shows nothing; ShowTopic() both loads the page and brings the window up.
    QVERIFY(!viewer.isVisible());
    viewer.ShowTopic(number);
    QVERIFY(viewer.isVisible());

    const QUrl source = viewer.Browser()->source();
    QCOMPARE(source, TargetUrl(ShippedFolder(), viewer.Index().TopicTarget(number)));
    // A dialog's topic has to lead to its own place and not just to the top of a page, because the
    // next step looks up the paragraph by the fragment.
    QVERIFY(source.hasFragment());
    const auto anchors = RenderedAnchors(*viewer.Browser()->document());
    const auto anchor = anchors.find(source.fragment());
    QVERIFY(anchor != anchors.end());
    // The paragraph at the anchor must name the dialog, so a number that leads to another dialog's
    // topic fails even though its target exists.
    QVERIFY2(anchor->second.contains(dialog), qPrintable(anchor->second));
    QVERIFY(!viewer.Browser()->documentTitle().isEmpty());
    QCOMPARE(viewer.StatusText(), viewer.Browser()->documentTitle());
}

// Zero and negative numbers, which the index parser refuses, then the neighbours on both sides of
// the run 1001 to 1004, and the largest 32-bit int.
void TestHelpViewer::unknownContextNumber_data() {
    QTest::addColumn<int>("number");
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -1;
    QTest::newRow("just below") << 1000;
    QTest::newRow("just above") << 1005;
    QTest::newRow("largest") << 2147483647;
}

void TestHelpViewer::unknownContextNumber() {
    QFETCH(int, number);
    THelpViewer viewer(ShippedFolder());
    // A known topic first, so the contents page that follows comes from handling the unknown
    // number and not from the window's first opening.
    viewer.ShowTopic(1002);
    viewer.ShowTopic(number);
    QVERIFY(viewer.isVisible());
    QCOMPARE(PageOf(viewer.Browser()->source()), QLatin1String(THelpViewer::ContentsPage));
    // The status line has to give the number asked for and say that the contents are shown in its
    // place.
    QVERIFY2(viewer.StatusText().contains(QString::number(number)),
             qPrintable(viewer.StatusText()));
    QVERIFY(viewer.StatusText().contains(QLatin1String("contents")));
}

void TestHelpViewer::keywordSearchFiltersAsYouType() {
    THelpViewer viewer(ShippedFolder());
    viewer.ShowKeywordSearch(QString());
    QLineEdit* edit = viewer.KeywordEdit();
    QListWidget* list = viewer.KeywordList();
    const int all = int(viewer.Index().Keywords.size());
    QCOMPARE(list->count(), all);

    // Works out the expected list separately from the viewer: a keyword matches when the typed
    // text begins one of its words, in any case. "marg" fits "Top Margin nudge", where a space
    // comes before the M, but would not fit inside a longer word. The typed text is escaped, so it
    // has no meaning as a pattern. Index order is kept, so the viewer's filter must keep it too.
    const auto expected = [&](const QString& typed) {
        const QRegularExpression wordStart(QStringLiteral("(^|[^\\p{L}\\p{N}])") +
                                               QRegularExpression::escape(typed),
                                           QRegularExpression::CaseInsensitiveOption);
        QStringList texts;
        for (const THelpIndex::TKeyword& keyword : viewer.Index().Keywords)
            if (wordStart.match(keyword.Text).hasMatch())
                texts << keyword.Text;
        return texts;
    };

    QTest::keyClicks(edit, QStringLiteral("mar"));
    QCOMPARE(ListTexts(list), expected(QStringLiteral("mar")));
    QVERIFY(list->count() < all);
    // Adds one letter to the text already there, so the filter is checked at "mar" and again at
    // "marg", as it narrows.
    QTest::keyClicks(edit, QStringLiteral("g"));
    const QStringList marg = ListTexts(list);
    QCOMPARE(marg, expected(QStringLiteral("marg")));
    QVERIFY(marg.contains(QStringLiteral("margins")));
    QVERIFY(marg.contains(QStringLiteral("Top Margin nudge")));
    QVERIFY(!marg.contains(QStringLiteral("Print Page")));
    // The best match begins with what was typed.
    QCOMPARE(list->currentItem()->text(), QStringLiteral("margins"));

    // Down moves through the list while the typing stays in the field.
    const int best = list->currentRow();
    // Down needs a row to go to; on the last row the check after it would fail for the wrong
    // reason.
    QVERIFY(best + 1 < list->count());
    QTest::keyClick(edit, Qt::Key_Down);
    QCOMPARE(edit->text(), QStringLiteral("marg"));
    QCOMPARE(list->currentRow(), best + 1);
    const QString chosen = list->currentItem()->text();
    QString target;
    // The list shows only the text, so the target is looked up in the index. The parser drops
    // repeated keywords, which leaves one entry to find.
    for (const THelpIndex::TKeyword& keyword : viewer.Index().Keywords)
        if (keyword.Text == chosen)
            target = keyword.Target;
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(viewer.Browser()->source(), TargetUrl(ShippedFolder(), target));

    // Nothing matches: the list is empty and says so; Enter opens nothing.
    QTest::keyClicks(edit, QStringLiteral("qq"));
    // The field now holds "margqq". The message takes the place of the list, and Enter must leave
    // the page of the last topic as it was while the status line explains why.
    QCOMPARE(list->count(), 0);
    QVERIFY(!viewer.SearchNote()->isHidden());
    QVERIFY(viewer.SearchNote()->text().contains(QLatin1String("margqq")));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(viewer.Browser()->source(), TargetUrl(ShippedFolder(), target));
    QVERIFY(viewer.StatusText().contains(QLatin1String("margqq")));

    // Two deletions take "margqq" back to "marg", and the earlier list must come back whole,
    // without the message.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(ListTexts(list), marg);
    QVERIFY(viewer.SearchNote()->isHidden());
    edit->clear();
    QCOMPARE(list->count(), all);
}

void TestHelpViewer::keywordSearchStartsWithKey() {
    THelpViewer viewer(ShippedFolder());
    viewer.ShowKeywordSearch(QStringLiteral("print"));
    QVERIFY(viewer.isVisible());
    QCOMPARE(viewer.KeywordEdit()->text(), QStringLiteral("print"));
    QVERIFY(viewer.KeywordList()->count() > 0);
    // Fewer than the whole index, so the key has been applied as a filter and not merely written
    // into the field.
    QVERIFY(viewer.KeywordList()->count() < viewer.Index().Keywords.size());
    for (const QString& text : ListTexts(viewer.KeywordList()))
        QVERIFY2(text.contains(QLatin1String("print"), Qt::CaseInsensitive), qPrintable(text));
    QVERIFY(viewer.KeywordList()->currentItem()->text().startsWith(QLatin1String("print"),
                                                                   Qt::CaseInsensitive));
    // The window is never blank: with nothing shown yet, the contents come up.
    QCOMPARE(PageOf(viewer.Browser()->source()), QLatin1String(THelpViewer::ContentsPage));
}

void TestHelpViewer::doubleClickOpensTopic() {
    THelpViewer viewer(ShippedFolder());
    viewer.ShowKeywordSearch(QStringLiteral("symbol"));
    // The list's item positions are needed below, and they are settled only once the window is
    // shown.
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QListWidget* list = viewer.KeywordList();
    const QList<QListWidgetItem*> found =
        list->findItems(QStringLiteral("No Symbol fonts installed"), Qt::MatchExactly);
    // found[0] is used from here on, so the keyword must be in the list exactly once.
    QCOMPARE(found.size(), 1);
    list->scrollToItem(found[0]);
    // What the window system delivers for a double click: a click, then the second press
    // as a double click, then its release.
    const QPoint at = list->visualItemRect(found[0]).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    // A single click only selects. The contents page is still shown, so the change of page
    // afterwards belongs to the double click.
    QCOMPARE(PageOf(viewer.Browser()->source()), QLatin1String(THelpViewer::ContentsPage));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(viewer.Browser()->source(),
             TargetUrl(ShippedFolder(), QStringLiteral("symbols.html#no-fonts")));
    QVERIFY(viewer.Browser()->toPlainText().contains(QLatin1String("No Symbol fonts installed")));
}

void TestHelpViewer::linksBackAndForward() {
    THelpViewer viewer(ShippedFolder());
    viewer.ShowContents();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    // The first page has nothing before or after it, so both buttons start disabled.
    QVERIFY(!viewer.BackButton()->isEnabled());
    QVERIFY(!viewer.ForwardButton()->isEnabled());

    // From here the history is contents, fine-tuning.html, layouts.html#measuring. Two steps back
    // reach the contents and disable Back; one step forward returns to fine-tuning.html.
    ClickText(viewer.Browser(), QStringLiteral("Printer fine-tuning"));
    QCOMPARE(PageOf(viewer.Browser()->source()), QStringLiteral("fine-tuning.html"));
    QCOMPARE(viewer.StatusText(), QStringLiteral("Printer fine-tuning"));
    QVERIFY(viewer.BackButton()->isEnabled());
    QVERIFY(!viewer.ForwardButton()->isEnabled());

    // A link within the page, to another page's anchor.
    ClickText(viewer.Browser(), QStringLiteral("Measuring a sheet"));
    QCOMPARE(viewer.Browser()->source(),
             TargetUrl(ShippedFolder(), QStringLiteral("layouts.html#measuring")));

    QTest::mouseClick(viewer.BackButton(), Qt::LeftButton);
    QCOMPARE(PageOf(viewer.Browser()->source()), QStringLiteral("fine-tuning.html"));
    QTest::mouseClick(viewer.BackButton(), Qt::LeftButton);
    QCOMPARE(PageOf(viewer.Browser()->source()), QLatin1String(THelpViewer::ContentsPage));
    QVERIFY(!viewer.BackButton()->isEnabled());
    QVERIFY(viewer.ForwardButton()->isEnabled());
    QTest::mouseClick(viewer.ForwardButton(), Qt::LeftButton);
    QCOMPARE(PageOf(viewer.Browser()->source()), QStringLiteral("fine-tuning.html"));

    // The last steps leave the history by the viewer's own commands instead of by links or Back.
    QTest::mouseClick(viewer.ContentsButton(), Qt::LeftButton);
    QCOMPARE(PageOf(viewer.Browser()->source()), QLatin1String(THelpViewer::ContentsPage));
    viewer.ShowHelpOnHelp();
    QCOMPARE(PageOf(viewer.Browser()->source()), QLatin1String(THelpViewer::HelpOnHelpPage));
}

void TestHelpViewer::missingHelpFolder() {
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    // Neither "gone" nor "help" is made below the temporary folder, so the path is sure to be
    // missing.
    const QString folder = scratch.filePath(QStringLiteral("gone/help"));
    THelpViewer viewer(folder);
    // The index is read when the viewer is made: the list is empty and the note names the folder
    // before any page is asked for.
    QCOMPARE(viewer.KeywordList()->count(), 0);
    QVERIFY(!viewer.SearchNote()->isHidden());
    QVERIFY(viewer.SearchNote()->text().contains(folder));

    viewer.ShowContents();
    QVERIFY(viewer.isVisible());
    // The message stands in the browser as a page with a title of its own, so the window is not
    // blank, and it tells the user which folder is missing.
    QVERIFY(viewer.Browser()->toPlainText().contains(folder));
    QVERIFY(!viewer.Browser()->documentTitle().isEmpty());
    QVERIFY(viewer.StatusText().contains(folder));

    viewer.ShowTopic(1001);
    // Both facts must be in the status line, the number asked for and the missing folder, so that
    // neither hides the other.
    QVERIFY(viewer.StatusText().contains(QLatin1String("1001")));
    QVERIFY(viewer.StatusText().contains(folder));
    QVERIFY(viewer.Browser()->toPlainText().contains(folder));

    viewer.ShowHelpOnHelp();
    QVERIFY(viewer.Browser()->toPlainText().contains(folder));
    viewer.ShowKeywordSearch(QStringLiteral("zoom"));
    QCOMPARE(viewer.KeywordList()->count(), 0);
    // Enter with no keywords at all: the reason given is again the folder, not the word that was
    // typed.
    QTest::keyClick(viewer.KeywordEdit(), Qt::Key_Return);
    QVERIFY(viewer.StatusText().contains(folder));
}

void TestHelpViewer::missingPages() {
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QDir folder(scratch.path());
    WriteFile(folder.filePath(QStringLiteral("contents.html")),
              "<html><head><title>Fixture contents</title></head><body><p>x</p></body></html>");
    // A page with nothing but white space counts as unusable and must be reported with its path,
    // like one that is missing.
    WriteFile(folder.filePath(QStringLiteral("empty.html")), "  \n");
    // The index itself is correct, and the faults lie in the pages it names: one does not exist
    // and the other is blank. The files have to be written before the viewer is made, as it reads
    // the index then.
    WriteFile(folder.filePath(THelpIndex::FileName), "topic\t1001\tgone.html#somewhere\n"
                                                     "topic\t1002\tempty.html\n"
                                                     "keyword\tgone\tgone.html\n");
    THelpViewer viewer(folder.path());
    // The messages show paths in the form of the platform, with backslashes on Windows, so the
    // expected text is converted in the same way.
    const QString gone = QDir::toNativeSeparators(folder.filePath(QStringLiteral("gone.html")));
    const QString empty = QDir::toNativeSeparators(folder.filePath(QStringLiteral("empty.html")));

    viewer.ShowTopic(1001);
    QVERIFY(viewer.Browser()->toPlainText().contains(gone));
    QVERIFY(viewer.StatusText().contains(gone));
    QVERIFY(viewer.StatusText().contains(QLatin1String("missing")));

    viewer.ShowTopic(1002);
    QVERIFY(viewer.Browser()->toPlainText().contains(empty));
    QVERIFY(viewer.StatusText().contains(empty));

    // Back to a page that exists: its own title again, no trace of the message.
    viewer.ShowContents();
    QCOMPARE(viewer.StatusText(), QStringLiteral("Fixture contents"));
    viewer.ShowKeywordSearch(QStringLiteral("gone"));
    // Reaches the missing page a second way, through the keyword search. Back must then bring the
    // contents and replace the message in the status line with the page's title.
    QTest::keyClick(viewer.KeywordEdit(), Qt::Key_Return);
    QVERIFY(viewer.StatusText().contains(gone));
    QTest::mouseClick(viewer.BackButton(), Qt::LeftButton);
    QCOMPARE(viewer.StatusText(), QStringLiteral("Fixture contents"));
}

void TestHelpViewer::missingIndex() {
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QDir folder(scratch.path());
    WriteFile(folder.filePath(QStringLiteral("contents.html")),
              "<html><head><title>Fixture contents</title></head><body><p>x</p></body></html>");
    // The folder and its contents page exist, and only the index is absent. The note must
    // therefore name the index file and not the folder.
    THelpViewer viewer(folder.path());
    const QString index = QDir::toNativeSeparators(folder.filePath(THelpIndex::FileName));
    QCOMPARE(viewer.KeywordList()->count(), 0);
    QVERIFY(viewer.SearchNote()->text().contains(index));

    viewer.ShowTopic(1003);
    // Without an index no number can be looked up, so the contents come up as they do for an
    // unknown number, with the index file named as the reason.
    QCOMPARE(PageOf(viewer.Browser()->source()), QLatin1String(THelpViewer::ContentsPage));
    QVERIFY(viewer.StatusText().contains(QLatin1String("1003")));
    QVERIFY(viewer.StatusText().contains(index));
}

void TestHelpViewer::externalLinksOpenOutside() {
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QDir folder(scratch.path());
    WriteFile(folder.filePath(QStringLiteral("contents.html")),
              "<html><head><title>Fixture contents</title></head><body>"
              "<p><a href=\"https://example.com/labels\">our web page</a></p>"
              "<p><a href=\"second.html\">second page</a></p></body></html>");
    WriteFile(folder.filePath(QStringLiteral("second.html")),
              "<html><head><title>Second</title></head><body><p>"
              "<a href=\"mailto:office@example.com\">write to us</a></p></body></html>");
    TUrlRecorder desktop;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &desktop, "Open");
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &desktop, "Open");
    // Declared after the recorder, so the handlers are removed before the recorder is destroyed,
    // also when a failed check returns early. They are global to the program and would otherwise
    // be called in later tests.
    const auto restore = qScopeGuard([] {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    });

    THelpViewer viewer(folder.path());
    viewer.ShowContents();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    ClickText(viewer.Browser(), QStringLiteral("our web page"));
    QCOMPARE(desktop.Urls, QList<QUrl>{QUrl(QStringLiteral("https://example.com/labels"))});
    // The web address goes to the handler, and the viewer keeps its page, its title and an empty
    // history. A browser that followed the link itself would have lost all three.
    QCOMPARE(PageOf(viewer.Browser()->source()), QLatin1String(THelpViewer::ContentsPage));
    QCOMPARE(viewer.Browser()->documentTitle(), QStringLiteral("Fixture contents"));
    QVERIFY(!viewer.BackButton()->isEnabled());
    QVERIFY(viewer.StatusText().contains(QLatin1String("https://example.com/labels")));

    ClickText(viewer.Browser(), QStringLiteral("second page"));
    QCOMPARE(PageOf(viewer.Browser()->source()), QStringLiteral("second.html"));
    ClickText(viewer.Browser(), QStringLiteral("write to us"));
    QCOMPARE(desktop.Urls.size(), 2);
    QCOMPARE(desktop.Urls.last(), QUrl(QStringLiteral("mailto:office@example.com")));
    QCOMPARE(PageOf(viewer.Browser()->source()), QStringLiteral("second.html"));
    // The mail link left no entry of its own, so a single step back goes from the second page
    // straight to the contents.
    QVERIFY(!viewer.ForwardButton()->isEnabled());
    QTest::mouseClick(viewer.BackButton(), Qt::LeftButton);
    QCOMPARE(PageOf(viewer.Browser()->source()), QLatin1String(THelpViewer::ContentsPage));
}

// The help window as the program makes it, without a parent, beside a dialog made
// ready by the program's dialog layer: opened from within the dialog (as its Help
// button does) or open before the dialog came.
void TestHelpViewer::usableWhileDialogIsModal_data() {
    QTest::addColumn<bool>("openBefore");
    QTest::newRow("opened from the dialog") << false;
    QTest::newRow("open before the dialog") << true;
}

void TestHelpViewer::usableWhileDialogIsModal() {
    QFETCH(bool, openBefore);
    QWidget main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    THelpViewer viewer(ShippedFolder());
    QDialog dialog(&main);
    TQtUserInterface().Prepare(&dialog, false);
    if (openBefore)
        viewer.ShowTopic(1002);
    // Filled in by the callback and checked after exec(). A QVERIFY inside it could return before
    // dialog.reject(), and the dialog's event loop would then never end.
    bool exposed = false;
    QString shownAfterClick;
    // exec() blocks, so the steps are queued first. With no delay they run as soon as the dialog's
    // own event loop is turning, which is when it is modal.
    QTimer::singleShot(0, &dialog, [&] {
        if (!openBefore)
            viewer.ShowTopic(1002);
        exposed = QTest::qWaitForWindowExposed(&viewer);
        // The click below is aimed at the window, not at the button, so the button's centre is
        // converted to window coordinates.
        const QPoint at =
            viewer.ContentsButton()->mapTo(&viewer, viewer.ContentsButton()->rect().center());
        // Through the window system, where a modal dialog would hold the click back.
        QTest::mouseClick(viewer.windowHandle(), Qt::LeftButton, {}, at);
        shownAfterClick = PageOf(viewer.Browser()->source());
        dialog.reject();
    });
    dialog.exec();
    QVERIFY(exposed);
    QCOMPARE(shownAfterClick, QLatin1String(THelpViewer::ContentsPage));
}

void TestHelpViewer::indexParser_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("keywords");
    QTest::addColumn<int>("topics");
    QTest::addColumn<QStringList>("problems");

    const auto none = QStringList();
    QTest::newRow("both kinds") << QByteArray("keyword\tZoom\tediting.html#zoom\n"
                                              "topic\t1001\tlayouts.html#select-layout\n")
                                << 1 << 1 << none;
    QTest::newRow("comments and blank lines")
        << QByteArray("# a comment\n\n   \n\t\n  # indented comment\nkeyword\ta\tp.html\n") << 1
        << 0 << none;
    // The three bytes are the UTF-8 byte order mark. A hex escape in C++ takes in as many hex
    // digits as follow it; here the 'k' ends it, but a line starting with a letter from a to f
    // would need a split literal.
    QTest::newRow("byte order mark and CRLF")
        << QByteArray("\xEF\xBB\xBFkeyword\ta\tp.html\r\ntopic\t7\tq.html#b\r\n") << 1 << 1 << none;
    QTest::newRow("no final line end") << QByteArray("keyword\ta\tp.html") << 1 << 0 << none;
    QTest::newRow("subfolder") << QByteArray("keyword\ta\tpart/p.html#x\n") << 1 << 0 << none;
    QTest::newRow("two fields") << QByteArray("keyword\ta\nkeyword\tb\tp.html\n") << 1 << 0
                                << QStringList{QStringLiteral("line 1")};
    QTest::newRow("four fields") << QByteArray("keyword\ta\tp.html\textra\n") << 0 << 0
                                 << QStringList{QStringLiteral("line 1")};
    QTest::newRow("spaces instead of tabs")
        << QByteArray("keyword a p.html\n") << 0 << 0 << QStringList{QStringLiteral("line 1")};
    QTest::newRow("unknown kind") << QByteArray("\nword\ta\tp.html\n") << 0 << 0
                                  << QStringList{QStringLiteral("line 2")};
    QTest::newRow("empty keyword")
        << QByteArray("keyword\t  \tp.html\n") << 0 << 0 << QStringList{QStringLiteral("line 1")};
    QTest::newRow("context not a number")
        << QByteArray("topic\tabc\tp.html\n") << 0 << 0 << QStringList{QStringLiteral("line 1")};
    QTest::newRow("context zero and negative")
        << QByteArray("topic\t0\tp.html\ntopic\t-3\tp.html\n") << 0 << 0
        << QStringList{QStringLiteral("line 1"), QStringLiteral("line 2")};
    // 99999999999 is above 2147483647, the largest 32-bit int. It has to be refused and not cut
    // down to some other number.
    QTest::newRow("context too large") << QByteArray("topic\t99999999999\tp.html\n") << 0 << 0
                                       << QStringList{QStringLiteral("line 1")};
    QTest::newRow("context twice") << QByteArray("topic\t5\ta.html\ntopic\t5\tb.html\n") << 0 << 1
                                   << QStringList{QStringLiteral("line 2")};
    // Keywords are compared without regard to case, and in the next row with runs of spaces
    // treated as one and those at the end dropped. The first entry stays and the later one is
    // reported.
    QTest::newRow("keyword twice, other case")
        << QByteArray("keyword\tZoom\ta.html\nkeyword\tzoom\tb.html\n") << 1 << 0
        << QStringList{QStringLiteral("line 2")};
    QTest::newRow("keyword twice, other spacing")
        << QByteArray("keyword\tZoom In\ta.html\nkeyword\tZoom   In \tb.html\n") << 1 << 0
        << QStringList{QStringLiteral("line 2")};
    // A target is a relative path below the help folder, with forward slashes and, if it has a
    // '#', a name after it. These break that in turn: leaving the folder, absolute paths, schemes,
    // a drive letter, backslashes, an empty path part, an empty anchor, an anchor without a page,
    // and nothing at all.
    for (const char* target :
         {"../outside.html", "/etc/passwd", "https://example.com/", "mailto:a@example.com",
          "C:\\help.html", "a\\b.html", "part//p.html", "p.html#", "#anchor", ""}) {
        QTest::newRow(qPrintable(QStringLiteral("target \"%1\"").arg(QLatin1String(target))))
            << (QByteArray("keyword\tk\t") + target + "\n") << 0 << 0
            << QStringList{QStringLiteral("line 1")};
    }
    // 0xE9 followed by a tab is not valid UTF-8. The line is still accepted without a problem, so
    // one odd character does not cost the user the keyword.
    QTest::newRow("not UTF-8 stays readable")
        << QByteArray("keyword\tcaf\xE9\tp.html\n") << 1 << 0 << none;
}

void TestHelpViewer::indexParser() {
    QFETCH(QByteArray, data);
    QFETCH(int, keywords);
    QFETCH(int, topics);
    QFETCH(QStringList, problems);
    const THelpIndex index = THelpIndex::Parse(data);
    QCOMPARE(index.Keywords.size(), keywords);
    QCOMPARE(index.Topics.size(), topics);
    // The sizes are compared first because the loop uses the same position in both lists.
    QCOMPARE(index.Problems.size(), problems.size());
    for (int i = 0; i < problems.size(); ++i)
        QVERIFY2(index.Problems[i].startsWith(problems[i] + QLatin1Char(':')),
                 qPrintable(index.Problems[i]));
    for (const THelpIndex::TKeyword& keyword : index.Keywords) {
        // A carriage return would stick to the last field of a line and a byte order mark to the
        // start of the text; neither may reach the entries.
        QVERIFY(!keyword.Target.endsWith(QLatin1Char('\r')));
        QVERIFY(!keyword.Text.startsWith(QChar(0xFEFF)));
    }
}

void TestHelpViewer::indexKeepsFirstAndSorts() {
    // File order is beta, Alpha, gamma, ALPHA. ALPHA repeats Alpha and is dropped, and the rest
    // are sorted. Topic 12 likewise keeps its first target.
    const THelpIndex index = THelpIndex::Parse("keyword\tbeta\tb.html\n"
                                               "keyword\tAlpha\ta.html\n"
                                               "keyword\tgamma\tg.html\n"
                                               "keyword\tALPHA\tother.html\n"
                                               "topic\t12\tfirst.html#x\n"
                                               "topic\t12\tsecond.html#x\n");
    QStringList texts;
    for (const THelpIndex::TKeyword& keyword : index.Keywords)
        texts << keyword.Text;
    // The inner parentheses are needed, because the macro would otherwise split its arguments at
    // the commas in the braces.
    QCOMPARE(texts, (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"),
                                 QStringLiteral("gamma")}));
    // "a.html" and not "other.html" shows that the entry kept is the first one in the file, which
    // the text alone would show only by its case.
    QCOMPARE(index.Keywords[0].Target, QStringLiteral("a.html"));
    QCOMPARE(index.TopicTarget(12), QStringLiteral("first.html#x"));
    // A number that is not in the index gives an empty target.
    QCOMPARE(index.TopicTarget(13), QString());
}

// Makes main() with a QApplication, which the widgets need, and runs the class's slots. The moc
// file included next is required because the Q_OBJECT classes are defined in this source file.
// Tests defined below it are run as well, as they are declared in the class.
QTEST_MAIN(TestHelpViewer)
#include "tst_helpviewer.moc"

void TestHelpViewer::commandTopics_data() {
    QTest::addColumn<QString>("link");    // the topic's line in the contents
    QTest::addColumn<QString>("keyword"); // the command's name in the index
    QTest::addColumn<QString>("page");
    // The link text must be the first occurrence of these words in the contents, as ClickText()
    // takes the first match. The third row shows why link and keyword are separate columns: the
    // two can differ.
    QTest::newRow("Print Preview") << "Print Preview"
                                   << "Print Preview"
                                   << "print-preview.html";
    QTest::newRow("Export PDF") << "Export PDF"
                                << "Export PDF"
                                << "export-pdf.html";
    QTest::newRow("alignment sheet") << "The alignment sheet"
                                     << "Print Alignment Sheet"
                                     << "alignment.html";
    QTest::newRow("Fill from List") << "Fill from List"
                                    << "Fill from List"
                                    << "fill-from-list.html";
}

// The commands' topics are in the contents and in the keyword index: a click on the
// contents' line, or the keyword searched as the user types it, shows the page, which
// names the command.
void TestHelpViewer::commandTopics() {
    QFETCH(QString, link);
    QFETCH(QString, keyword);
    QFETCH(QString, page);
    THelpViewer viewer(ShippedFolder());
    viewer.ShowContents();
    ClickText(viewer.Browser(), link);
    QCOMPARE(PageOf(viewer.Browser()->source()), page);
    QVERIFY(viewer.Browser()->toPlainText().contains(keyword));

    // Back to the contents first, so that the page found next is opened by the keyword and not
    // left over from the click.
    viewer.ShowContents();
    viewer.ShowKeywordSearch(keyword);
    // The full name of the command must come up as the selected entry, since Enter opens what is
    // selected.
    QCOMPARE(viewer.KeywordList()->currentItem()->text(), keyword);
    QTest::keyClick(viewer.KeywordEdit(), Qt::Key_Return);
    QCOMPARE(PageOf(viewer.Browser()->source()), page);
}

// Screens are given as rectangles, so the placement can be tested without such monitors. The usual
// size is 880 by 640, which does not fit 800 by 480, nor heights of 568 and 576; those rows need
// the window made smaller.
void TestHelpViewer::opensWhollyOnTheScreen_data() {
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("working"); // the window the user works in; none when null
    QTest::addColumn<int>("on");        // the screen it opens on
    QTest::addColumn<QSize>("size");    // empty: no larger than that screen
    QTest::newRow("small screen") << QList<QRect>{QRect(0, 0, 800, 480)} << QRect() << 0 << QSize();
    QTest::newRow("small screen below a panel")
        << QList<QRect>{QRect(0, 32, 1024, 568)} << QRect() << 0 << QSize();
    QTest::newRow("large screen: its usual size")
        << QList<QRect>{QRect(0, 0, 1920, 1080)} << QRect() << 0 << QSize(880, 640);
    // The window in use covers x from 2000 to 2599, which lies within the second screen's 1920 to
    // 2943, so the help belongs on screen 1.
    QTest::newRow("beside the window in use, on the small second screen")
        << QList<QRect>{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1024, 576)}
        << QRect(2000, 50, 600, 400) << 1 << QSize();
}

void TestHelpViewer::opensWhollyOnTheScreen() {
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, working);
    QFETCH(int, on);
    QFETCH(QSize, size);
    QWidget window;
    if (!working.isNull()) {
        window.setGeometry(working);
        window.show();
        // The window must be active, not merely visible, before the viewer opens, to count as the
        // one the user works in.
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    THelpViewer viewer(ShippedFolder(), screens);
    viewer.ShowContents();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    // The frame is included, so a title bar or border beyond the edge of the screen fails as well.
    const QRect shown = viewer.frameGeometry();
    QVERIFY2(screens[on].contains(shown), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                         .arg(shown.x())
                                                         .arg(shown.y())
                                                         .arg(shown.width())
                                                         .arg(shown.height())));
    // A QSize() made without values is invalid, which marks the rows where only the fit on the
    // screen is checked.
    if (size.isValid())
        QCOMPARE(viewer.size(), size);
    // Moved by the user, it stays there when it is opened again.
    viewer.move(shown.topLeft() + QPoint(10, 10));
    // The position is read back instead of computed, as the window system may have adjusted the
    // move. Closing and then showing a topic must not place the window afresh.
    const QPoint moved = viewer.pos();
    viewer.close();
    viewer.ShowTopic(1001);
    QCOMPARE(viewer.pos(), moved);
}
