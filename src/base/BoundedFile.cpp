#include "BoundedFile.h"

#include "Failure.h"
#include "NativeFileName.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace BoundedFile {

namespace {

enum class Precision { Usual, OneDecimal, Bytes };

QString SizeText(std::int64_t bytes, Precision precision) {
    if (bytes < 1024 || precision == Precision::Bytes)
        return QStringLiteral("%1 bytes").arg(bytes);
    static const char* const units[] = {"KB", "MB", "GB", "TB"};
    double value = double(bytes);
    int unit = -1;
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    // Two or three digits, four for 1000 to 1023 (which three would show as 1e+03).
    const int digits = value < 10 ? 2 : value < 999.5 ? 3 : 4;
    const QString number = precision == Precision::OneDecimal ? QString::number(value, 'f', 1)
                                                              : QString::number(value, 'g', digits);
    return number + QLatin1Char(' ') + QLatin1String(units[unit]);
}

} // namespace

QString SizeText(std::int64_t bytes) {
    return SizeText(bytes, Precision::Usual);
}

QString BeyondLimitText(std::int64_t size, std::int64_t limit) {
    const auto text = [&](Precision precision) {
        return QStringLiteral("%1; at most %2 are read")
            .arg(SizeText(size, precision), SizeText(limit, precision));
    };
    for (const Precision precision : {Precision::Usual, Precision::OneDecimal})
        if (SizeText(size, precision) != SizeText(limit, precision))
            return text(precision);
    return text(Precision::Bytes);
}

namespace {

[[noreturn]] void Refuse(const QString& path, const QString& reason) {
    throw Failure(QStringLiteral("Cannot open file %1").arg(path), reason);
}

QString SystemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Closes the descriptor however the reading ends.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

QByteArray Read(const QString& path, std::int64_t limit) {
    return ReadNative(NativeFileName::Encode(path), limit, NativeFileName::Display(path));
}

QByteArray ReadNative(const QByteArray& name, std::int64_t limit, const QString& path,
                      Sources sources) {
    // Not blocking on open where only files are read: a FIFO would wait for a writer
    // for ever. A pipe named on purpose is waited for.
    const bool streams = sources == Sources::PipesToo;
    const Descriptor file{
        ::open(name.constData(), O_RDONLY | O_CLOEXEC | (streams ? 0 : O_NONBLOCK))};
    if (file.fd < 0)
        Refuse(path, SystemReason(errno));
    struct stat status {};
    if (::fstat(file.fd, &status) != 0)
        Refuse(path, SystemReason(errno));
    if (S_ISDIR(status.st_mode) || (!streams && !S_ISREG(status.st_mode)))
        Refuse(path, QStringLiteral("not a regular file"));
    if (!S_ISREG(status.st_mode))
        status.st_size = 0; // a stream's size shows only as it is read
    if (status.st_size > limit)
        Refuse(path, QStringLiteral("the file is ") + BeyondLimitText(status.st_size, limit));
    try {
        // One byte beyond the size, so that a file that does not grow is read into
        // its one allocation.
        QByteArray bytes;
        bytes.resize(qsizetype(status.st_size) + 1);
        qsizetype filled = 0;
        for (;;) {
            // One byte more than the limit shows a file that grew while being read.
            if (filled == bytes.size()) {
                if (bytes.size() > limit)
                    Refuse(path, QStringLiteral("the file is larger than %1").arg(SizeText(limit)));
                bytes.resize(std::min<qsizetype>(qsizetype(limit) + 1,
                                                 std::max<qsizetype>(4096, bytes.size() * 2)));
            }
            const ssize_t got =
                ::read(file.fd, bytes.data() + filled, size_t(bytes.size() - filled));
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                throw Failure(QStringLiteral("Stream read error"), SystemReason(errno));
            }
            if (got == 0)
                break;
            filled += got;
        }
        if (filled > limit)
            Refuse(path, QStringLiteral("the file is larger than %1").arg(SizeText(limit)));
        bytes.truncate(filled);
        return bytes;
    } catch (const std::bad_alloc&) {
        throw Failure(QStringLiteral("Stream read error"), QStringLiteral("not enough memory"));
    }
}

} // namespace BoundedFile
