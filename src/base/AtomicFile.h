#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file only with a complete new one: the bytes go to a new file in the
// same folder, are flushed to the disk, and that file is renamed over the old one.
// After any failure the old file is untouched and no temporary file is left.
struct AtomicWriteResult {
    enum Stage {
        Written,
        CannotCreate, // read-only file or folder, missing folder, no permission
        WriteFailed,  // the data did not reach the disk (a full disk, an I/O error)
    };
    Stage stage = Written;
    QString reason; // the system's explanation, for messages

    bool ok() const { return stage == Written; }
};

AtomicWriteResult WriteFileAtomically(const QString& path, const QByteArray& bytes);
