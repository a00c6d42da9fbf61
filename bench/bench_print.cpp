// Making the print job of a full page: 200 labels of three lines in two fonts, at 600
// dpi, to PDF. Reports the time and the size of the PDF.

#include "FullPrintPage.h"

#include <QFileInfo>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace {

void PrintFullPage(benchmark::State& state) {
    TFDXPage page;
    FillFullPrintPage(page);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.pdf"));
    for (auto _ : state) {
        QPdfWriter writer(path);
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        page.PrintLabels(writer, 1);
    }
    state.counters["pdf_KB"] = double(QFileInfo(path).size()) / 1024.0;
}
BENCHMARK(PrintFullPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunPageBenchmarks(argc, argv);
}
