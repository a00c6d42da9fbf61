#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

// Only one copy of a program file runs at a time for each user. The first copy holds
// a lock file named after the program file and listens on a local socket beside it;
// a later copy finds the lock held, asks the first copy through the socket to bring
// its window to the front, and ends without a message. Another file name, or another
// user (another runtime folder), is another program for this rule.
//
// A copy that crashed leaves its lock and socket behind: the lock records the owner's
// process id, so a lock whose owner is gone counts as free, and the socket file is
// replaced by whoever takes the lock.
class TSingleInstance : public QObject {
    Q_OBJECT

public:
    // The running program file's name and the user's runtime folder.
    explicit TSingleInstance(QObject* parent = nullptr);
    // key: the program file's name, extension included; folder: where the lock file
    // and the socket live (one folder per user).
    TSingleInstance(QString key, QString folder, QObject* parent = nullptr);
    ~TSingleInstance() override;

    TSingleInstance(const TSingleInstance&) = delete;
    TSingleInstance& operator=(const TSingleInstance&) = delete;

    // The running program file's name with its extension.
    static QString ProgramFileKey();
    // The user's runtime folder, or a private folder under the temporary folder when
    // the session has none.
    static QString DefaultRuntimeFolder();

    // True when this copy is the only one: it then holds the lock for the object's
    // whole life and emits RaiseRequested for every later copy. False when another
    // copy runs: that copy has been asked to come to the front (or could not be
    // reached within about two seconds) and the caller should end at once, silently.
    // openFile: a page the later copy was started with, handed to the first copy,
    // which emits OpenRequested for it after RaiseRequested.
    bool TryBecomePrimary(const QString& openFile = {});
    bool IsPrimary() const { return Primary; }

    QString LockFilePath() const;
    QString SocketPath() const;

signals:
    // Both come from the event loop, after the request's connection was served, so a
    // receiver may run a modal dialog.
    // A later copy asked for this copy's window to be restored and raised.
    void RaiseRequested();
    // A later copy was started with this page (an absolute path) to open.
    void OpenRequested(const QString& path);

private:
    enum class TAskResult { Answered, Unanswered, NotReached };

    bool PrepareFolder() const;
    void Listen();
    void AcceptConnections();
    void ServeRequest(QLocalSocket* socket);
    TAskResult AskPrimaryToRaise(const QByteArray& request, int timeoutMs) const;

    QString Key;
    QString Folder;
    bool Primary = false;
    std::unique_ptr<QLockFile> Lock;
    std::unique_ptr<QLocalServer> Server; // destroyed before the lock is released
};
