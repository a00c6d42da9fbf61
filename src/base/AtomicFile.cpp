#include "AtomicFile.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

AtomicWriteResult Fail(AtomicWriteResult::Stage stage, int error) {
    return {stage, SystemReason(error)};
}

bool WriteAll(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

void SyncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

AtomicWriteResult WriteFileAtomically(const QString& path, const QByteArray& bytes) {
    // Write through a symbolic link to the file it names, not over the link.
    QFileInfo info(path);
    const QString target = info.isSymLink() && info.exists() ? info.canonicalFilePath() : path;
    const QByteArray targetName = QFile::encodeName(target);
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());

    mode_t mode = 0666;
    struct stat old {};
    const bool exists = ::stat(targetName.constData(), &old) == 0;
    if (exists) {
        // A file nobody may write is refused, also for a user whom the system would let
        // replace it; that is what read-only means to the person who set it.
        if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
            ::access(targetName.constData(), W_OK) != 0)
            return {AtomicWriteResult::CannotCreate, SystemReason(EACCES)};
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }

    QByteArray temp = folder + "/." + QFile::encodeName(QFileInfo(target).fileName()) + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return Fail(AtomicWriteResult::CannotCreate, errno);

    auto discard = [&](int error) {
        ::close(fd);
        ::unlink(temp.constData());
        return Fail(AtomicWriteResult::WriteFailed, error);
    };
    if (!WriteAll(fd, bytes.constData(), bytes.size()))
        return discard(errno);
    // mkostemp makes the file private; give it the old file's (or the usual) mode.
    (void)::fchmod(fd, mode);
    if (::fsync(fd) != 0)
        return discard(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        return Fail(AtomicWriteResult::WriteFailed, error);
    }
    if (::rename(temp.constData(), targetName.constData()) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        return Fail(AtomicWriteResult::CannotCreate, error);
    }
    SyncFolder(folder);
    return {};
}
