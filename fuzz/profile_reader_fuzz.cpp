#include "base/ProfileFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto document = TProfileFile::Document::Parse(bytes);
    document.FindEntry(QStringLiteral("MRU"), QStringLiteral("F0"));

    // Writing the file back and reading it again must give the same settings.
    const auto again = TProfileFile::Document::Parse(document.Serialize());
    if (again.lines.size() != document.lines.size())
        __builtin_trap();
    for (qsizetype i = 0; i < again.lines.size(); ++i) {
        const auto& a = document.lines[i];
        const auto& b = again.lines[i];
        if (a.header != b.header || a.entry != b.entry || a.name != b.name || a.value != b.value)
            __builtin_trap();
    }
    return 0;
}
