#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// File names as the system holds them: bytes, which need not be UTF-8. Qt turns the
// bytes of a name that are not UTF-8 into U+FFFD for good, so a Latin-1 "café.FDX"
// cannot be opened again from its QString. Names decoded here keep every such byte
// as a lone low surrogate (U+DC80 to U+DCFF, which no valid text holds), and
// encoding gives the bytes back exactly; UTF-8 names are the strings Qt makes.
namespace NativeFileName {

// The valid UTF-8 sequence that starts at p, of at most left bytes: its length (1 to
// 4) and code point, or 0 when the byte at p starts none.
int Utf8Sequence(const unsigned char* p, qsizetype left, char32_t& code);

QString Decode(const QByteArray& bytes);
QByteArray Encode(QStringView name);

// The name for the user to read: each byte kept from a name that is not UTF-8 shows
// as U+FFFD.
QString Display(const QString& name);

// Whether the name is a file or folder the system finds (links followed).
bool Exists(const QString& name);
// The name made absolute against the current folder (as the system gives it) and
// cleaned of "." and ".." and doubled separators.
QString Absolute(const QString& name);

} // namespace NativeFileName
