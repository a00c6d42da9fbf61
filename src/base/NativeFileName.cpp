#include "NativeFileName.h"

#include <QDir>

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace NativeFileName {

namespace {

constexpr char16_t FirstKept = 0xDC80; // the byte 0x80; 0xFF is U+DCFF
constexpr char16_t LastKept = 0xDCFF;

// Where a lone surrogate at i stands for a kept byte; pairs are real characters.
bool IsKeptByte(QStringView name, qsizetype i) {
    const char16_t c = name[i].unicode();
    return c >= FirstKept && c <= LastKept && (i == 0 || !name[i - 1].isHighSurrogate());
}

} // namespace

int Utf8Sequence(const unsigned char* p, qsizetype left, char32_t& code) {
    if (left <= 0)
        return 0;
    const unsigned lead = p[0];
    int length = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (left < length)
        return 0;
    for (int k = 1; k < length; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (p[k] & 0x3F);
    }
    if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
        (length == 4 && (code < 0x10000 || code > 0x10FFFF)))
        return 0;
    return length;
}

QString Decode(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    QString out;
    qsizetype run = 0; // start of the valid UTF-8 not yet decoded
    for (qsizetype i = 0; i < n;) {
        char32_t code = 0;
        const int length = Utf8Sequence(p + i, n - i, code);
        if (length > 0) {
            i += length;
            continue;
        }
        out += QString::fromUtf8(bytes.constData() + run, i - run);
        out += QChar(char16_t(FirstKept + (p[i] - 0x80)));
        run = ++i;
    }
    if (run == 0)
        return QString::fromUtf8(bytes); // all of it UTF-8: the string Qt makes
    out += QString::fromUtf8(bytes.constData() + run, n - run);
    return out;
}

QByteArray Encode(QStringView name) {
    QByteArray out;
    out.reserve(name.size());
    qsizetype run = 0; // start of the text not yet encoded
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!IsKeptByte(name, i))
            continue;
        out += name.mid(run, i - run).toUtf8();
        out += char(0x80 + (name[i].unicode() - FirstKept));
        run = i + 1;
    }
    out += name.mid(run).toUtf8();
    return out;
}

QString Display(const QString& name) {
    QString out = name; // shared, and copied only where a kept byte is replaced
    for (qsizetype i = 0; i < name.size(); ++i)
        if (IsKeptByte(name, i))
            out[i] = QChar::ReplacementCharacter;
    return out;
}

bool Exists(const QString& name) {
    if (name.isEmpty())
        return false;
    struct stat status {};
    return ::stat(Encode(name).constData(), &status) == 0;
}

QString Absolute(const QString& name) {
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')))
        return name.isEmpty() ? name : QDir::cleanPath(name);
    // The current folder's own bytes: QDir::currentPath() loses those that are not
    // UTF-8.
    QByteArray folder(PATH_MAX, '\0');
    while (::getcwd(folder.data(), size_t(folder.size())) == nullptr) {
        if (errno != ERANGE)
            return QDir::cleanPath(QDir::currentPath() + QLatin1Char('/') + name);
        folder.resize(folder.size() * 2);
    }
    folder.truncate(qsizetype(qstrlen(folder.constData())));
    return QDir::cleanPath(Decode(folder) + QLatin1Char('/') + name);
}

} // namespace NativeFileName
