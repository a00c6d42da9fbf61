// Making the print job of a full page: 200 labels of three lines in two fonts, at 600
// dpi, to PDF. Reports the time and the size of the PDF.

#include "BenchPages.h"
#include "page/FDXPage.h"
#include "richtext/WPRtfStorage.h"

#include <QFileInfo>
#include <QPdfWriter>
#include <QTemporaryDir>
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

void PrintFullPage(benchmark::State& state) {
    TFDXPage page;
    page.AddLayout(FullLayout());
    page.SetLayout(FullLayout().LayoutName, false);
    for (int n = 1; n <= page.LabelsPerPage(); ++n)
        FillLabel(*page.CellRtfText(n), n);
    page.PrintSelection.fill(true);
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
