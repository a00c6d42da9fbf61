#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

// The tagged little-endian value stream shared by the layout library and page files.
namespace ValueTag {
enum : std::uint8_t {
    EndOfList = 0x00,
    List = 0x01,
    Int8 = 0x02,
    Int16 = 0x03,
    Int32 = 0x04,
    String = 0x06,
    Binary = 0x0A,
    LongString = 0x0C,
};
}

// Reads values from a byte buffer. A value that needs more bytes than remain throws
// Failure("Stream read error"); an unexpected tag throws Failure("Invalid property
// value"). Lengths are checked against the bytes that remain before anything is
// allocated, so a damaged length cannot make the reader allocate.
class TValueReader {
public:
    explicit TValueReader(QByteArray bytes);

    void ReadListBegin();
    void ReadListEnd();
    std::int32_t ReadInteger();
    QByteArray ReadString();
    QByteArray ReadBinary();
    // The same value left where it lies in Bytes(), not copied: a page file's labels
    // keep their place in the file's bytes instead.
    QByteArrayView ReadBinaryInPlace();
    const QByteArray& Bytes() const { return Data; }

    // Untagged pieces of a component record.
    std::uint8_t ReadByte();
    QByteArray ReadBytes(qsizetype count);
    QByteArray ReadShortString();  // length byte, then that many bytes
    std::uint8_t PeekByte() const; // throws at the end like ReadByte

    qsizetype Position() const { return Pos; }
    qsizetype Remaining() const { return Data.size() - Pos; }
    bool AtEnd() const { return Pos >= Data.size(); }

private:
    void Need(qsizetype count) const;
    std::uint32_t ReadUInt32();

    QByteArray Data;
    qsizetype Pos = 0;
};

// Appends values to a byte buffer, integers in their shortest form and strings as
// tag 0x06 below 256 bytes, else 0x0C.
class TValueWriter {
public:
    void WriteListBegin();
    void WriteListEnd();
    void WriteInteger(std::int32_t value);
    void WriteString(const QByteArray& text);
    void WriteBinary(QByteArrayView data);

    void WriteByte(std::uint8_t value);
    void WriteBytes(QByteArrayView bytes);
    void WriteShortString(const QByteArray& text); // at most 255 bytes

    // Makes room for this many bytes in all, so that a large stream is not copied
    // while it grows.
    void Reserve(qsizetype size) { Data.reserve(size); }
    const QByteArray& Bytes() const { return Data; }

private:
    void WriteUInt32(std::uint32_t value);

    QByteArray Data;
};
