#include "ApplicationStyle.h"
#include "Program.h"
#include "SingleInstance.h"
#include "WindowOperations.h"
#include "symbols/SymbolFontFolders.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

// Restores a minimised window and brings it to the front, keeping it maximised
// when it was.
void BringToFront(QWidget* window) {
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

// With TABWRIGHT_STARTUP_PROBE set, the program quits once its main window is
// painted: the start-up benchmark times that.
class StartupProbe : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !Done) {
            Done = true;
            QTimer::singleShot(0, qApp, [] {
                std::puts("painted");
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }
    bool Done = false;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(App::GlobalApplicationName);
    QApplication::setApplicationVersion(App::Version);
    QApplication::setStyle(new TApplicationStyle);

    // Only one copy of this program file runs; a second one brings the first to the
    // front and ends without a word.
    TSingleInstance instance;
    if (!instance.TryBecomePrimary())
        return 0;

    // Symbol fonts where fontconfig does not look (Wine's, the user's own folders).
    SymbolFontFolders::Register(SymbolFontFolders::Expected());
    TProgramContext context;
    context.ProgramFolder = WindowOperations::DefaultProgramFolder();
    TProgram program(context);
    TMainForm& mainForm = program.MainForm();
    QObject::connect(&instance, &TSingleInstance::RaiseRequested, &mainForm,
                     [&mainForm] { BringToFront(&mainForm); });

    StartupProbe probe;
    if (qEnvironmentVariableIsSet("TABWRIGHT_STARTUP_PROBE"))
        mainForm.installEventFilter(&probe);
    mainForm.show();
    return QApplication::exec();
}
