// Saving and loading a full page: 200 cells with about 1 KB of RTF each.

#include "page/FDXPagePanel.h"
#include "richtext/WPRtfStorage.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

TLabelLayoutRecord FullLayout() {
    TLabelLayoutRecord r;
    r.LayoutName = "Benchmark 10 x 20";
    r.LabelWidth = 800;
    r.LabelHeight = 500;
    r.HorizontalPitch = 820;
    r.VerticalPitch = 520;
    r.LeftMargin = 100;
    r.TopMargin = 100;
    r.PageWidth = 8500;
    r.PageHeight = 11000;
    r.FreeTop = 20;
    r.FreeLeft = 20;
    r.FreeBottom = 480;
    r.FreeRight = 780;
    r.NumberAcross = 10;
    r.NumberDown = 20;
    return r;
}

// A label of a few formatted runs whose RTF is about 1 KB.
void FillCell(TWPRtfStorage& cell, int n) {
    QTextCursor cursor(cell.RtfText());
    QTextCharFormat format;
    for (int run = 0; cursor.document()->characterCount() < 700; ++run) {
        format.setFontFamilies(
            {run % 2 ? QStringLiteral("Arial") : QStringLiteral("Times New Roman")});
        format.setFontPointSize(8 + run % 6);
        format.setFontWeight(run % 3 ? QFont::Normal : QFont::Bold);
        format.setForeground(QColor::fromRgb(0x20 * (run % 8), 0, 0));
        cursor.insertText(QStringLiteral("Folder %1 – Café run %2. ").arg(n).arg(run), format);
        if (run % 4 == 3)
            cursor.insertBlock();
    }
}

struct Fixture {
    TFDXPagePanel page{nullptr, 96};
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("bench.FDX"));

    Fixture() {
        page.AddLayout(FullLayout());
        page.SetLayout(FullLayout().LayoutName, false);
        for (int n = 1; n <= page.LabelsPerPage(); ++n)
            FillCell(*page.CellRtfText(n), n);
        page.SaveToFile(path);
    }
};

void SavePage(benchmark::State& state) {
    Fixture f;
    for (auto _ : state)
        f.page.SaveToFile(f.path);
    state.counters["bytes"] = double(QFileInfo(f.path).size());
    state.counters["rtf_per_cell"] = double(f.page.CellRtfText(1)->SaveRtf().size());
}
BENCHMARK(SavePage)->Unit(benchmark::kMillisecond);

void LoadPage(benchmark::State& state) {
    Fixture f;
    TFDXPagePanel other(nullptr, 96);
    for (auto _ : state)
        other.LoadFromFile(f.path);
}
BENCHMARK(LoadPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
