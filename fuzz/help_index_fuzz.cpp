#include "app/HelpViewer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const THelpIndex index =
        THelpIndex::Parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    // Every target stays inside the help folder.
    for (const THelpIndex::TKeyword& keyword : index.Keywords)
        if (keyword.Target.contains(QLatin1String("..")) ||
            keyword.Target.startsWith(QLatin1Char('/')))
            __builtin_trap();
    return 0;
}
