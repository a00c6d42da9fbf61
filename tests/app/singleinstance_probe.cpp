// A stand-in for the program in the single-instance tests: a real process that
// applies the rule for a given program file name and runtime folder.
//
//   singleinstance_probe KEY FOLDER [--busy MS] [--lifetime MS] [--open PATH]
//
// Prints "primary" or "secondary". A secondary ends at once with code 0, as the
// program does; with --open it hands PATH to the primary. A primary prints "raise N"
// for the N-th request to come to the front, "open PATH" for a page handed to it,
// answers "count" on standard input with "count N", and ends on "quit", at the end
// of standard input or after its lifetime (30 s unless given). With --busy it sleeps
// that long before serving requests, like a copy whose event loop is held up.

#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

void Say(const QByteArray& line) {
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // As the program does: a display name that differs from the file name.
    QCoreApplication::setApplicationName(QStringLiteral("Tabwright"));

    QStringList args = QCoreApplication::arguments().mid(1);
    int busyMs = 0;
    int lifetimeMs = 30000;
    QString openFile;
    for (int i = 0; i + 1 < args.size();) {
        if (args[i] == QLatin1String("--busy")) {
            busyMs = args[i + 1].toInt();
            args.remove(i, 2);
        } else if (args[i] == QLatin1String("--open")) {
            openFile = args[i + 1];
            args.remove(i, 2);
        } else if (args[i] == QLatin1String("--lifetime")) {
            lifetimeMs = args[i + 1].toInt();
            args.remove(i, 2);
        } else {
            ++i;
        }
    }
    if (args.size() != 2) {
        std::fputs(
            "usage: singleinstance_probe KEY FOLDER [--busy MS] [--lifetime MS] [--open PATH]\n",
            stderr);
        return 2;
    }

    TSingleInstance instance(args[0], args[1]);
    if (!instance.TryBecomePrimary(openFile)) {
        Say("secondary");
        return 0;
    }
    Say("primary");

    int raises = 0;
    QObject::connect(&instance, &TSingleInstance::RaiseRequested, &app,
                     [&raises] { Say("raise " + QByteArray::number(++raises)); });
    QObject::connect(&instance, &TSingleInstance::OpenRequested, &app,
                     [](const QString& path) { Say("open " + path.toUtf8()); });

    QByteArray input;
    QSocketNotifier stdinNotifier(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&stdinNotifier, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            stdinNotifier.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        input.append(buffer, got);
        qsizetype end;
        while ((end = input.indexOf('\n')) >= 0) {
            const QByteArray command = input.left(end).trimmed();
            input.remove(0, end + 1);
            if (command == "quit")
                QCoreApplication::quit();
            else if (command == "count")
                Say("count " + QByteArray::number(raises));
        }
    });
    QTimer::singleShot(lifetimeMs, &app, &QCoreApplication::quit);

    if (busyMs > 0)
        QThread::msleep(busyMs);
    return QCoreApplication::exec();
}
