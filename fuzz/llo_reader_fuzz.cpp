#include "base/Failure.h"
#include "layouts/LayoutLibrary.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TLabelLayoutArray layouts;
    try {
        LayoutLibrary::Read(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)),
                            layouts);
    } catch (const Failure&) {
        // A damaged header is an expected outcome.
    }
    for (int slot = 1; slot <= layouts.LayoutCount(); ++slot)
        if (!LayoutLibrary::IsUsable(layouts[slot]))
            __builtin_trap(); // the table must only hold placeable layouts
    return 0;
}
