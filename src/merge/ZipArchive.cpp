/*
 * Wraps libzip so that the members of a zip archive lying in memory can be listed and unpacked,
 * and so that a new archive can be built in memory. The constructor opens the caller's bytes
 * read-only and hands the handle to Archive, on which the lookups and Read then work. Read adds
 * what it unpacked to a total that lasts as long as the object, so the limit covers all reads
 * together. Pack is static and shares none of this state.
 */
#include "merge/ZipArchive.h"

#include "base/BoundedFile.h"
#include "base/Failure.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <zip.h>

namespace {

// The text belongs to the error object, so it is copied into a QString before zip_error_fini
// releases it.
QString Described(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

struct TFileClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

} // namespace

// Discarding closes the archive without writing anything and also releases the source that the
// archive took over on opening.
void TZipArchive::TClose::operator()(zip* archive) const {
    zip_discard(archive);
}

TZipArchive::TZipArchive(const QByteArray& bytes) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer: it reads the caller's bytes in place.
    zip_source_t* source =
        zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        throw Failure(QString(), QStringLiteral("not enough memory"));
    }
    zip* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive) {
        const int code = zip_error_code_zip(&error);
        // Only a successful open takes over the source, so after a failed one it must be freed
        // here.
        zip_source_free(source);
        zip_error_fini(&error);
        throw Failure(QString(),
                      code == ZIP_ER_NOZIP
                          ? QStringLiteral("not a zip archive")
                          : QStringLiteral("a damaged zip archive: %1").arg(Described(code)));
    }
    zip_error_fini(&error);
    Archive.reset(archive);
}

TZipArchive::~TZipArchive() = default;

QByteArray TZipArchive::Pack(const std::vector<std::pair<QByteArray, QByteArray>>& members) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip* archive = source ? zip_open_from_source(source, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(source);
        return {};
    }
    // The source outlives the archive, to be read back once it is written.
    zip_source_keep(source);
    bool added = true;
    for (const auto& [name, bytes] : members) {
        // libzip reads the bytes when the archive is written, so it gets a copy. It
        // frees only a buffer of some length: an empty member gets none.
        void* copy = bytes.isEmpty() ? nullptr : std::malloc(std::size_t(bytes.size()));
        if (copy)
            std::memcpy(copy, bytes.constData(), std::size_t(bytes.size()));
        zip_source_t* member = copy || bytes.isEmpty()
                                   ? zip_source_buffer(archive, copy, zip_uint64_t(bytes.size()), 1)
                                   : nullptr;
        if (!member)
            std::free(copy);
        // A repeated name replaces the earlier member. The archive owns the member source only
        // once the add succeeds, so a failed add frees it here, and the copy with it.
        if (!member || zip_file_add(archive, name.constData(), member, ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(member);
            added = false;
        }
    }
    QByteArray packed;
    // A failed close leaves the archive open, so it still has to be discarded. If a member could
    // not be added, the result stays empty rather than lacking that member.
    if (zip_close(archive) < 0) {
        zip_discard(archive);
    } else if (added && zip_source_open(source) == 0) {
        char buffer[1 << 16];
        zip_int64_t got = 0;
        while ((got = zip_source_read(source, buffer, sizeof buffer)) > 0)
            packed.append(buffer, qsizetype(got));
        zip_source_close(source);
    }
    zip_source_free(source);
    return packed;
}

bool TZipArchive::Has(const QString& name) const {
    return zip_name_locate(Archive.get(), name.toUtf8().constData(), 0) >= 0;
}

QStringList TZipArchive::Names() const {
    QStringList names;
    const zip_int64_t count = zip_get_num_entries(Archive.get(), 0);
    // An entry whose name libzip cannot give is skipped, so the list may be shorter than the entry
    // count.
    for (zip_int64_t i = 0; i < count; ++i)
        if (const char* name = zip_get_name(Archive.get(), zip_uint64_t(i), 0))
            names << QString::fromUtf8(name);
    return names;
}

QByteArray TZipArchive::Read(const QString& name) {
    const zip_int64_t index = zip_name_locate(Archive.get(), name.toUtf8().constData(), 0);
    if (index < 0)
        throw Failure(QString(), QStringLiteral("it has no member %1").arg(name));
    zip_stat_t stat;
    zip_stat_init(&stat);
    // A stat field means something only when its bit in valid is set.
    if (zip_stat_index(Archive.get(), zip_uint64_t(index), 0, &stat) == 0 &&
        (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        throw Failure(QString(), QStringLiteral("the member %1 is encrypted").arg(name));
    const std::unique_ptr<zip_file_t, TFileClose> file(
        zip_fopen_index(Archive.get(), zip_uint64_t(index), 0));
    if (!file)
        throw Failure(QString(), QStringLiteral("the member %1 cannot be unpacked: %2")
                                     .arg(name, QString::fromUtf8(zip_strerror(Archive.get()))));
    // The declared size is only a hint: the pieces read decide.
    QByteArray bytes;
    constexpr qsizetype Piece = 1 << 16;
    for (;;) {
        const qsizetype at = bytes.size();
        // Checked before each piece, including the one that finds the end: a total of exactly
        // 268435456 bytes passes, one byte more throws. At most one piece is inflated beyond the
        // limit.
        if (Unpacked + at > UnpackedLimit)
            throw Failure(QString(), QStringLiteral("it unpacks to more than %1")
                                         .arg(BoundedFile::SizeText(UnpackedLimit)));
        bytes.resize(at + Piece);
        const zip_int64_t got = zip_fread(file.get(), bytes.data() + at, Piece);
        if (got < 0)
            throw Failure(QString(),
                          QStringLiteral("the member %1 is damaged: %2")
                              .arg(name, QString::fromUtf8(zip_file_strerror(file.get()))));
        // Cuts off the unfilled part of the piece. With full reads, 150000 bytes arrive as 65536,
        // 65536 and 18928, then 0 ends the loop.
        bytes.resize(at + qsizetype(got));
        if (got == 0)
            break;
    }
    // Reached only by a complete read; reading the same member twice counts it twice.
    Unpacked += bytes.size();
    return bytes;
}
