// The page view and the editor on a full page: 200 labels, each holding three
// lines in two fonts.

#include "BenchPages.h"
#include "ScriptedUserInterface.h"
#include "app/MainForm.h"
#include "labeltext/WPRtfStorage.h"
#include "page/FDXPagePanel.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

void FillLabel(QTextDocument* document, int n) {
    QTextCursor cursor(document);
    QTextCharFormat sans, serif;
    sans.setFontFamilies({QStringLiteral("Arial")});
    sans.setFontPointSize(7);
    serif.setFontFamilies({QStringLiteral("Times New Roman")});
    serif.setFontPointSize(6);
    serif.setFontItalic(true);
    cursor.insertText(QStringLiteral("Folder %1").arg(n), sans);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("Accounts"), serif);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("2026"), sans);
}

struct FullPage {
    TFDXPagePanel panel{nullptr, 96};
    FullPage() {
        panel.AddLayout(FullLayout());
        panel.SetLayout(FullLayout().LayoutName, false);
        for (int n = 1; n <= panel.LabelsPerPage(); ++n)
            FillLabel(panel.CellRtfText(n)->RtfText(), n);
    }
};

// Composing the whole sheet: outlines, decorations and every label's text, at a zoom
// in per cent.
void FullPaint(benchmark::State& state) {
    FullPage page;
    page.panel.SetMagnification(int(state.range(0)));
    QImage image(page.panel.width(), page.panel.height(), QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        page.panel.RenderPage(image, image.rect());
    }
}
BENCHMARK(FullPaint)->Arg(60)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// A full paint right after every label's text changed (a page just opened), at a zoom.
void FullPaintAllChanged(benchmark::State& state) {
    FullPage page;
    page.panel.SetMagnification(int(state.range(0)));
    QImage image(page.panel.width(), page.panel.height(), QImage::Format_RGB32);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        for (int n = 1; n <= page.panel.LabelsPerPage(); ++n) {
            page.panel.CellRtfText(n)->RtfText()->clear();
            FillLabel(page.panel.CellRtfText(n)->RtfText(), n + round);
        }
        image.fill(Qt::white);
        state.ResumeTiming();
        page.panel.RenderPage(image, image.rect());
    }
}
BENCHMARK(FullPaintAllChanged)->Arg(60)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// A paint request with nothing changed: the kept sheet is shown again.
void RepaintUnchanged(benchmark::State& state) {
    FullPage page;
    page.panel.show();
    QImage target(page.panel.size(), QImage::Format_RGB32);
    page.panel.render(&target);
    for (auto _ : state)
        page.panel.render(&target);
}
BENCHMARK(RepaintUnchanged)->Unit(benchmark::kMillisecond);

// One accepted keystroke in a full label: the change handler with its fit check and
// the copy into the cell.
void Keystroke(benchmark::State& state) {
    QTemporaryDir folder;
    const QString programFolder = folder.path() + QLatin1Char('/');
    QFile::copy(QStringLiteral(TABWRIGHT_BIN_DIR "/TABWR.LLO"), programFolder + "TABWR.LLO");
    TScriptedUserInterface ui;
    TMainForm form(TProgramContext{programFolder, 96, QRect(0, 0, 1280, 1024), &ui, {}});
    form.show();
    form.FormActivate();
    form.FolioPanel->AddLayout(FullLayout());
    ui.LayoutAnswers.push_back(FullLayout().LayoutName);
    form.New1Click();
    form.EndCellEdit(); // fill the page with the editor closed
    for (int n = 1; n <= form.FolioPanel->LabelsPerPage(); ++n)
        FillLabel(form.FolioPanel->CellRtfText(n)->RtfText(), n);
    form.FolioPanel->repaint(); // lays the labels out
    form.FolioPanel->ClickCell(1);
    TWPRtfStorage original;
    original.Assign(*form.FolioPanel->CellRtfText(1));
    form.WPRichText1->SetCaretPosition(3);
    for (auto _ : state) {
        form.WPRichText1->InsertText(QStringLiteral("x")); // raises the change handler
        state.PauseTiming();
        form.WPRichText1->Assign(original); // back to the full label, untimed
        form.FolioPanel->CellRtfText(1)->Assign(original);
        form.WPRichText1->SetCaretPosition(3);
        state.ResumeTiming();
    }
    if (ui.Beeps > 0)
        state.SkipWithError("the keystroke did not fit the label");
}
BENCHMARK(Keystroke)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunPageBenchmarks<QApplication>(argc, argv);
}
