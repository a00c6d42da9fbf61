/*
 * Times one pass of a recent-files list over a large generated settings file, with a real QMenu
 * attached. The input is built once in memory, and each pass starts from a fresh copy on disk and
 * a new menu.
 */
#include "widgets/MRUFileList.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A settings file whose recent-files section holds 30,000 entries: loading it,
// showing them in the File menu and writing them back.
void BM_RecentFiles30000(benchmark::State& state) {
    const int entries = 30000;
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("TABWR.ini"));
    QByteArray bytes = "[Zooming]\nMain=100\n\n[MRU]\n";
    // Keys run from F0 to F29999; i = 2 gives "F2=/home/user/labels/page2.FDX".
    for (int i = 0; i < entries; ++i)
        bytes += "F" + QByteArray::number(i) + "=/home/user/labels/page" + QByteArray::number(i) +
                 ".FDX\n";
    for (auto _ : state) {
        state.PauseTiming();
        // Rewritten every pass, untimed, because SaveToSettings is pointed at this same file.
        if (QFile file(ini); file.open(QIODevice::WriteOnly))
            file.write(bytes);
        QMenu menu(QStringLiteral("&File"));
        menu.addAction(QStringLiteral("E&xit"));
        state.ResumeTiming();
        // Declared after menu, so destroyed before it; both teardowns fall inside the timed part.
        TMRUFileList list;
        list.AutoSave = false;
        list.AutoSaveName = ini;
        list.AutoSaveKey = QStringLiteral("MRU");
        list.SetFileMenu(&menu);
        list.LoadFromSettings();
        list.SaveToSettings();
        benchmark::DoNotOptimize(menu.actions().size());
    }
}
BENCHMARK(BM_RecentFiles30000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    // Must precede QApplication, which picks its platform plugin on construction; offscreen needs
    // no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // menus are widgets
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
