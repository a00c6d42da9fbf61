// Saving and loading a full page: 200 cells with about 1 KB of RTF each.

#include "BenchPages.h"
#include "labeltext/WPRtfStorage.h"
#include "page/FDXPage.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

// A typical folder label: a bold title and lines of "name: value" in two fonts,
// about 1 KB of RTF.
void FillCell(TWPRtfStorage& cell, int n) {
    QTextCursor cursor(cell.RtfText());
    QTextCharFormat title, name, value;
    title.setFontFamilies({QStringLiteral("Arial")});
    title.setFontPointSize(12);
    title.setFontWeight(QFont::Bold);
    name = title;
    name.setFontPointSize(9);
    value.setFontFamilies({QStringLiteral("Times New Roman")});
    value.setFontPointSize(9);
    value.setForeground(QColor(0, 0, 128));
    cursor.insertText(QStringLiteral("Customer file %1").arg(n), title);
    const char* lines[][2] = {
        {"Company: ", "M\u00FCller & S\u00F6hne \u2013 Accounts payable"},
        {"Period: ", "Invoices 2025/2026, quarters one to four"},
        {"Content: ", "Contracts, renewals and correspondence"},
        {"Retention: ", "Keep until 31.12.2034, then archive"},
        {"Location: ", "Room 4.12, cabinet B, drawer three"},
        {"Contact: ", "Ms \u0141ucja Nowak, extension 4711"},
        {"Note: ", "Originals enclosed"},
        {"See also: ", "files 1201 to 1210 (prefix \u201CAP\u201D)"},
        {"Status: ", "open, reviewed in March"},
    };
    for (const auto& line : lines) {
        cursor.insertBlock();
        cursor.insertText(QString::fromUtf8(line[0]), name);
        cursor.insertText(QString::fromUtf8(line[1]), value);
    }
}

struct Fixture {
    TFDXPage page;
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
    TFDXPage other;
    for (auto _ : state)
        other.LoadFromFile(f.path);
}
BENCHMARK(LoadPage)->Unit(benchmark::kMillisecond);

// Loading reads each label only as far as a view asks; this reads them whole, as
// saving the page or opening every label does.
void LoadPageReadWhole(benchmark::State& state) {
    Fixture f;
    TFDXPage other;
    for (auto _ : state) {
        other.LoadFromFile(f.path);
        for (int n = 1; n <= other.LabelsPerPage(); ++n)
            benchmark::DoNotOptimize(other.CellRtfText(n)->RtfText()->characterCount());
    }
}
BENCHMARK(LoadPageReadWhole)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunPageBenchmarks(argc, argv);
}
