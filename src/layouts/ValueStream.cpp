/*
 * Reads and writes tagged values in a byte buffer. In TValueReader, Pos only moves forward and
 * Need guards each fetch, so a value cut short ends in a Failure, not in a read past the end.
 * Tagged reads take the tag with ReadByte first, then the payload. TValueWriter appends the same
 * shapes, so values must be read back in the order they were written.
 */
#include "ValueStream.h"

#include "base/Failure.h"

namespace {

[[noreturn]] void ReadError() {
    throw Failure(QStringLiteral("Stream read error"));
}
[[noreturn]] void TagError() {
    throw Failure(QStringLiteral("Invalid property value"));
}

} // namespace

TValueReader::TValueReader(QByteArray bytes) : Data(std::move(bytes)) {}

// Compares with what remains, not Pos + count with the size, so a huge count cannot overflow the
// sum. A negative count is refused too, since mid would take it as everything up to the end.
void TValueReader::Need(qsizetype count) const {
    if (count < 0 || count > Remaining())
        ReadError();
}

std::uint8_t TValueReader::ReadByte() {
    Need(1);
    return static_cast<std::uint8_t>(Data.at(Pos++));
}

std::uint8_t TValueReader::PeekByte() const {
    Need(1);
    return static_cast<std::uint8_t>(Data.at(Pos));
}

QByteArray TValueReader::ReadBytes(qsizetype count) {
    Need(count);
    QByteArray bytes = Data.mid(Pos, count);
    Pos += count;
    return bytes;
}

std::uint32_t TValueReader::ReadUInt32() {
    Need(4);
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= std::uint32_t(static_cast<std::uint8_t>(Data.at(Pos + i))) << (8 * i);
    Pos += 4;
    return value;
}

void TValueReader::ReadListBegin() {
    if (ReadByte() != ValueTag::List)
        TagError();
}

void TValueReader::ReadListEnd() {
    if (ReadByte() != ValueTag::EndOfList)
        TagError();
}

// The casts through int8_t and int16_t bring the sign back: bytes 02 FE give -2. The tag stays
// consumed when TagError throws; PeekByte looks without moving.
std::int32_t TValueReader::ReadInteger() {
    switch (ReadByte()) {
    case ValueTag::Int8:
        return static_cast<std::int8_t>(ReadByte());
    case ValueTag::Int16: {
        // Read in a statement of its own: the operands of | have no fixed order of evaluation, so
        // two ReadByte calls in one expression could swap the bytes.
        const std::uint8_t low = ReadByte();
        return static_cast<std::int16_t>(std::uint16_t(low | (ReadByte() << 8)));
    }
    case ValueTag::Int32:
        return static_cast<std::int32_t>(ReadUInt32());
    default:
        TagError();
    }
}

QByteArray TValueReader::ReadShortString() {
    return ReadBytes(ReadByte());
}

QByteArray TValueReader::ReadString() {
    switch (ReadByte()) {
    case ValueTag::String:
        return ReadShortString();
    case ValueTag::LongString: {
        const std::uint32_t length = ReadUInt32();
        Need(qsizetype(length));
        return ReadBytes(qsizetype(length));
    }
    default:
        TagError();
    }
}

QByteArray TValueReader::ReadBinary() {
    return ReadBinaryInPlace().toByteArray();
}

QByteArrayView TValueReader::ReadBinaryInPlace() {
    if (ReadByte() != ValueTag::Binary)
        TagError();
    const qsizetype length = qsizetype(ReadUInt32());
    Need(length);
    // Points into Data, so the view lasts only as long as this reader's buffer does.
    const QByteArrayView value(Data.constData() + Pos, length);
    Pos += length;
    return value;
}

void TValueWriter::WriteByte(std::uint8_t value) {
    Data.append(char(value));
}

void TValueWriter::WriteBytes(QByteArrayView bytes) {
    Data.append(bytes);
}

void TValueWriter::WriteUInt32(std::uint32_t value) {
    const char bytes[4] = {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
    Data.append(bytes, 4);
}

void TValueWriter::WriteListBegin() {
    WriteByte(ValueTag::List);
}

void TValueWriter::WriteListEnd() {
    WriteByte(ValueTag::EndOfList);
}

// Tries the narrowest form first: 5 becomes 02 05, 300 becomes 03 2C 01, and 40000, past the
// signed 16-bit range, becomes 04 40 9C 00 00.
void TValueWriter::WriteInteger(std::int32_t value) {
    if (value >= -128 && value <= 127) {
        WriteByte(ValueTag::Int8);
        WriteByte(std::uint8_t(value));
    } else if (value >= -32768 && value <= 32767) {
        WriteByte(ValueTag::Int16);
        WriteByte(std::uint8_t(value));
        WriteByte(std::uint8_t(value >> 8));
    } else {
        WriteByte(ValueTag::Int32);
        WriteUInt32(std::uint32_t(value));
    }
}

void TValueWriter::WriteShortString(const QByteArray& text) {
    Q_ASSERT(text.size() <= 255);
    WriteByte(std::uint8_t(text.size()));
    WriteBytes(text.left(255));
}

void TValueWriter::WriteString(const QByteArray& text) {
    if (text.size() < 256) {
        WriteByte(ValueTag::String);
        WriteShortString(text);
    } else {
        WriteByte(ValueTag::LongString);
        WriteUInt32(std::uint32_t(text.size()));
        WriteBytes(text);
    }
}

void TValueWriter::WriteBinary(QByteArrayView data) {
    WriteByte(ValueTag::Binary);
    WriteUInt32(std::uint32_t(data.size()));
    WriteBytes(data);
}
