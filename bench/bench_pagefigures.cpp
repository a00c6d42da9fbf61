// The page view against a naive renderer on the same cells, in one process: a page of
// 200 labels of about 1 KB and of about 10 KB of RTF each, loaded, then painted with
// every label just changed (a page just opened). The naive renderer draws each label's
// own QTextDocument, laid out by Qt at the label's width, clipped to its free area.
// Ends with one line per figure: "figure N: VALUE (goal GOAL)".

#include "BenchPages.h"
#include "ScriptedUserInterface.h"
#include "app/MainForm.h"
#include "base/LengthConversions.h"
#include "editor/WPRichText.h"
#include "labeltext/WPRtfStorage.h"
#include "layouts/ValueStream.h"
#include "page/FDXPagePanel.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>
#include <QWindow>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The 200 x 1 KB page's load before the reader was made faster, as measured when the
// figures were set (about 7 ms on the 15-core development machine): the base of
// figure 3.
constexpr double LoadTodayMs = 7.0;

// A label of about bytes of RTF: paragraphs of words in two fonts and two sizes.
QByteArray LabelRtf(int bytes, int n) {
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}"
                     "\\pard\\fs20\\b Folder " +
                     QByteArray::number(n) + "\\b0\\par ";
    static const char* const Words[] = {"Accounts", "payable",  "receipts", "2026",    "taxes",
                                        "letters",  "invoices", "quarter",  "cabinet", "room"};
    int word = n;
    while (rtf.size() < bytes) {
        rtf += (word % 7 == 0) ? "\\f1\\fs18 " : "\\f0\\fs16 ";
        for (int i = 0; i < 8; ++i)
            rtf += QByteArray(Words[word++ % 10]) + ' ';
        if (word % 3 == 0)
            rtf += "\\par ";
    }
    return rtf + "}";
}

QByteArray PageBytes(int labelBytes) {
    TFDXPage page;
    page.AddLayout(FullLayout());
    page.SetLayout(FullLayout().LayoutName, false);
    for (int n = 1; n <= page.LabelsPerPage(); ++n)
        page.CellRtfText(n)->LoadRtf(LabelRtf(labelBytes, n));
    return page.SaveToBytes();
}

const QByteArray& Page(int labelBytes) {
    static std::map<int, QByteArray> pages;
    auto found = pages.find(labelBytes);
    if (found == pages.end())
        found = pages.emplace(labelBytes, PageBytes(labelBytes)).first;
    return found->second;
}

// The fastest of the runs of each measured step, in milliseconds: what the code
// costs, not what the machine was doing meanwhile. (The benchmarks' own times include
// making the pages and documents each run starts from.)
std::map<std::string, double> Fastest;
void Record(const std::string& name, std::chrono::steady_clock::duration took) {
    const double ms = std::chrono::duration<double, std::milli>(took).count();
    auto found = Fastest.find(name);
    if (found == Fastest.end() || ms < found->second)
        Fastest[name] = ms;
}

void Load(benchmark::State& state) {
    const int labelBytes = int(state.range(0));
    const QByteArray& bytes = Page(labelBytes);
    for (auto _ : state) {
        TFDXPage page;
        const auto start = std::chrono::steady_clock::now();
        page.LoadFromBytes(bytes);
        Record("load " + std::to_string(labelBytes), std::chrono::steady_clock::now() - start);
    }
}
BENCHMARK(Load)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The page view's first paint of a page just opened.
void PaintOurs(benchmark::State& state) {
    const int labelBytes = int(state.range(0));
    for (auto _ : state) {
        TFDXPagePanel panel(nullptr, 96);
        panel.AddLayout(FullLayout());
        panel.SetLayout(FullLayout().LayoutName, false);
        panel.LoadFromBytes(Page(labelBytes));
        QImage image(panel.width(), panel.height(), QImage::Format_RGB32);
        image.fill(Qt::white);
        const auto start = std::chrono::steady_clock::now();
        panel.RenderPage(image, image.rect());
        Record("paint ours " + std::to_string(labelBytes),
               std::chrono::steady_clock::now() - start);
    }
}
BENCHMARK(PaintOurs)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The naive renderer: each cell's document laid out by Qt at the label's width and
// drawn into its free area at the page view's scale.
void DrawNaive(QImage& image, const TFDXPagePanel& panel,
               const std::vector<std::unique_ptr<QTextDocument>>& documents) {
    const qreal scale = 96.0 / 1440.0;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (int n = 1; n <= panel.LabelsPerPage(); ++n) {
        const TCellRect& free = panel.CellRects[n].FreeRect;
        QTextDocument& document = *documents[n - 1];
        document.setTextWidth((free.Right - free.Left + 1) / scale);
        painter.save();
        painter.setClipRect(QRect(QPoint(free.Left, free.Top), QPoint(free.Right, free.Bottom)));
        painter.translate(free.Left, free.Top);
        painter.scale(scale, scale);
        document.drawContents(&painter);
        painter.restore();
    }
}

// Each cell's own document, cloned (with Qt's layout) and drawn into its free area
// at the page view's scale, for the first time.
void PaintNaive(benchmark::State& state) {
    const int labelBytes = int(state.range(0));
    TFDXPagePanel panel(nullptr, 96);
    panel.AddLayout(FullLayout());
    panel.SetLayout(FullLayout().LayoutName, false);
    panel.LoadFromBytes(Page(labelBytes));
    QImage image(panel.width(), panel.height(), QImage::Format_RGB32);
    panel.RenderPage(image, image.rect()); // the cells' rectangles
    for (auto _ : state) {
        std::vector<std::unique_ptr<QTextDocument>> documents;
        for (int n = 1; n <= panel.LabelsPerPage(); ++n)
            documents.emplace_back(panel.CellRtfText(n)->RtfText()->clone());
        image.fill(Qt::white);
        const auto start = std::chrono::steady_clock::now();
        DrawNaive(image, panel, documents);
        Record("paint naive " + std::to_string(labelBytes),
               std::chrono::steady_clock::now() - start);
        documents.clear();
    }
}
BENCHMARK(PaintNaive)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A keystroke in a label of 3, 5 and 7 KB with the paints that follow it, in the
// program (the editor over the page view, the change handler with its fit check)
// and in a QTextEdit of the label's size showing the same document. A letter typed
// and taken back with Backspace near the top of the label, each a keystroke.

// One label of almost a whole Letter page, for labels of thousands of characters.
TLabelLayoutRecord PageLabelLayout() {
    TLabelLayoutRecord r = FullLayout();
    r.LayoutName = "Benchmark 1 x 1";
    r.LabelWidth = 8000;
    r.LabelHeight = 10500;
    r.HorizontalPitch = 8000;
    r.VerticalPitch = 10500;
    r.LeftMargin = 250;
    r.TopMargin = 250;
    r.FreeRight = 7980;
    r.FreeBottom = 10480;
    r.NumberAcross = 1;
    r.NumberDown = 1;
    return r;
}

// Everything posted runs: the scene's and the widgets' updates, then their paints.
void PaintWhatIsPending() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents();
}

void Type(QWidget* widget, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &release);
}

// Rounds of a letter and a Backspace into widget, each keystroke timed with its paints.
void TimeKeystrokes(QWidget* widget, const std::string& name) {
    PaintWhatIsPending();
    for (int round = 0; round < 40; ++round) {
        for (const auto& [key, text] : {std::pair{int(Qt::Key_X), QStringLiteral("x")},
                                        std::pair{int(Qt::Key_Backspace), QString(QChar(8))}}) {
            const auto start = std::chrono::steady_clock::now();
            Type(widget, key, text);
            PaintWhatIsPending();
            Record(name, std::chrono::steady_clock::now() - start);
        }
    }
}

void KeystrokeFigures(benchmark::State& state) {
    const int labelBytes = int(state.range(0));
    QTemporaryDir folder;
    const QString programFolder = folder.path() + QLatin1Char('/');
    QFile::copy(QStringLiteral(TABWRIGHT_BIN_DIR "/TABWR.LLO"), programFolder + "TABWR.LLO");
    TScriptedUserInterface ui;
    TMainForm form(TProgramContext{programFolder, 96, QRect(0, 0, 1280, 1024), &ui, {}});
    form.resize(1100, 1200);
    form.show();
    form.FormActivate();
    form.FolioPanel->AddLayout(PageLabelLayout());
    ui.LayoutAnswers.push_back(PageLabelLayout().LayoutName);
    form.New1Click();
    form.EndCellEdit();
    form.FolioPanel->CellRtfText(1)->LoadRtf(LabelRtf(labelBytes, 1));
    PaintWhatIsPending();
    form.FolioPanel->ClickCell(1);
    form.WPRichText1->SetCaretPosition(3);

    // Qt's editor on the same text, as large as the label's text area.
    QTextEdit peer;
    peer.setFrameShape(QFrame::NoFrame);
    peer.setDocument(form.FolioPanel->CellRtfText(1)->RtfText()->clone(&peer));
    peer.resize(form.WPRichText1->size());
    peer.show();
    QApplication::setActiveWindow(&peer);
    while (!peer.windowHandle() || !peer.windowHandle()->isExposed())
        QCoreApplication::processEvents();
    QTextCursor caret(peer.document());
    caret.setPosition(3);
    peer.setTextCursor(caret);
    peer.setFocus();

    for (auto _ : state) {
        TimeKeystrokes(form.WPRichText1, "keystroke ours " + std::to_string(labelBytes));
        TimeKeystrokes(&peer, "keystroke QTextEdit " + std::to_string(labelBytes));
    }
    if (ui.Beeps > 0)
        state.SkipWithError("the keystroke did not fit the label");
}
BENCHMARK(KeystrokeFigures)
    ->Arg(3000)
    ->Arg(5000)
    ->Arg(7000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Figure 5: the keystroke's cost against QTextEdit's, at the size where it is worst.
void KeystrokeFigure() {
    double worst = 0;
    for (int bytes : {3000, 5000, 7000}) {
        const auto ours = Fastest.find("keystroke ours " + std::to_string(bytes));
        const auto peer = Fastest.find("keystroke QTextEdit " + std::to_string(bytes));
        if (ours != Fastest.end() && peer != Fastest.end() && peer->second > 0)
            worst = std::max(worst, ours->second / peer->second);
    }
    if (worst > 0)
        std::printf("figure 5: %.2f (goal at most 2)\n", worst);
}

// Opening a page of 200 short labels, of one to three lines each: the file loaded into
// a panel that holds a page already, as Open does, and the first paint. Against the
// naive renderer: the same page read whole into its cells' documents, each drawn
// laid out by Qt (its clone with Qt's layout made untimed, as in PaintNaive).

QByteArray ShortLabelsPage() {
    static const char* const Lines[] = {"\\b Accounts payable\\b0", "\\f1\\fs18 Receipts 2026",
                                        "\\fs16 Cabinet 3, room 12"};
    TFDXPage page;
    page.AddLayout(FullLayout());
    page.SetLayout(FullLayout().LayoutName, false);
    for (int n = 1; n <= page.LabelsPerPage(); ++n) {
        QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}"
                         "\\pard\\fs20 Folder " +
                         QByteArray::number(n);
        for (int line = 0; line < n % 3; ++line)
            rtf += QByteArray("\\par ") + Lines[(n + line) % 3];
        page.CellRtfText(n)->LoadRtf(rtf + "}");
    }
    return page.SaveToBytes();
}

void OpenShortLabels(benchmark::State& state) {
    const QByteArray bytes = ShortLabelsPage();
    for (auto _ : state) {
        TFDXPagePanel panel(nullptr, 96);
        panel.AddLayout(FullLayout());
        panel.SetLayout(FullLayout().LayoutName, false);
        panel.LoadFromBytes(Page(1000));
        QImage image(panel.width(), panel.height(), QImage::Format_RGB32);
        image.fill(Qt::white);
        panel.RenderPage(image, image.rect());
        image.fill(Qt::white);
        const auto start = std::chrono::steady_clock::now();
        panel.LoadFromBytes(bytes);
        panel.RenderPage(image, image.rect());
        Record("open short labels ours", std::chrono::steady_clock::now() - start);
    }
}
BENCHMARK(OpenShortLabels)->Unit(benchmark::kMillisecond);

void OpenShortLabelsNaive(benchmark::State& state) {
    const QByteArray bytes = ShortLabelsPage();
    TFDXPagePanel panel(nullptr, 96);
    panel.AddLayout(FullLayout());
    panel.SetLayout(FullLayout().LayoutName, false);
    panel.LoadFromBytes(bytes);
    QImage image(panel.width(), panel.height(), QImage::Format_RGB32);
    panel.RenderPage(image, image.rect()); // the cells' rectangles
    for (auto _ : state) {
        TFDXPage page;
        page.AddLayout(FullLayout());
        page.SetLayout(FullLayout().LayoutName, false);
        auto start = std::chrono::steady_clock::now();
        page.LoadFromBytes(bytes);
        for (int n = 1; n <= page.LabelsPerPage(); ++n)
            page.CellRtfText(n)->RtfText();
        const auto read = std::chrono::steady_clock::now() - start;
        std::vector<std::unique_ptr<QTextDocument>> documents;
        for (int n = 1; n <= page.LabelsPerPage(); ++n)
            documents.emplace_back(page.CellRtfText(n)->RtfText()->clone());
        image.fill(Qt::white);
        start = std::chrono::steady_clock::now();
        DrawNaive(image, panel, documents);
        Record("open short labels naive", read + (std::chrono::steady_clock::now() - start));
    }
}
BENCHMARK(OpenShortLabelsNaive)->Unit(benchmark::kMillisecond);

// Figure 8: opening the page of short labels against the naive renderer.
void ShortLabelsFigure() {
    const auto ours = Fastest.find("open short labels ours");
    const auto naive = Fastest.find("open short labels naive");
    if (ours != Fastest.end() && naive != Fastest.end() && naive->second > 0)
        std::printf("figure 8: %.2f (goal at most 0.7)\n", ours->second / naive->second);
}

// The heap the 200 x 1 KB page takes once open and painted, above the same panel
// showing an empty page: the cells' documents and whatever the view keeps of them.
// The sheet's image belongs to the empty program as well, so it is made first (large
// blocks may or may not come from the heap, as the allocator's state decides).
double HeapOfOpenPageMb() {
    const QByteArray& bytes = Page(1000);
    TFDXPagePanel panel(nullptr, 96);
    panel.AddLayout(FullLayout());
    panel.SetLayout(FullLayout().LayoutName, false);
    QImage image(panel.width(), panel.height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    panel.RenderPage(image, image.rect());
    malloc_trim(0);
    const std::size_t empty = mallinfo2().uordblks;
    panel.LoadFromBytes(bytes);
    panel.RenderPage(image, image.rect());
    const std::size_t open = mallinfo2().uordblks;
    return double(open - std::min(empty, open)) / (1024.0 * 1024.0);
}

void Figure(int n, double value, const char* goal) {
    std::printf("figure %d: %.2f (goal %s)\n", n, value, goal);
}

// Save of a page just opened, none of its 200 labels edited, and the baseline: every
// label written anew as Save did before it kept the bytes of unedited labels (the rest
// of each label read, then written by our writer).
QByteArray RewriteEveryLabel(const TFDXPage& page) {
    TValueWriter writer;
    for (int n = 1; n <= page.LabelsPerPage(); ++n)
        writer.WriteBinary(page.CellRtfText(n)->SaveRtf() + QByteArray(4, '\0'));
    return writer.Bytes();
}

template <typename Save>
void TimeSaves(benchmark::State& state, const char* name, Save save) {
    const int labelBytes = int(state.range(0));
    const QByteArray& bytes = Page(labelBytes);
    for (auto _ : state) {
        state.PauseTiming();
        TFDXPage page;
        page.LoadFromBytes(bytes);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(save(page));
        Record(name + std::to_string(labelBytes), std::chrono::steady_clock::now() - start);
    }
}

void SaveUnedited(benchmark::State& state) {
    TimeSaves(state, "save ", [](const TFDXPage& page) { return page.SaveToBytes(); });
}
BENCHMARK(SaveUnedited)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void SaveRewritingEveryLabel(benchmark::State& state) {
    TimeSaves(state, "rewrite ", RewriteEveryLabel);
}
BENCHMARK(SaveRewritingEveryLabel)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Opening the editor on a label of 1 MB of RTF and leaving it, nothing typed, in the
// main window, with the paints that follow: the label the editor held last (reopened,
// as after Save or a zoom), or another one. The labels were shown before, so they are
// read whole; what is timed is the editor's own work.
void EditorOpenAndClose(benchmark::State& state) {
    const bool another = state.range(0) != 0;
    QTemporaryDir folder;
    const QString programFolder = folder.path() + QLatin1Char('/');
    const QString path = programFolder + QStringLiteral("large.FDX");
    {
        TFDXPage page;
        page.AddLayout(FullLayout());
        page.SetLayout(FullLayout().LayoutName, false);
        for (int n : {1, 2})
            page.CellRtfText(n)->LoadRtf(LabelRtf(1 << 20, n));
        page.SaveToFile(path);
    }
    TScriptedUserInterface ui;
    TMainForm form(TProgramContext{programFolder, 96, QRect(0, 0, 1280, 1024), &ui, {}});
    form.show();
    form.FormActivate();
    form.OpenFolioFile(path);
    form.EndCellEdit();
    for (int n : {1, 2})
        form.FolioPanel->CellRtfText(n)->RtfText();
    QCoreApplication::processEvents();
    int cell = 1;
    for (auto _ : state) {
        if (another)
            cell = 3 - cell;
        const auto start = std::chrono::steady_clock::now();
        form.FolioPanel->ClickCell(cell);
        QCoreApplication::processEvents();
        form.EndCellEdit();
        QCoreApplication::processEvents();
        Record(another ? "editor open and close, another label" : "editor open and close",
               std::chrono::steady_clock::now() - start);
    }
    if (form.Modified)
        state.SkipWithError("the page counts as changed");
}
BENCHMARK(EditorOpenAndClose)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void SaveAndEditorFigures(const std::function<double(const std::string&)>& ms) {
    const std::pair<const char*, const char*> saves[] = {{"10000", "at most 0.1 at 10 KB"},
                                                         {"100000", "at most 0.1 at 100 KB"}};
    for (const auto& [labelBytes, goal] : saves) {
        const double rewrite = ms(std::string("rewrite ") + labelBytes);
        if (rewrite > 0)
            Figure(6, ms(std::string("save ") + labelBytes) / rewrite, goal);
    }
    const double frameMs = 1000.0 / 60;
    if (ms("editor open and close") > 0)
        Figure(7, ms("editor open and close") / frameMs, "the same label, at most 0.25");
    if (ms("editor open and close, another label") > 0)
        Figure(7, ms("editor open and close, another label") / frameMs,
               "another label, at most 0.25");
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto ms = [](const char* name) {
        const auto found = Fastest.find(name);
        return found == Fastest.end() ? 0.0 : found->second;
    };
    for (const auto& [name, fastest] : Fastest)
        std::printf("fastest %s: %.2f ms\n", name.c_str(), fastest);
    if (ms("paint naive 1000") > 0)
        Figure(1, ms("paint ours 1000") / ms("paint naive 1000"), "at most 0.6");
    if (ms("paint ours 1000") > 0)
        Figure(2, ms("paint ours 10000") / ms("paint ours 1000"), "paint at most 1.5");
    if (ms("load 1000") > 0)
        Figure(2, ms("load 10000") / ms("load 1000"), "load at most 2.5");
    Figure(3, ms("load 1000") / LoadTodayMs, "at most 0.6");
    Figure(4, HeapOfOpenPageMb(), "at most 6 MB");
    KeystrokeFigure();
    SaveAndEditorFigures([&](const std::string& name) { return ms(name.c_str()); });
    ShortLabelsFigure();
    return 0;
}
