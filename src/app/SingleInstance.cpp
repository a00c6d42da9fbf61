#include "app/SingleInstance.h"

#include "base/NativeFileName.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray RaiseRequest = QByteArrayLiteral("raise\n");
// "open " and the page's path, percent-encoded so that it is one line.
const QByteArray OpenRequest = QByteArrayLiteral("open ");
const QByteArray RaiseAnswer = QByteArrayLiteral("ok\n");
// Requests are one line, at most a path of the system's longest (4096 bytes), each
// byte encoded: anything longer is not from a copy of this program.
constexpr qint64 MaxRequestBytes = 16 * 1024;
// A connection that sends nothing is dropped rather than kept for the program's life.
constexpr int IdleConnectionMs = 5000;

// How long a later copy keeps trying to reach the first one: the lock may be taken a
// moment before the first copy listens, or the first copy may be busy.
constexpr int ReachPrimaryMs = 2000;
constexpr int ConnectAttemptMs = 250;
constexpr int RetryPauseMs = 50;

// The files' base name: the key kept readable where it can be, plus a hash of the
// whole key so that names differing only in characters replaced here, or in length
// beyond the cut, stay apart. The cut keeps the socket path within the 108 bytes
// that a Unix socket address holds in a usual runtime folder.
QString FileStem(const QString& key) {
    QString readable;
    for (const QChar c : key.left(40)) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                           (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'_';
        readable += plain ? c : QChar(u'_');
    }
    const QByteArray hash =
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(12);
    return readable + QLatin1Char('-') + QString::fromLatin1(hash);
}

} // namespace

TSingleInstance::TSingleInstance(QObject* parent)
    : TSingleInstance(ProgramFileKey(), DefaultRuntimeFolder(), parent) {}

TSingleInstance::TSingleInstance(QString key, QString folder, QObject* parent)
    : QObject(parent), Key(std::move(key)), Folder(std::move(folder)) {}

TSingleInstance::~TSingleInstance() = default;

QString TSingleInstance::ProgramFileKey() {
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

QString TSingleInstance::DefaultRuntimeFolder() {
    // Asked only when the session names one: without it QStandardPaths warns on
    // standard error, and a second copy is to end without a word.
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (!folder.isEmpty())
            return folder;
    }
    return QDir::tempPath() + QStringLiteral("/tabwright-") + QString::number(::getuid());
}

QString TSingleInstance::LockFilePath() const {
    return Folder + QLatin1Char('/') + FileStem(Key) + QStringLiteral(".lock");
}

QString TSingleInstance::SocketPath() const {
    return Folder + QLatin1Char('/') + FileStem(Key) + QStringLiteral(".socket");
}

bool TSingleInstance::PrepareFolder() const {
    const QByteArray path = QFile::encodeName(Folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        // A missing parent (a folder given by the caller): make the chain.
        if (!QDir().mkpath(Folder))
            return false;
    }
    // In a shared folder such as /tmp another user could have made it first, to
    // read our requests or to hold our lock: use only a folder of our own.
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid();
}

bool TSingleInstance::TryBecomePrimary(const QString& openFile) {
    const QByteArray request =
        openFile.isEmpty()
            ? RaiseRequest
            : OpenRequest + NativeFileName::Encode(openFile).toPercentEncoding() + '\n';
    if (Primary)
        return true;
    if (!PrepareFolder()) {
        // Without a usable folder the rule cannot be kept; refusing to start would
        // be worse than a second copy.
        qWarning("Tabwright: no private folder for the single-instance lock at %s",
                 qPrintable(Folder));
        Primary = true;
        return true;
    }

    Lock = std::make_unique<QLockFile>(LockFilePath());
    // Stale only when the owning process is gone, never by age: the first copy holds
    // the lock for as long as it runs.
    Lock->setStaleLockTime(0);

    const QDeadlineTimer deadline(ReachPrimaryMs);
    for (;;) {
        if (Lock->tryLock(0)) {
            Listen();
            Primary = true;
            return true;
        }
        if (Lock->error() != QLockFile::LockFailedError) {
            qWarning("Tabwright: cannot create the single-instance lock %s",
                     qPrintable(LockFilePath()));
            Lock.reset();
            Primary = true;
            return true;
        }
        const int left = int(std::max<qint64>(deadline.remainingTime(), 0));
        switch (AskPrimaryToRaise(request, left)) {
        case TAskResult::Answered:
        case TAskResult::Unanswered: // delivered; the first copy acts when it can
            Lock.reset();
            return false;
        case TAskResult::NotReached: // not listening yet, or closing down: try again
            break;
        }
        if (deadline.hasExpired()) {
            Lock.reset();
            return false;
        }
        QThread::msleep(RetryPauseMs);
    }
}

void TSingleInstance::Listen() {
    Server = std::make_unique<QLocalServer>();
    Server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(Server.get(), &QLocalServer::newConnection, this, &TSingleInstance::AcceptConnections);
    // Whatever socket file is there was left by a copy that no longer holds the lock.
    QLocalServer::removeServer(SocketPath());
    if (!Server->listen(SocketPath()))
        qWarning("Tabwright: cannot listen on %s: %s", qPrintable(SocketPath()),
                 qPrintable(Server->errorString()));
}

void TSingleInstance::AcceptConnections() {
    while (QLocalSocket* socket = Server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ServeRequest(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(IdleConnectionMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        if (socket->bytesAvailable() > 0)
            ServeRequest(socket);
    }
}

void TSingleInstance::ServeRequest(QLocalSocket* socket) {
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > MaxRequestBytes) {
            socket->abort();
            socket->deleteLater();
        }
        return;
    }
    const QByteArray line = socket->readLine(MaxRequestBytes + 1);
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    const bool open = line.startsWith(OpenRequest) && line.endsWith('\n');
    const bool raise = open || line == RaiseRequest;
    if (raise)
        socket->write(RaiseAnswer);
    socket->disconnectFromServer(); // after the answer has gone out
    QString path;
    if (open) {
        path = NativeFileName::Decode(
            QByteArray::fromPercentEncoding(line.mid(OpenRequest.size()).chopped(1)));
        if (!QFileInfo(path).isAbsolute())
            path.clear();
    }
    // Told once the socket's own handler has returned: a receiver that runs a dialog
    // would otherwise let the socket be deleted under the handler that called it.
    if (raise)
        QMetaObject::invokeMethod(
            this,
            [this, path] {
                emit RaiseRequested();
                if (!path.isEmpty())
                    emit OpenRequested(path);
            },
            Qt::QueuedConnection);
}

TSingleInstance::TAskResult TSingleInstance::AskPrimaryToRaise(const QByteArray& request,
                                                               int timeoutMs) const {
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(SocketPath());
    if (!socket.waitForConnected(
            int(std::min<qint64>(ConnectAttemptMs, std::max<qint64>(deadline.remainingTime(), 1)))))
        return TAskResult::NotReached;
    socket.write(request);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(std::max<qint64>(deadline.remainingTime(), 1))))
            return deadline.hasExpired() ? TAskResult::Unanswered : TAskResult::NotReached;
    }
    QByteArray answer;
    while (!answer.contains('\n') && answer.size() <= MaxRequestBytes) {
        if (socket.bytesAvailable() == 0 &&
            !socket.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)))) {
            // Closed before answering: a copy shutting down, whose lock is about to
            // be free. Silence until the deadline: a busy copy that has the request.
            return socket.state() == QLocalSocket::ConnectedState || deadline.hasExpired()
                       ? TAskResult::Unanswered
                       : TAskResult::NotReached;
        }
        answer += socket.read(MaxRequestBytes + 1 - answer.size());
    }
    return answer == RaiseAnswer ? TAskResult::Answered : TAskResult::Unanswered;
}
