#include "base/Failure.h"
#include "page/FDXPagePanel.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {
std::unique_ptr<QApplication> App;
std::unique_ptr<TFDXPagePanel> Page;
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    App = std::make_unique<QApplication>(*argc, *argv);
    Page = std::make_unique<TFDXPagePanel>(nullptr, 96);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        Page->LoadFromBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        // A page that was read must save and read back to the same bytes.
        const QByteArray saved = Page->SaveToBytes();
        Page->LoadFromBytes(saved);
        if (Page->SaveToBytes() != saved)
            __builtin_trap();
    } catch (const Failure&) {
        // Damaged files are refused with a message; that is the expected outcome.
    }
    if (Page->LabelsPerPage() > TFDXPagePanel::MaxCells)
        __builtin_trap();
    return 0;
}
