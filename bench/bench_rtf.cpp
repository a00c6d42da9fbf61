#include "fonts/SymbolFontCache.h"
#include "labeltext/WPRtfStorage.h"
#include "rtf/RtfWriter.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTextCursor>

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

// About 1 MB of RTF of the kinds real documents hold: a font table with symbol,
// Central European and Japanese fonts, colours, styled runs, Windows-1252 and
// code page escapes, \u with fallbacks, double-byte text, fields, table rows,
// ignorable destinations and a picture.
QByteArray MixedDocument() {
    QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
        "{\\f1\\froman\\fcharset0 Times New Roman;}{\\f2\\fnil\\fcharset2 Wingdings;}"
        "{\\f3\\fswiss\\fcharset238 Tahoma;}{\\f4\\fnil\\fcharset128 MS Mincho;}}"
        "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue0;\\red0\\green0\\blue255;}"
        "{\\stylesheet{\\s0 Normal;}{\\s1\\b\\fs32 Heading;}}"
        "{\\info{\\title Benchmark}{\\author Tabwright}}\r\n";
    int n = 0;
    while (rtf.size() < 1024 * 1024) {
        ++n;
        rtf +=
            "\\pard\\plain\\qj\\li360\\ri180\\fi-180\\f1\\fs24 Paragraph " + QByteArray::number(n) +
            " holds ordinary words of a letter, {\\b bold}, {\\i italic}, {\\ul underlined} "
            "and {\\cf1 red} {\\cf2 green} {\\cf3 blue} text, caf\\'e9 cr\\'e8me br\\'fbl\\'e9e "
            "\\'93quoted\\'94 \\'96 dashes \\'85\\par\r\n"
            "\\pard\\qc{\\f3 \\'8a\\'e8\\'f8 \\u345\\'f8 \\u269\\'e8}{\\f2 \\'fc\\'4a\\'6c} "
            "\\u8364?\\u-10179?\\u-8704? {\\f4 \\'82\\'b1\\'82\\'f1\\'82\\'c9\\'82\\'bf\\'82\\'cd}"
            "\\line {\\field{\\*\\fldinst HYPERLINK \"https://example.com/a/b\"}"
            "{\\fldrslt {\\ul\\cf3 example.com}}}\\tab end\\par\r\n"
            "\\trowd\\trgaph108\\cellx2000\\cellx4000\\cellx6000\\pard\\intbl Cell one\\cell "
            "{\\b Cell two}\\cell Cell three\\cell\\row\r\n"
            "{\\*\\bkmkstart mark}{\\*\\bkmkend mark}{\\*\\unknowndest ignored {\\b text}}"
            "{\\pict\\pngblip\\picw16\\pich16 89504e470d0a1a0a0000000d4948445200000010000000"
            "1008060000001ff3ff61}\r\n";
    }
    rtf += '}';
    return rtf;
}

// A typical label as this program writes it: a few centred lines in two fonts and
// sizes, some bold or coloured, a symbol. About 1 KB of RTF.
QByteArray LabelDocument(int number) {
    TWPRtfStorage storage;
    QTextCursor cursor(storage.RtfText());
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    QTextCharFormat title;
    title.setFontFamilies(QStringList{QStringLiteral("Times New Roman")});
    title.setFontPointSize(16);
    title.setFontWeight(QFont::Bold);
    QTextCharFormat body;
    body.setFontPointSize(11);
    QTextCharFormat red = body;
    red.setForeground(QColor(192, 0, 0));
    QTextCharFormat symbol;
    symbol.setFontFamilies(QStringList{QStringLiteral("Wingdings")});
    symbol.setFontPointSize(12);
    cursor.setBlockFormat(centred);
    cursor.insertText(QStringLiteral("Customer file %1").arg(number), title);
    QTextCharFormat bold = body;
    bold.setFontWeight(QFont::Bold);
    const char* lines[][2] = {
        {"Company: ", "M\u00FCller & S\u00F6hne GmbH \u2013 Accounts payable"},
        {"Period: ", "Invoices 2023/2024, quarter one to four"},
        {"Content: ", "Contracts, renewals and correspondence"},
        {"Retention: ", "Keep until 31.12.2034 \u2013 then archive"},
        {"Location: ", "Room 4.12, cabinet B, drawer three"},
        {"Contact: ", "Ms \u0141ucja Nowak, extension 4711"},
        {"Note: ", "Handle with care: originals enclosed"},
        {"See also: ", "files 1201 to 1210 (prefix \u201CAP\u201D)"},
        {"Status: ", "open, reviewed in March"},
    };
    for (const auto& line : lines) {
        cursor.insertBlock(centred);
        cursor.insertText(QString::fromUtf8(line[0]), bold);
        cursor.insertText(QString::fromUtf8(line[1]), number % 3 == 0 ? red : body);
    }
    cursor.insertBlock(centred);
    cursor.insertText(QStringLiteral("\u00FC"), symbol);
    cursor.insertText(QStringLiteral(" checked"), body);
    return storage.SaveRtf();
}

void BM_ReadMixedMegabyte(benchmark::State& state) {
    const QByteArray rtf = MixedDocument();
    TWPRtfStorage storage;
    for (auto _ : state) {
        storage.LoadRtf(rtf);
        benchmark::DoNotOptimize(storage.RtfText()->characterCount());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * rtf.size());
    state.counters["bytes"] = double(rtf.size());
    state.counters["characters"] = double(storage.RtfText()->characterCount());
}
BENCHMARK(BM_ReadMixedMegabyte)->Unit(benchmark::kMillisecond);

void BM_ReadCorpus(benchmark::State& state) {
    const QDir dir(QStringLiteral(TABWRIGHT_SHARED_DIR "/corpus/rtf"));
    std::vector<QByteArray> files;
    int64_t total = 0;
    for (const QString& name : dir.entryList({QStringLiteral("*.rtf"), QStringLiteral("*.RTF")}))
        if (QFile file(dir.filePath(name)); file.open(QIODevice::ReadOnly)) {
            files.push_back(file.readAll());
            total += files.back().size();
        }
    if (files.empty()) {
        state.SkipWithError("the RTF corpus is not there");
        return;
    }
    for (auto _ : state)
        for (const QByteArray& rtf : files) {
            TWPRtfStorage storage;
            storage.LoadRtf(rtf);
            benchmark::DoNotOptimize(storage.RtfText()->characterCount());
        }
    state.SetBytesProcessed(int64_t(state.iterations()) * total);
    state.counters["files"] = double(files.size());
}
BENCHMARK(BM_ReadCorpus)->Unit(benchmark::kMillisecond);

// A page of 200 labels as a page file holds them: each read into its own cell.
void BM_Read200Labels(benchmark::State& state) {
    std::vector<QByteArray> labels;
    int64_t total = 0;
    for (int i = 0; i < 200; ++i) {
        labels.push_back(LabelDocument(i + 1));
        total += labels.back().size();
    }
    std::vector<std::unique_ptr<TWPRtfStorage>> cells(200);
    for (auto& cell : cells)
        cell = std::make_unique<TWPRtfStorage>();
    // Read whole: a loaded cell is otherwise read only as far as a view asks.
    for (auto _ : state)
        for (size_t i = 0; i < labels.size(); ++i) {
            cells[i]->LoadRtf(labels[i]);
            benchmark::DoNotOptimize(cells[i]->RtfText()->characterCount());
        }
    state.SetBytesProcessed(int64_t(state.iterations()) * total);
    state.counters["bytes_per_label"] = double(total) / 200;
}
BENCHMARK(BM_Read200Labels)->Unit(benchmark::kMillisecond);

void BM_Write200Labels(benchmark::State& state) {
    std::vector<std::unique_ptr<TWPRtfStorage>> cells;
    for (int i = 0; i < 200; ++i) {
        cells.push_back(std::make_unique<TWPRtfStorage>());
        cells.back()->LoadRtf(LabelDocument(i + 1));
        cells.back()->RtfText(); // read whole before the writing is timed
    }
    for (auto _ : state)
        for (const auto& cell : cells)
            benchmark::DoNotOptimize(cell->SaveRtf());
}
BENCHMARK(BM_Write200Labels)->Unit(benchmark::kMillisecond);

// A document whose runs each use another font: 10,000 fonts in the font table,
// none of them installed, so every look-up goes to the font database.
QByteArray ManyFontsDocument(int fonts) {
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
    for (int i = 0; i < fonts; ++i)
        rtf += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 Face " + QByteArray::number(i) +
               ";}";
    rtf += "}\r\n\\pard";
    for (int i = 0; i < fonts; ++i)
        rtf += "{\\f" + QByteArray::number(i) + "\\fs" + QByteArray::number(16 + i % 40) + " run " +
               QByteArray::number(i) + "}";
    rtf += "\\par}";
    return rtf;
}

void BM_Read10000Fonts(benchmark::State& state) {
    const QByteArray rtf = ManyFontsDocument(10000);
    for (auto _ : state) {
        TWPRtfStorage storage;
        storage.LoadRtf(rtf);
        benchmark::DoNotOptimize(storage.RtfText()->characterCount());
    }
}
BENCHMARK(BM_Read10000Fonts)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ReadWrite10000Fonts(benchmark::State& state) {
    const QByteArray rtf = ManyFontsDocument(10000);
    QByteArray written;
    for (auto _ : state) {
        TWPRtfStorage storage;
        storage.LoadRtf(rtf);
        written = storage.SaveRtf();
        benchmark::DoNotOptimize(written.size());
    }
    state.counters["bytes_written"] = double(written.size());
}
BENCHMARK(BM_ReadWrite10000Fonts)->Unit(benchmark::kMillisecond)->Iterations(1);

// Saved again on the program's font cache, which knows every name by then.
void BM_WriteAgain10000Fonts(benchmark::State& state) {
    TWPRtfStorage storage(std::make_shared<SymbolFontCache>());
    storage.LoadRtf(ManyFontsDocument(10000));
    benchmark::DoNotOptimize(storage.SaveRtf().size());
    for (auto _ : state)
        benchmark::DoNotOptimize(storage.SaveRtf().size());
    state.counters["font_queries"] = double(storage.Fonts().Queries());
}
BENCHMARK(BM_WriteAgain10000Fonts)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts for the writer's symbol-font check
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/wingding.ttf"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
