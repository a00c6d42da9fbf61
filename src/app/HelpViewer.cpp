#include "HelpViewer.h"

#include "WindowOperations.h"
#include "base/BoundedFile.h"
#include "base/Failure.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

const QString WindowTitle = QStringLiteral("Tabwright Help");

// A target names a page of the help folder itself: no scheme, no absolute path and
// no way out of the folder, so the index cannot send the viewer elsewhere.
bool IsHelpTarget(const QString& target) {
    const qsizetype hash = target.indexOf(QLatin1Char('#'));
    const QString page = hash < 0 ? target : target.left(hash);
    if (page.isEmpty() || (hash >= 0 && hash + 1 == target.size()))
        return false;
    if (page.contains(QLatin1Char(':')) || page.contains(QLatin1Char('\\')) ||
        page.startsWith(QLatin1Char('/')))
        return false;
    const QStringList parts = page.split(QLatin1Char('/'));
    return !parts.contains(QStringLiteral("..")) && !parts.contains(QString());
}

// The typed text matches where a word of the keyword begins: "tab" finds
// "Tab key" and "moving with Tab", not "portable".
bool MatchesAtWordStart(const QString& text, const QString& typed) {
    for (qsizetype at = text.indexOf(typed, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(typed, at + 1, Qt::CaseInsensitive)) {
        if (at == 0 || !text.at(at - 1).isLetterOrNumber())
            return true;
    }
    return false;
}

QString MessagePage(const QString& title, const QString& body) {
    return QStringLiteral("<html><head><title>%1</title></head><body>"
                          "<h1>%1</h1>%2</body></html>")
        .arg(title.toHtmlEscaped(), body);
}

} // namespace

THelpIndex THelpIndex::Parse(const QByteArray& data) {
    THelpIndex index;
    QSet<QString> seen;
    int lineNumber = 0;
    qsizetype start = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (start < data.size()) {
        qsizetype end = data.indexOf('\n', start);
        if (end < 0)
            end = data.size();
        QByteArrayView raw(data.constData() + start, end - start);
        start = end + 1;
        ++lineNumber;
        if (raw.endsWith('\r'))
            raw.chop(1);
        const QString line = QString::fromUtf8(raw);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;

        const auto skip = [&](const QString& why) {
            index.Problems << QStringLiteral("line %1: %2").arg(lineNumber).arg(why);
        };
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() != 3) {
            skip(QStringLiteral("needs three fields separated by tabs, has %1").arg(fields.size()));
            continue;
        }
        const QString kind = fields[0].trimmed();
        const QString key = fields[1].simplified();
        const QString target = fields[2].trimmed();
        if (!IsHelpTarget(target)) {
            skip(QStringLiteral("\"%1\" is not a page of the help folder").arg(target));
            continue;
        }
        if (kind == QLatin1String("keyword")) {
            if (key.isEmpty()) {
                skip(QStringLiteral("the keyword is empty"));
                continue;
            }
            const QString folded = key.toCaseFolded();
            if (seen.contains(folded)) {
                skip(QStringLiteral("the keyword \"%1\" stands twice").arg(key));
                continue;
            }
            seen.insert(folded);
            index.Keywords.append({key, target});
        } else if (kind == QLatin1String("topic")) {
            bool ok = false;
            const int number = key.toInt(&ok);
            if (!ok || number <= 0) {
                skip(QStringLiteral("\"%1\" is not a context number").arg(key));
                continue;
            }
            if (index.Topics.contains(number)) {
                skip(QStringLiteral("the context number %1 stands twice").arg(number));
                continue;
            }
            index.Topics.insert(number, target);
        } else {
            skip(QStringLiteral("\"%1\" is neither \"keyword\" nor \"topic\"").arg(kind));
        }
    }
    std::stable_sort(index.Keywords.begin(), index.Keywords.end(),
                     [](const TKeyword& a, const TKeyword& b) {
                         return a.Text.compare(b.Text, Qt::CaseInsensitive) < 0;
                     });
    return index;
}

// The browser of the help window. Pages come from the help folder only: links to
// other schemes go to the desktop's programs, and a page that cannot be read is
// replaced by a page saying which file is missing, never by a blank window.
class THelpBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    std::function<void(const QUrl&)> OnExternalLink;
    QString Trouble; // set while the page shown is a message about a missing file

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override {
        const QUrl target = source().resolved(name);
        if (!target.scheme().isEmpty() && !target.isLocalFile()) {
            if (OnExternalLink)
                OnExternalLink(target);
            return;
        }
        QTextBrowser::doSetSource(name, type);
    }

    QVariant loadResource(int type, const QUrl& name) override {
        QVariant data = QTextBrowser::loadResource(type, name);
        if (type != QTextDocument::HtmlResource)
            return data;
        const QUrl url = source().resolved(name);
        const QString path = url.isLocalFile() ? url.toLocalFile() : url.toString();
        const QFileInfo file(path);
        const QString folder = QDir::toNativeSeparators(file.absolutePath());
        const QString shown = QDir::toNativeSeparators(path);
        if (!file.dir().exists()) {
            Trouble = QStringLiteral("The help folder %1 does not exist.").arg(folder);
            return MessagePage(
                QStringLiteral("Help not found"),
                QStringLiteral("<p>The help folder <b>%1</b> does not exist, so the page "
                               "<b>%2</b> cannot be shown.</p>"
                               "<p>The help pages belong in the folder <b>help</b> inside "
                               "Tabwright's program folder. Installing Tabwright again "
                               "puts them back.</p>")
                    .arg(folder.toHtmlEscaped(), file.fileName().toHtmlEscaped()));
        }
        const QByteArray bytes = data.toByteArray();
        if (!data.isValid() || bytes.trimmed().isEmpty()) {
            const bool exists = file.exists();
            Trouble = exists ? QStringLiteral("The help page %1 cannot be read.").arg(shown)
                             : QStringLiteral("The help page %1 is missing.").arg(shown);
            return MessagePage(
                QStringLiteral("Help page not found"),
                QStringLiteral("<p>The help page <b>%1</b> %2.</p>"
                               "<p>Use <b>Contents</b> or the keyword list to find another "
                               "topic. Installing Tabwright again puts the help pages "
                               "back.</p>")
                    .arg(shown.toHtmlEscaped(), exists
                                                    ? QStringLiteral("is empty or cannot be read")
                                                    : QStringLiteral("is missing")));
        }
        Trouble.clear();
        return data;
    }
};

THelpViewer::THelpViewer(const QString& helpFolder, const QList<QRect>& screens, QWidget* parent)
    : QMainWindow(parent), Folder(QDir(helpFolder).absolutePath()),
      Screens(screens.isEmpty() ? WindowOperations::AvailableScreenGeometries() : screens) {
    setWindowTitle(WindowTitle);

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    auto* buttons = new QHBoxLayout;
    ContentsBtn = new QPushButton(QStringLiteral("&Contents"), central);
    BackBtn = new QPushButton(QStringLiteral("&Back"), central);
    ForwardBtn = new QPushButton(QStringLiteral("&Forward"), central);
    ContentsBtn->setToolTip(QStringLiteral("Show the list of help topics"));
    BackBtn->setToolTip(QStringLiteral("Go back to the page you saw before (Alt+Left)"));
    ForwardBtn->setToolTip(QStringLiteral("Go forward again (Alt+Right)"));
    BackBtn->setEnabled(false);
    ForwardBtn->setEnabled(false);
    buttons->addWidget(ContentsBtn);
    buttons->addWidget(BackBtn);
    buttons->addWidget(ForwardBtn);
    buttons->addStretch();
    column->addLayout(buttons);

    auto* splitter = new QSplitter(Qt::Horizontal, central);
    auto* searchPane = new QWidget(splitter);
    auto* searchColumn = new QVBoxLayout(searchPane);
    searchColumn->setContentsMargins(0, 0, 0, 0);
    auto* prompt = new QLabel(QStringLiteral("Type a &word or its first letters:"), searchPane);
    prompt->setWordWrap(true);
    Edit = new QLineEdit(searchPane);
    Edit->setClearButtonEnabled(true);
    Edit->setToolTip(QStringLiteral("The list below shows the keywords that contain a word "
                                    "beginning with what you type"));
    prompt->setBuddy(Edit);
    List = new QListWidget(searchPane);
    List->setToolTip(QStringLiteral("Double-click a keyword, or press Enter, to show its topic"));
    List->setAccessibleName(QStringLiteral("Keywords"));
    Note = new QLabel(searchPane);
    Note->setWordWrap(true);
    Note->hide();
    auto* display = new QPushButton(QStringLiteral("&Display"), searchPane);
    display->setToolTip(QStringLiteral("Show the topic of the highlighted keyword"));
    searchColumn->addWidget(prompt);
    searchColumn->addWidget(Edit);
    searchColumn->addWidget(List, 1);
    searchColumn->addWidget(Note);
    searchColumn->addWidget(display);

    View = new THelpBrowser(splitter);
    View->setAccessibleName(QStringLiteral("Help topic"));
    View->setOpenLinks(true);
    View->setOpenExternalLinks(false);
    View->setSearchPaths({Folder});
    View->OnExternalLink = [this](const QUrl& url) { OpenExternal(url); };
    splitter->addWidget(searchPane);
    splitter->addWidget(View);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 620});
    column->addWidget(splitter, 1);
    setCentralWidget(central);
    statusBar();
    resize(880, 640);

    connect(ContentsBtn, &QPushButton::clicked, this, &THelpViewer::ShowContents);
    connect(BackBtn, &QPushButton::clicked, View, &QTextBrowser::backward);
    connect(ForwardBtn, &QPushButton::clicked, View, &QTextBrowser::forward);
    connect(View, &QTextBrowser::backwardAvailable, BackBtn, &QPushButton::setEnabled);
    connect(View, &QTextBrowser::forwardAvailable, ForwardBtn, &QPushButton::setEnabled);
    connect(View, &QTextBrowser::sourceChanged, this, &THelpViewer::PageShown);
    connect(Edit, &QLineEdit::textChanged, this, &THelpViewer::FilterKeywords);
    connect(Edit, &QLineEdit::returnPressed, this, &THelpViewer::OpenCurrentKeyword);
    connect(List, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        List->setCurrentItem(item);
        OpenCurrentKeyword();
    });
    connect(display, &QPushButton::clicked, this, &THelpViewer::OpenCurrentKeyword);
    auto* back = new QShortcut(QKeySequence::Back, this);
    connect(back, &QShortcut::activated, View, &QTextBrowser::backward);
    auto* forward = new QShortcut(QKeySequence::Forward, this);
    connect(forward, &QShortcut::activated, View, &QTextBrowser::forward);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    // Up and Down in the search field move through the list, as in an index.
    Edit->installEventFilter(this);

    LoadIndex();
    FilterKeywords(QString());
    if (!IndexTrouble.isEmpty())
        SetStatus(IndexTrouble);
}

QTextBrowser* THelpViewer::Browser() const {
    return View;
}

QString THelpViewer::StatusText() const {
    return statusBar()->currentMessage();
}

void THelpViewer::ShowContents() {
    OpenTarget(QLatin1String(ContentsPage));
    Present();
}

void THelpViewer::ShowKeywordSearch(const QString& key) {
    if (View->source().isEmpty())
        OpenTarget(QLatin1String(ContentsPage));
    Present();
    if (Edit->text() == key)
        FilterKeywords(key); // the list may have been scrolled or highlighted since
    else
        Edit->setText(key);
    Edit->setFocus(Qt::OtherFocusReason);
    Edit->end(false);
}

void THelpViewer::ShowHelpOnHelp() {
    OpenTarget(QLatin1String(HelpOnHelpPage));
    Present();
}

void THelpViewer::ShowTopic(int contextNumber) {
    const QString target = HelpIndex.TopicTarget(contextNumber);
    if (!target.isEmpty()) {
        OpenTarget(target);
        Present();
        return;
    }
    OpenTarget(QLatin1String(ContentsPage));
    QString text = QStringLiteral("There is no help topic with the context number %1, so the "
                                  "contents are shown.")
                       .arg(contextNumber);
    if (!IndexTrouble.isEmpty())
        text += QLatin1Char(' ') + IndexTrouble;
    if (!View->Trouble.isEmpty())
        text += QLatin1Char(' ') + View->Trouble;
    SetStatus(text);
    Present();
}

bool THelpViewer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            QCoreApplication::sendEvent(List, event);
            return true;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void THelpViewer::LoadIndex() {
    const QString path = QDir::toNativeSeparators(QDir(Folder).filePath(THelpIndex::FileName));
    if (!QFileInfo(Folder).isDir()) {
        IndexTrouble = QStringLiteral("The help folder %1 does not exist.")
                           .arg(QDir::toNativeSeparators(Folder));
        return;
    }
    if (!QFileInfo::exists(path)) {
        IndexTrouble = QStringLiteral("The keyword index %1 is missing.").arg(path);
        return;
    }
    try {
        HelpIndex = THelpIndex::Parse(BoundedFile::Read(path, BoundedFile::HelpIndexLimit));
    } catch (const Failure& failure) {
        IndexTrouble =
            QStringLiteral("The keyword index %1 cannot be read: %2.")
                .arg(path, failure.reason().isEmpty() ? failure.text() : failure.reason());
        return;
    }
    if (HelpIndex.Keywords.isEmpty())
        IndexTrouble = QStringLiteral("The keyword index %1 holds no keywords.").arg(path);
}

void THelpViewer::OpenTarget(const QString& target) {
    const qsizetype hash = target.indexOf(QLatin1Char('#'));
    QUrl url = QUrl::fromLocalFile(QDir(Folder).filePath(hash < 0 ? target : target.left(hash)));
    if (hash >= 0)
        url.setFragment(target.mid(hash + 1));
    View->setSource(url);
    PageShown();
}

void THelpViewer::FilterKeywords(const QString& text) {
    const QString typed = text.simplified();
    List->clear();
    int best = -1;
    for (const THelpIndex::TKeyword& keyword : HelpIndex.Keywords) {
        if (!typed.isEmpty() && !MatchesAtWordStart(keyword.Text, typed))
            continue;
        auto* item = new QListWidgetItem(keyword.Text, List);
        item->setData(Qt::UserRole, keyword.Target);
        if (best < 0 && keyword.Text.startsWith(typed, Qt::CaseInsensitive))
            best = List->count() - 1;
    }
    if (List->count() > 0)
        List->setCurrentRow(best >= 0 ? best : 0);

    QString note = IndexTrouble;
    if (note.isEmpty() && List->count() == 0)
        note = QStringLiteral("No keyword contains a word beginning with \"%1\". Try fewer "
                              "letters or another word.")
                   .arg(typed);
    Note->setText(note);
    Note->setVisible(!note.isEmpty());
}

void THelpViewer::OpenCurrentKeyword() {
    const QListWidgetItem* item = List->currentItem();
    if (item == nullptr) {
        SetStatus(IndexTrouble.isEmpty()
                      ? QStringLiteral("No keyword matches \"%1\".").arg(Edit->text().simplified())
                      : IndexTrouble);
        return;
    }
    OpenTarget(item->data(Qt::UserRole).toString());
}

void THelpViewer::PageShown() {
    if (!View->Trouble.isEmpty()) {
        SetStatus(View->Trouble);
        setWindowTitle(WindowTitle);
        return;
    }
    const QString title = View->documentTitle();
    SetStatus(title);
    setWindowTitle(title.isEmpty() ? WindowTitle : WindowTitle + QStringLiteral(" - ") + title);
}

void THelpViewer::OpenExternal(const QUrl& url) {
    const QString shown = url.toDisplayString();
    if (QDesktopServices::openUrl(url))
        SetStatus(QStringLiteral("%1 was handed to your web browser or mail program.").arg(shown));
    else
        SetStatus(QStringLiteral("No program on this computer opens %1.").arg(shown));
}

void THelpViewer::Present() {
    if (!Placed) {
        PlaceOnScreens();
        AwaitingFrame = true;
    }
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

// The first time it opens: its usual size centred over the window the user works in,
// made to fit wholly on the screen that is on. Until the window system has framed it,
// the working window's frame stands in for its own; once its own is known it is
// fitted again. Later it stays where the user put it.
void THelpViewer::PlaceOnScreens() {
    Placed = true;
    const QWidget* active = QApplication::activeWindow();
    QRect wanted(QPoint(0, 0), size());
    if (active && active != this)
        wanted.moveCenter(active->frameGeometry().center());
    else if (!Screens.isEmpty())
        wanted.moveCenter(Screens.first().center());
    FitOnScreens(wanted,
                 active && active != this ? WindowOperations::FrameMargins(active) : QMargins());
}

void THelpViewer::FitOnScreens(const QRect& wanted, const QMargins& frame) {
    if (const std::optional<QRect> place = WindowOperations::PlaceOnScreens(
            wanted.left(), wanted.top(), wanted.left() + wanted.width(),
            wanted.top() + wanted.height(), Screens, frame))
        setGeometry(*place);
}

bool THelpViewer::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    if (AwaitingFrame && (event->type() == QEvent::Show || event->type() == QEvent::Move ||
                          event->type() == QEvent::WindowActivate)) {
        const QMargins frame = WindowOperations::FrameMargins(this);
        if (!frame.isNull()) {
            AwaitingFrame = false;
            FitOnScreens(geometry(), frame);
        }
    }
    return handled;
}

void THelpViewer::SetStatus(const QString& text) {
    statusBar()->showMessage(text);
}
