#include "AtomicFile.h"

#include "Failure.h"
#include "NativeFileName.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

AtomicFileTesting::Hook TestHook = nullptr;
bool NamedTemporaryOnly = false;

void Reached(const char* point) {
    if (TestHook)
        TestHook(point);
}

// ".<name>" + TemporaryMark + six letters or digits.
constexpr char TemporaryMark[] = ".tabwright-";
constexpr qsizetype MarkLength = sizeof(TemporaryMark) - 1;
constexpr qsizetype RandomLength = 6;
constexpr int NameMax = 255; // NAME_MAX of every file system Linux writes to
// Where files cannot be locked: the age of an abandoned temporary file.
constexpr time_t AbandonedAfterSeconds = 3600;

QString SystemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// What a refused change of the folder means to the person saving.
QString FolderReason(int error) {
    switch (error) {
    case EROFS:
    case EACCES:
    case EPERM:
        return QStringLiteral("the folder is read-only");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("the disk is full");
    default:
        return SystemText(error);
    }
}

QString WriteReason(int error) {
    if (error == ENOSPC || error == EDQUOT)
        return QStringLiteral("the disk is full");
    return SystemText(error);
}

AtomicWriteResult CannotCreate(int error) {
    return {AtomicWriteResult::CannotCreate, FolderReason(error), error};
}

AtomicWriteResult WriteFailed(int error) {
    return {AtomicWriteResult::WriteFailed, WriteReason(error), error};
}

struct Descriptor {
    int fd = -1;
    Descriptor() = default;
    explicit Descriptor(int f) : fd(f) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }
    void reset(int f = -1) {
        if (fd >= 0)
            ::close(fd);
        fd = f;
    }
};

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

bool IsRandomCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool IsTemporary(const char* name, qsizetype length) {
    // At least one byte of the target's name between the dot and the mark.
    if (length < 2 + MarkLength + RandomLength || name[0] != '.')
        return false;
    const char* mark = name + length - RandomLength - MarkLength;
    if (std::memcmp(mark, TemporaryMark, MarkLength) != 0)
        return false;
    for (const char* c = mark + MarkLength; c < name + length; ++c)
        if (!IsRandomCharacter(*c))
            return false;
    return true;
}

QByteArray TemporaryName(const QByteArray& target) {
    static const char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = '.' + target.left(NameMax - 1 - MarkLength - RandomLength) + TemporaryMark;
    for (int i = 0; i < RandomLength; ++i)
        name += Alphabet[QRandomGenerator::system()->bounded(int(sizeof(Alphabet) - 1))];
    return name;
}

// Removes one file of the temporary pattern when no save holds it locked: its save
// ended without finishing.
void RemoveIfAbandoned(int folder, const char* name) {
    // Read and write, for file systems (NFS) whose locks need a writable descriptor.
    Descriptor file(
        ::openat(folder, name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.fd < 0 && errno == EACCES)
        file.reset(
            ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.fd < 0)
        return;
    struct stat opened {};
    if (::fstat(file.fd, &opened) != 0 || !S_ISREG(opened.st_mode))
        return;
    if (::flock(file.fd, LOCK_EX | LOCK_NB) != 0) {
        // Held by a running save: it stays. Where the file system cannot lock, a file
        // nobody wrote to for an hour is taken for abandoned (a running save writes on).
        if (errno == EWOULDBLOCK || ::time(nullptr) - opened.st_mtime < AbandonedAfterSeconds)
            return;
    }
    struct stat named {};
    if (::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
        ::unlinkat(folder, name, 0);
}

void RemoveAbandonedTemporaries(int folder) {
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return;
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return;
    }
    QList<QByteArray> names;
    while (const dirent* entry = ::readdir(dir)) {
        const qsizetype length = qsizetype(std::strlen(entry->d_name));
        if (IsTemporary(entry->d_name, length))
            names.append(QByteArray(entry->d_name, length));
    }
    ::closedir(dir);
    for (const QByteArray& name : names)
        RemoveIfAbandoned(folder, name.constData());
}

// A new, empty, locked file of the temporary pattern; -1 with errno on failure.
int CreateNamedTemporary(int folder, const QByteArray& target, QByteArray& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = TemporaryName(target);
        const int fd = ::openat(folder, name.constData(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error == EWOULDBLOCK || error == EINTR) {
                // Another save, cleaning up, took it in the instant before the lock.
                ::close(fd);
                ::unlinkat(folder, name.constData(), 0);
                continue;
            }
            // A file system without locks: nobody can take it either.
        }
        struct stat status {};
        if (::fstat(fd, &status) == 0 && status.st_nlink == 0) {
            ::close(fd); // removed by such a save before the lock
            continue;
        }
        return fd;
    }
    errno = EEXIST;
    return -1;
}

// Names the unnamed file fd in folder; -1 with errno on failure (EEXIST: the name is
// taken).
int LinkUnnamed(int fd, int folder, const QByteArray& name) {
    if (::linkat(fd, "", folder, name.constData(), AT_EMPTY_PATH) == 0)
        return 0;
    // Without CAP_DAC_READ_SEARCH AT_EMPTY_PATH is refused with ENOENT; /proc serves
    // every user.
    if (errno != ENOENT && errno != EPERM)
        return -1;
    const QByteArray proc = "/proc/self/fd/" + QByteArray::number(fd);
    return ::linkat(AT_FDCWD, proc.constData(), folder, name.constData(), AT_SYMLINK_FOLLOW);
}

enum class Outcome { Done, Failed, TryNamed };

struct Attempt {
    Outcome outcome = Outcome::Done;
    AtomicWriteResult result;
};

Attempt Fail(const AtomicWriteResult& result) {
    return {Outcome::Failed, result};
}

// Writes, flushes and gives the mode; the same for both ways.
bool FillFile(int fd, const QByteArray& bytes, mode_t mode, int& error) {
    const qsizetype half = bytes.size() / 2;
    if (!WriteAll(fd, bytes.constData(), half)) {
        error = errno;
        return false;
    }
    Reached("half-written");
    if (!WriteAll(fd, bytes.constData() + half, bytes.size() - half)) {
        error = errno;
        return false;
    }
    // New files are private while written; give the old file's (or the usual) mode.
    (void)::fchmod(fd, mode);
    if (::fsync(fd) != 0) {
        error = errno;
        return false;
    }
    Reached("synced");
    return true;
}

// Writes the file without a name and names it only once it is complete.
Attempt WriteUnnamed(int folder, const QByteArray& target, bool exists, const QByteArray& bytes,
                     mode_t mode) {
    Descriptor file(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (file.fd < 0) {
        const int error = errno;
        if (error == EOPNOTSUPP || error == EISDIR || error == EINVAL)
            return {Outcome::TryNamed, {}};
        return Fail(CannotCreate(error));
    }
    // The lock keeps cleaning saves off the temporary name given below.
    (void)::flock(file.fd, LOCK_EX | LOCK_NB);
    Reached("created");
    int error = 0;
    if (!FillFile(file.fd, bytes, mode, error))
        return Fail(WriteFailed(error));

    if (!exists) {
        if (LinkUnnamed(file.fd, folder, target) == 0) {
            Reached("replaced");
            return {};
        }
        error = errno;
        if (error == ENOENT)
            return {Outcome::TryNamed, {}};
        if (error != EEXIST) // EEXIST: made meanwhile; replaced below
            return Fail(CannotCreate(error));
    }
    QByteArray temporary;
    for (int attempt = 0;; ++attempt) {
        temporary = TemporaryName(target);
        if (LinkUnnamed(file.fd, folder, temporary) == 0)
            break;
        error = errno;
        if (error == EEXIST && attempt < 100)
            continue;
        if (error == ENOENT)
            return {Outcome::TryNamed, {}};
        return Fail(CannotCreate(error));
    }
    Reached("linked");
    if (::renameat(folder, temporary.constData(), folder, target.constData()) != 0) {
        error = errno;
        ::unlinkat(folder, temporary.constData(), 0);
        return Fail(CannotCreate(error));
    }
    Reached("replaced");
    return {};
}

// Writes the file under a locked temporary name and renames it over the target.
AtomicWriteResult WriteNamed(int folder, const QByteArray& target, const QByteArray& bytes,
                             mode_t mode) {
    QByteArray temporary;
    // The descriptor, and with it the lock, is kept until the rename is done.
    Descriptor file(CreateNamedTemporary(folder, target, temporary));
    if (file.fd < 0)
        return CannotCreate(errno);
    Reached("created");
    int error = 0;
    if (!FillFile(file.fd, bytes, mode, error)) {
        ::unlinkat(folder, temporary.constData(), 0);
        return WriteFailed(error);
    }
    if (::renameat(folder, temporary.constData(), folder, target.constData()) != 0) {
        error = errno;
        ::unlinkat(folder, temporary.constData(), 0);
        return CannotCreate(error);
    }
    Reached("replaced");
    return {};
}

} // namespace

AtomicWriteResult WriteFileAtomically(const QString& path, const QByteArray& bytes) {
    return WriteNativeFileAtomically(NativeFileName::Encode(path), bytes);
}

AtomicWriteResult WriteNativeFileAtomically(const QByteArray& nativePath, const QByteArray& bytes) {
    if (nativePath.isEmpty() || nativePath.contains('\0'))
        return {AtomicWriteResult::CannotCreate, SystemText(ENOENT), ENOENT};

    // Write through a symbolic link to the file it names, not over the link.
    QByteArray path = nativePath;
    struct stat link {};
    if (::lstat(path.constData(), &link) == 0 && S_ISLNK(link.st_mode)) {
        if (char* real = ::realpath(path.constData(), nullptr)) {
            path = real;
            std::free(real);
        }
    }
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folderName = slash < 0    ? QByteArray(".")
                                  : slash == 0 ? QByteArray("/")
                                               : path.left(slash);
    const QByteArray target = path.mid(slash + 1);
    if (target.isEmpty() || target == "." || target == "..")
        return {AtomicWriteResult::CannotCreate, SystemText(EISDIR), EISDIR};

    // A folder that may be written but not read still takes files; it is not flushed.
    Descriptor folder(::open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.fd < 0 && errno == EACCES)
        folder.reset(::open(folderName.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.fd < 0) {
        const int error = errno;
        if (error == ENOENT)
            return {AtomicWriteResult::CannotCreate, QStringLiteral("the folder does not exist"),
                    error};
        return CannotCreate(error);
    }

    mode_t mode = 0666;
    struct stat old {};
    const bool exists = ::fstatat(folder.fd, target.constData(), &old, 0) == 0;
    if (exists) {
        if (S_ISDIR(old.st_mode))
            return {AtomicWriteResult::CannotCreate, SystemText(EISDIR), EISDIR};
        // A file nobody may write is refused, also for a user whom the system would let
        // replace it; that is what read-only means to the person who set it.
        const QString readOnlyFile = QStringLiteral("the file is read-only");
        if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return {AtomicWriteResult::CannotCreate, readOnlyFile, EACCES};
        if (::faccessat(folder.fd, target.constData(), W_OK, 0) != 0) {
            const int error = errno;
            if (error == EROFS)
                return CannotCreate(error);
            return {AtomicWriteResult::CannotCreate, readOnlyFile, error};
        }
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }

    RemoveAbandonedTemporaries(folder.fd);

    AtomicWriteResult result;
    bool named = NamedTemporaryOnly;
    if (!named) {
        const Attempt attempt = WriteUnnamed(folder.fd, target, exists, bytes, mode);
        named = attempt.outcome == Outcome::TryNamed;
        result = attempt.result;
    }
    if (named)
        result = WriteNamed(folder.fd, target, bytes, mode);
    if (result.ok())
        (void)::fsync(folder.fd); // fails harmlessly on a folder opened only by path
    return result;
}

namespace {

// Appends the name as it reads, escaping what is not UTF-8 and control characters
// (and, when asked, backslashes); false when anything needed an escape.
bool AppendReadable(const QByteArray& name, bool doubleBackslashes, QString& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(name.constData());
    const qsizetype n = name.size();
    bool plain = true;
    for (qsizetype i = 0; i < n;) {
        const unsigned lead = p[i];
        char32_t code = 0;
        const int length = NativeFileName::Utf8Sequence(p + i, n - i, code);
        bool ok = length > 0;
        if (ok && (code < 0x20 || code == 0x7F))
            ok = false;
        if (!ok) {
            out += QString::asprintf("\\x%02X", lead);
            plain = false;
            ++i;
        } else {
            if (code == '\\' && doubleBackslashes)
                out += QLatin1Char('\\');
            out += QString::fromUcs4(&code, 1);
            i += length;
        }
    }
    return plain;
}

} // namespace

void WriteNativeFileOrThrow(const QByteArray& nativePath, const QByteArray& bytes) {
    const AtomicWriteResult result = WriteNativeFileAtomically(nativePath, bytes);
    switch (result.stage) {
    case AtomicWriteResult::Written:
        return;
    case AtomicWriteResult::CannotCreate:
        throw Failure(QStringLiteral("Cannot create file %1").arg(ReadableFileName(nativePath)),
                      result.reason);
    case AtomicWriteResult::WriteFailed:
        throw Failure(QStringLiteral("Stream write error"), result.reason);
    }
}

QString ReadableFileName(const QByteArray& name) {
    QString out;
    if (AppendReadable(name, false, out))
        return out;
    // Backslashes are doubled only where escapes make them ambiguous.
    out.clear();
    AppendReadable(name, true, out);
    return out;
}

namespace AtomicFileTesting {

void SetHook(Hook hook) {
    TestHook = hook;
}

void SetNamedTemporaryOnly(bool on) {
    NamedTemporaryOnly = on;
}

bool IsTemporaryName(const QByteArray& name) {
    return IsTemporary(name.constData(), name.size());
}

} // namespace AtomicFileTesting
