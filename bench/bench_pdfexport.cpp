// Export PDF of a full page: 200 labels of three lines in two fonts, at the export's
// 1200 dpi, into memory. Reports the time and the size of the PDF.

#include "FullPrintPage.h"
#include "page/PageExport.h"

namespace {

void ExportFullPage(benchmark::State& state) {
    TFDXPage page;
    FillFullPrintPage(page);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray pdf = PageExport::PdfBytes(page);
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.constData());
    }
    state.counters["pdf_KB"] = double(bytes) / 1024.0;
}
BENCHMARK(ExportFullPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunPageBenchmarks(argc, argv);
}
