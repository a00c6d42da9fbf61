// Select Layout with the installed label template databases: reading them (what its
// first opening costs), narrowing the list by one keystroke in the filtering function
// alone, and in the dialog with its thousands of entries. Without the databases, the
// shipped layouts are repeated to the same number of entries.

#include "layouts/LayoutCatalog.h"
#include "layouts/LayoutLibrary.h"
#include "layouts/SelectLayout.h"

#include <QApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>

namespace {

// The keystrokes of typing two searches, one after the other.
const QStringList Typed = {
    QStringLiteral("a"),          QStringLiteral("av"),         QStringLiteral("ave"),
    QStringLiteral("aver"),       QStringLiteral("avery"),      QStringLiteral("avery "),
    QStringLiteral("avery 5"),    QStringLiteral("avery 51"),   QStringLiteral("avery 516"),
    QStringLiteral("avery 5160"), QStringLiteral("6"),          QStringLiteral("63"),
    QStringLiteral("63."),        QStringLiteral("63.5"),       QStringLiteral("63.5 "),
    QStringLiteral("63.5 x"),     QStringLiteral("63.5 x "),    QStringLiteral("63.5 x 3"),
    QStringLiteral("63.5 x 38"),  QStringLiteral("63.5 x 38."), QStringLiteral("63.5 x 38.1"),
};

constexpr int Entries = 3000;

struct TSources {
    TLabelLayoutArray Library;
    QList<TOfferedLayout> Databases;
};

const TSources& Sources() {
    static const TSources sources = [] {
        TSources s;
        LoadLLOFile(QStringLiteral(TABWRIGHT_BIN_DIR "/"), s.Library, [](const QString&) {});
        s.Databases = LayoutCatalog::BesideLibrary(
            s.Library, LabelTemplates::ReadFolders(LabelTemplates::InstalledFolders()).Layouts);
        // Filled up to the entries the real databases give, where they are missing.
        const QList<TOfferedLayout> ours =
            LayoutCatalog::FromLibrary(s.Library, TLayoutOrigin::Shipped);
        for (int i = 0; s.Databases.size() < Entries && !ours.isEmpty(); ++i) {
            TOfferedLayout copy = ours[i % ours.size()];
            copy.Origin = TLayoutOrigin::GLabels;
            copy.Record.LayoutName += " " + QByteArray::number(i);
            s.Databases << copy;
        }
        return s;
    }();
    return sources;
}

void ReadInstalledDatabases(benchmark::State& state) {
    const QStringList folders = LabelTemplates::InstalledFolders();
    qsizetype layouts = 0;
    for (auto _ : state) {
        const TTemplateReading reading = LabelTemplates::ReadFolders(folders);
        layouts = reading.Layouts.size();
        benchmark::DoNotOptimize(layouts);
    }
    state.counters["layouts"] = double(layouts);
}
BENCHMARK(ReadInstalledDatabases)->Unit(benchmark::kMillisecond);

// The filtering function over every entry, one keystroke per iteration.
void NarrowByOneKeystroke(benchmark::State& state) {
    const TSources& s = Sources();
    const LayoutCatalog::TListed listed = LayoutCatalog::Listed(
        LayoutCatalog::FromLibrary(s.Library, TLayoutOrigin::Shipped), s.Databases);
    qsizetype keystroke = 0;
    for (auto _ : state) {
        const QList<int> matching =
            LayoutCatalog::Matching(listed.SearchTexts, Typed[keystroke++ % Typed.size()]);
        benchmark::DoNotOptimize(matching.size());
    }
    state.counters["entries"] = double(listed.Entries.size());
}
BENCHMARK(NarrowByOneKeystroke)->Unit(benchmark::kMicrosecond);

// The same in the dialog: its list shows and hides its rows and moves the highlight.
void NarrowTheDialogByOneKeystroke(benchmark::State& state) {
    const TSources& s = Sources();
    TSelectLayout dialog;
    dialog.LayoutSource = &s.Library;
    dialog.DatabaseSource = &s.Databases;
    dialog.FillLayouts();
    dialog.FormCreate();
    qsizetype keystroke = 0;
    for (auto _ : state)
        dialog.SearchField->setText(Typed[keystroke++ % Typed.size()]);
    state.counters["entries"] = double(dialog.LayoutList->count());
}
BENCHMARK(NarrowTheDialogByOneKeystroke)->Unit(benchmark::kMicrosecond);

// Filling the dialog's list, once per opening.
void FillTheDialog(benchmark::State& state) {
    const TSources& s = Sources();
    TSelectLayout dialog;
    dialog.LayoutSource = &s.Library;
    dialog.DatabaseSource = &s.Databases;
    for (auto _ : state)
        dialog.FillLayouts();
}
BENCHMARK(FillTheDialog)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
