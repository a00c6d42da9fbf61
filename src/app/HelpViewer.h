#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QMargins>
#include <QRect>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextBrowser;
class QUrl;
class THelpBrowser;

// The index of the help pages: a UTF-8 table in the help folder, one entry a line,
// three tab-separated fields:
//   keyword <TAB> words the user searches for <TAB> page.html#anchor
//   topic   <TAB> context number              <TAB> page.html#anchor
// Blank lines and lines starting with '#' are ignored. A line that breaks these
// rules is skipped and noted in Problems, so one bad line never hides the rest.
class THelpIndex {
public:
    static constexpr const char* FileName = "helpindex.tsv";

    struct TKeyword {
        QString Text;
        QString Target; // page, optionally followed by #anchor, relative to the help folder
    };

    static THelpIndex Parse(const QByteArray& data);

    // The page and anchor of a context number; empty when the index has none.
    QString TopicTarget(int contextNumber) const { return Topics.value(contextNumber); }

    QList<TKeyword> Keywords; // sorted by text, ignoring case; each text once
    QHash<int, QString> Topics;
    QStringList Problems; // "line N: why", one per skipped line
};

// The help window: the pages of the help folder in a browser, Back, Forward and
// Contents buttons, and a keyword search whose list narrows as the user types.
// It is a window of its own beside the main window, not a dialog: the user keeps
// it open while working. Made without a parent, it is no part of the main window's
// family, so the dialogs that are modal to the main window leave it usable.
class THelpViewer : public QMainWindow {
    Q_OBJECT

public:
    static constexpr const char* ContentsPage = "contents.html";
    static constexpr const char* HelpOnHelpPage = "helponhelp.html";

    // Shown on the screens given (their available areas), or on the desktop's.
    explicit THelpViewer(const QString& helpFolder, const QList<QRect>& screens = {},
                         QWidget* parent = nullptr);

    void ShowContents();
    // Opens the search with the key filled in (an empty key is allowed).
    void ShowKeywordSearch(const QString& key);
    void ShowHelpOnHelp();
    // Unknown numbers show the contents and say so in the status line.
    void ShowTopic(int contextNumber);

    const QString& HelpFolder() const { return Folder; }
    const THelpIndex& Index() const { return HelpIndex; }
    QTextBrowser* Browser() const;
    QLineEdit* KeywordEdit() const { return Edit; }
    QListWidget* KeywordList() const { return List; }
    QLabel* SearchNote() const { return Note; }
    QPushButton* ContentsButton() const { return ContentsBtn; }
    QPushButton* BackButton() const { return BackBtn; }
    QPushButton* ForwardButton() const { return ForwardBtn; }
    QString StatusText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void LoadIndex();
    void OpenTarget(const QString& target);
    void FilterKeywords(const QString& text);
    void OpenCurrentKeyword();
    void PageShown();
    void OpenExternal(const QUrl& url);
    void Present();
    void PlaceOnScreens();
    void FitOnScreens(const QRect& wanted, const QMargins& frame);
    void SetStatus(const QString& text);

    QString Folder;
    QList<QRect> Screens;
    bool Placed = false;
    bool AwaitingFrame = false; // placed before the window system framed it
    THelpIndex HelpIndex;
    QString IndexTrouble; // why the keyword list is empty, when it is
    THelpBrowser* View = nullptr;
    QLineEdit* Edit = nullptr;
    QListWidget* List = nullptr;
    QLabel* Note = nullptr;
    QPushButton* ContentsBtn = nullptr;
    QPushButton* BackBtn = nullptr;
    QPushButton* ForwardBtn = nullptr;
};
