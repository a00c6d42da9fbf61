#include "base/Failure.h"
#include "page/FDXPagePanel.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>

namespace {
// Kept to the end of the process: libFuzzer may exit from anywhere, and tearing
// the application down then would crash in its destructor.
QApplication* App = nullptr;
TFDXPagePanel* Page = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    App = new QApplication(*argc, *argv);
    Page = new TFDXPagePanel(nullptr, 96);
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
