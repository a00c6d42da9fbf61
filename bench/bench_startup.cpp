// From process start to the first painted main window, with the shipped library and
// no page to reopen: the program is started in a fresh program folder and told to
// quit once its window is painted.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void StartToFirstPaint(benchmark::State& state) {
    QTemporaryDir folder;
    const QString program = folder.filePath(QStringLiteral("tabwright"));
    QFile::copy(QStringLiteral(TABWRIGHT_BIN_DIR "/tabwright"), program);
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::copy(QStringLiteral(TABWRIGHT_BIN_DIR "/TABWR.LLO"), folder.filePath("TABWR.LLO"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TABWRIGHT_STARTUP_PROBE"), QStringLiteral("1"));
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, {});
        process.waitForFinished(10000);
        if (!process.readAllStandardOutput().contains("painted"))
            state.SkipWithError("the program did not report its first paint");
        state.PauseTiming();
        QFile::remove(folder.filePath("TABWR.ini")); // every start is a first start
        state.ResumeTiming();
    }
}
BENCHMARK(StartToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
