// Export PDF of a full page: 200 labels of three lines in two fonts, at the export's
// 1200 dpi, into memory. Reports the time and the size of the PDF.

#include "BenchPages.h"
#include "page/FDXPage.h"
#include "page/PageExport.h"
#include "richtext/WPRtfStorage.h"

#include <QTextCursor>
#include <QTextDocument>

namespace {

void FillLabel(TWPRtfStorage& cell, int n) {
    QTextCursor cursor(cell.RtfText());
    QTextCharFormat title;
    title.setFontFamilies({QStringLiteral("Liberation Sans")});
    title.setFontPointSize(10);
    title.setFontWeight(QFont::Bold);
    QTextCharFormat body;
    body.setFontFamilies({QStringLiteral("Liberation Serif")});
    body.setFontPointSize(8);
    cursor.insertText(QStringLiteral("Customer file %1").arg(n), title);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("Invoices 2026, quarters one to four"), body);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("Room 4.12, cabinet B"), body);
}

void ExportFullPage(benchmark::State& state) {
    TFDXPage page;
    page.AddLayout(FullLayout());
    page.SetLayout(FullLayout().LayoutName, false);
    for (int n = 1; n <= page.LabelsPerPage(); ++n)
        FillLabel(*page.CellRtfText(n), n);
    page.PrintSelection.fill(true);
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
