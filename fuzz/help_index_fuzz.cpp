#include "app/HelpViewer.h"

#include <cstddef>
#include <cstdint>

namespace {

// A target stays inside the help folder: relative, without a scheme, no ".." step.
bool InsideHelpFolder(const QString& target) {
    const QString page = target.section(QLatin1Char('#'), 0, 0);
    return !page.startsWith(QLatin1Char('/')) && !page.contains(QLatin1Char(':')) &&
           !page.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const THelpIndex index =
        THelpIndex::Parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (const THelpIndex::TKeyword& keyword : index.Keywords)
        if (!InsideHelpFolder(keyword.Target))
            __builtin_trap();
    for (const QString& target : index.Topics)
        if (!InsideHelpFolder(target))
            __builtin_trap();
    return 0;
}
