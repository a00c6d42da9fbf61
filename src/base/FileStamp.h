#pragma once

#include <QByteArray>

#include <cstdint>

// What shows that a file was changed since the program last read or wrote it: its
// size and its modification time, to the nanosecond where the file system keeps it.
struct TFileStamp {
    bool Exists = false;
    std::int64_t Size = 0;
    std::int64_t ModifiedSeconds = 0;
    std::int64_t ModifiedNanoseconds = 0;

    // The file as the system names it (bytes); a file that cannot be examined does
    // not exist here.
    static TFileStamp Of(const QByteArray& nativePath);

    bool operator==(const TFileStamp&) const = default;
};
