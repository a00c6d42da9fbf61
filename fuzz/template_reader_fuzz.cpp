#include "layouts/LabelTemplates.h"
#include "layouts/LayoutCheck.h"

#include <cstddef>
#include <cstdint>

// The bytes as a gLabels templates file (and as its paper sizes) and as LibreOffice's
// labels.xml: whatever they hold, every layout offered must be one a page can hold.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TTemplateReading reading;
    LabelTemplates::ReadGLabels(bytes, QStringLiteral("fuzz-templates.xml"), bytes, reading);
    LabelTemplates::ReadLibreOffice(bytes, QStringLiteral("labels.xml"), reading);
    for (const TOfferedLayout& layout : reading.Layouts) {
        if (!LayoutCheck::Problem(layout.Record).isEmpty() || layout.Record.CellCount() < 1 ||
            layout.Record.CellCount() > MaxCells || layout.Record.LayoutName.size() > 255)
            __builtin_trap();
    }
    QString problem;
    const auto length = LabelTemplates::GLabelsLength(QString::fromUtf8(bytes.left(64)), &problem);
    if (length && (*length < 0 || *length > LabelTemplates::LongestLength))
        __builtin_trap();
    return 0;
}
