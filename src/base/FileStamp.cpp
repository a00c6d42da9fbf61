/*
 * Stamps a file from one stat call, which follows symbolic links.
 */
#include "FileStamp.h"

#include <sys/stat.h>

TFileStamp TFileStamp::Of(const QByteArray& nativePath) {
    struct stat status {};
    // Failures of every kind give equal stamps, whatever errno says.
    if (::stat(nativePath.constData(), &status) != 0)
        return {};
    return {true, std::int64_t(status.st_size), std::int64_t(status.st_mtim.tv_sec),
            std::int64_t(status.st_mtim.tv_nsec)};
}
