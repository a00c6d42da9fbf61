#include "ApplicationStyle.h"
#include "MainForm.h"
#include "Program.h"
#include "SingleInstance.h"
#include "WindowOperations.h"
#include "base/AtomicFile.h"
#include "base/NativeFileName.h"
#include "fonts/SymbolFontFolders.h"
#include "layouts/LabelTemplates.h"
#include "page/FDXPagePanel.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <string_view>

namespace {

// With TABWRIGHT_STARTUP_PROBE set, the program quits once its main window is
// painted: the start-up benchmark times that. Set to "report", it also says what it
// found (the layouts, the help, the settings file, the page open) and ends through the window's
// own close, as Exit does: the installation tests read that.
class StartupProbe : public QObject {
public:
    StartupProbe(TMainForm& form, bool report) : Form(form), Report(report) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !Done) {
            Done = true;
            QTimer::singleShot(0, qApp, [this] {
                std::puts("painted");
                if (Report) {
                    std::printf("layouts %d\n", Form.FolioPanel->LayoutCount());
                    std::printf("help %s\n", QFileInfo::exists(Form.HelpFolder() +
                                                               QStringLiteral("/contents.html"))
                                                 ? "found"
                                                 : "missing");
                    std::printf("settings %s\n", qPrintable(Form.SettingsFileName()));
                    std::printf("page %s\n", qPrintable(ReadableFileName(
                                                 NativeFileName::Encode(Form.CurrentFileName))));
                }
                std::fflush(stdout);
                if (Report && !Form.close()) {
                    std::puts("close refused");
                    std::fflush(stdout);
                    QCoreApplication::exit(1);
                    return;
                }
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    TMainForm& Form;
    bool Report = false;
    bool Done = false;
};

// Whether the platform Qt is to use shows its windows through a display server (X11,
// Wayland). Qt takes the -platform option, else QT_QPA_PLATFORM: a list of names
// separated by ';', each with options after ':', tried in turn; Qt's default on Linux
// is a display server. The others (offscreen, minimal, eglfs, linuxfb, vnc) need none.
bool NeedsDisplayServer(int argc, char* argv[]) {
    QByteArray platforms = qgetenv("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--")
            break;
        if (arg == "-platform" || arg == "--platform")
            platforms = argv[i + 1];
    }
    if (platforms.isEmpty())
        return true;
    for (const QByteArray& entry : platforms.split(';')) {
        const QByteArray name = entry.split(':').constFirst().trimmed();
        if (name != "xcb" && !name.startsWith("wayland"))
            return false;
    }
    return true;
}

const char* const Usage = "usage: tabwright [PAGE.FDX]\n"
                          "Designs and prints sheets of labels.\n"
                          "  PAGE.FDX   the label page to open (in the copy already running,\n"
                          "             if there is one) instead of the last one\n"
                          "  --help     shows this text\n"
                          "  --version  shows the program's version\n";

} // namespace

int main(int argc, char* argv[]) {
    // Answered before Qt looks for a display, so they work without one.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--")
            break;
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("tabwright %s\n", TABWRIGHT_VERSION);
            return 0;
        }
    }

    // Qt would end the program with its own message and an abort.
    if (NeedsDisplayServer(argc, argv) && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fputs("tabwright needs a graphical display (DISPLAY or WAYLAND_DISPLAY is not set)\n",
                   stderr);
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(App::GlobalApplicationName);
    QApplication::setApplicationVersion(App::Version);
    QApplication::setStyle(new TApplicationStyle);

    // What Qt left of the command line: at most one page file. Read from the bytes
    // themselves, since arguments() loses those of a name that is not UTF-8.
    QStringList files;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const QString arg = NativeFileName::Decode(QByteArray(argv[i]));
        if (options && arg == QLatin1String("--")) {
            options = false;
        } else if (options && arg.startsWith(u'-')) {
            std::fprintf(stderr, "tabwright: unknown option %s\n%s", argv[i], Usage);
            return 2;
        } else {
            files << arg;
        }
    }
    if (files.size() > 1) {
        std::fprintf(stderr, "tabwright: one page file at a time\n%s", Usage);
        return 2;
    }
    const QString startFile = files.isEmpty() ? QString() : NativeFileName::Absolute(files[0]);

    // Only one copy of this program file runs; a second one brings the first to the
    // front, hands it the page it was given, and ends without a word.
    TSingleInstance instance;
    if (!instance.TryBecomePrimary(startFile))
        return 0;

    // Symbol fonts where fontconfig does not look (Wine's, the user's own folders).
    SymbolFontFolders::Register(SymbolFontFolders::Expected());
    TProgramContext context;
    context.ProgramFolder = WindowOperations::DefaultProgramFolder();
    context.StartFile = startFile;
    TProgram program(context);
    TMainForm& mainForm = program.MainForm();
    // Read when Select Layout first opens.
    mainForm.FolioPanel->Page().Databases.Folders = LabelTemplates::InstalledFolders();
    program.ServeLaterCopies(instance);

    StartupProbe probe(mainForm, qgetenv("TABWRIGHT_STARTUP_PROBE") == "report");
    if (qEnvironmentVariableIsSet("TABWRIGHT_STARTUP_PROBE"))
        mainForm.installEventFilter(&probe);
    mainForm.show();
    return QApplication::exec();
}
