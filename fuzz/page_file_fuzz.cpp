#include "base/Failure.h"
#include "page/FDXPage.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

namespace {
// Kept to the end of the process: libFuzzer may exit from anywhere, and tearing
// the application down then would crash in its destructor.
QGuiApplication* App = nullptr;
TFDXPage* Page = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    App = new QGuiApplication(*argc, *argv);
    Page = new TFDXPage;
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
    if (Page->LabelsPerPage() > TFDXPage::MaxCells)
        __builtin_trap();
    return 0;
}
