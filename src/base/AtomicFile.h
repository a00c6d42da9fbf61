#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file only with a complete new one: the bytes go to a new file in the
// same folder, are flushed to the disk, and that file is renamed over the old one;
// the folder is flushed after. After any failure the old file is untouched and no
// temporary file is left; the replaced file keeps its permissions (a new file gets
// 0666 less the umask).
//
// A save that is killed leaves nothing the next save does not remove. On Linux the
// new file is written without a name (O_TMPFILE) and only named once it is complete,
// so a kill while writing leaves no file at all. Where the file system cannot do that,
// the new file is written under a hidden name of its own pattern,
// ".<name>.tabwright-XXXXXX", locked (flock) for as long as its save runs; every
// save removes the files of that pattern in its folder that nobody holds locked, which
// are those of saves that ended without finishing (a lock ends with its process, also
// on kill -9). A save in progress, of this or another process, holds its lock and is
// never touched. (A kill in the instant between naming a complete file and renaming
// it leaves the same kind of file, removed the same way.) On a file system that cannot
// lock at all, such a file is removed once nobody has written to it for an hour.
// Files older versions left (".<name>.XXXXXX") are not recognised and stay.
struct AtomicWriteResult {
    enum Stage {
        Written,
        CannotCreate, // read-only file or folder, missing folder, no permission
        WriteFailed,  // the data did not reach the disk (a full disk, an I/O error)
    };
    Stage stage = Written;
    // For messages: "the folder is read-only", "the file is read-only", "the disk is
    // full", "the folder does not exist", or else the system's explanation.
    QString reason;
    int error = 0; // the errno behind it

    bool ok() const { return stage == Written; }
};

// path: a name as NativeFileName decodes it.
AtomicWriteResult WriteFileAtomically(const QString& path, const QByteArray& bytes);

// The same for a file name as the system holds it: bytes, which need not be UTF-8
// (Qt's own file names turn other bytes into U+FFFD for good).
AtomicWriteResult WriteNativeFileAtomically(const QByteArray& nativePath, const QByteArray& bytes);

// The same, failing with the messages a save shows: Failure "Cannot create file
// NAME" with the reason ("the folder is read-only"), or "Stream write error" with it.
void WriteNativeFileOrThrow(const QByteArray& nativePath, const QByteArray& bytes);

// A file name as the system holds it, for messages: as it reads when it is UTF-8;
// otherwise every byte that is not part of UTF-8, and every control character, as
// \xNN (and a backslash as \\), so "caf\xE9.FDX" names the Latin-1 "café.FDX".
QString ReadableFileName(const QByteArray& nativeName);

// For tests that stop a save at a known point.
namespace AtomicFileTesting {
// Called at each point of a save: "created" (the new file exists, empty), "half-written",
// "synced" (complete and flushed), "linked" (named under a temporary name, only when
// written without a name first, the old file still in place), "replaced" (renamed over
// the old file, the folder not yet flushed).
using Hook = void (*)(const char* point);
void SetHook(Hook hook);
// Saves as on a file system without O_TMPFILE: through a named temporary file.
void SetNamedTemporaryOnly(bool on);
// Whether a file name is of the pattern of the named temporary files.
bool IsTemporaryName(const QByteArray& name);
} // namespace AtomicFileTesting
