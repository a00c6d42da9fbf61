// A real process that saves for the tests of killed saves (tst_atomicfile).
//
//   atomicsave_probe FILE KILOBYTES [--named] [--stop-at POINT] [--saves N]
//
// Saves FILE again and again (N times, or until killed) with WriteNativeFileAtomically,
// save k holding KILOBYTES kilobytes of the letter 'a' + k % 26. Before each save it
// prints "writing k", after it "saved k", and at each point of the save the file code
// reports, "at POINT". With --stop-at it stops at that point of the first save, after
// printing "stopped POINT", until a line arrives on standard input (or for ever, to be
// killed there). With --named it saves as on a file system without O_TMPFILE.
// A failed save prints "failed k: reason" and ends with code 1.

#include "base/AtomicFile.h"

#include <QByteArray>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

const char* StopAt = nullptr;
bool Stopped = false;

void Say(const char* what, const char* detail) {
    std::printf("%s %s\n", what, detail);
    std::fflush(stdout);
}

void AtPoint(const char* point) {
    Say("at", point);
    if (StopAt && !Stopped && std::strcmp(point, StopAt) == 0) {
        Stopped = true;
        Say("stopped", point);
        char line[16];
        (void)!::read(0, line, sizeof line);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 3)
        return 2;
    const QByteArray file = argv[1];
    const qsizetype size = qsizetype(std::atol(argv[2])) * 1024;
    long saves = -1;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--named") == 0)
            AtomicFileTesting::SetNamedTemporaryOnly(true);
        else if (std::strcmp(argv[i], "--stop-at") == 0 && i + 1 < argc)
            StopAt = argv[++i];
        else if (std::strcmp(argv[i], "--saves") == 0 && i + 1 < argc)
            saves = std::atol(argv[++i]);
        else
            return 2;
    }
    AtomicFileTesting::SetHook(AtPoint);
    for (long k = 1; saves < 0 || k <= saves; ++k) {
        const QByteArray number = QByteArray::number(qlonglong(k));
        Say("writing", number.constData());
        const AtomicWriteResult result =
            WriteNativeFileAtomically(file, QByteArray(size, char('a' + k % 26)));
        if (!result.ok()) {
            Say("failed", (number + ": " + result.reason.toUtf8()).constData());
            return 1;
        }
        Say("saved", number.constData());
    }
    return 0;
}
