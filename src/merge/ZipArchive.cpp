#include "merge/ZipArchive.h"

#include "base/BoundedFile.h"
#include "base/Failure.h"

#include <algorithm>
#include <zip.h>

namespace {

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

void TZipArchive::TClose::operator()(zip* archive) const {
    zip_discard(archive);
}

TZipArchive::TZipArchive(const QByteArray& bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        throw Failure(QString(), QStringLiteral("not enough memory"));
    }
    zip* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive) {
        const int code = zip_error_code_zip(&error);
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

bool TZipArchive::Has(const QString& name) const {
    return zip_name_locate(Archive.get(), name.toUtf8().constData(), 0) >= 0;
}

QByteArray TZipArchive::Read(const QString& name) {
    const zip_int64_t index = zip_name_locate(Archive.get(), name.toUtf8().constData(), 0);
    if (index < 0)
        throw Failure(QString(), QStringLiteral("it has no member %1").arg(name));
    zip_stat_t stat;
    zip_stat_init(&stat);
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
        if (Unpacked + at > UnpackedLimit)
            throw Failure(QString(), QStringLiteral("it unpacks to more than %1")
                                         .arg(BoundedFile::SizeText(UnpackedLimit)));
        bytes.resize(at + Piece);
        const zip_int64_t got = zip_fread(file.get(), bytes.data() + at, Piece);
        if (got < 0)
            throw Failure(QString(),
                          QStringLiteral("the member %1 is damaged: %2")
                              .arg(name, QString::fromUtf8(zip_file_strerror(file.get()))));
        bytes.resize(at + qsizetype(got));
        if (got == 0)
            break;
    }
    Unpacked += bytes.size();
    return bytes;
}
