/*
 * Works out where windows and dialogs go on the screens, and gives other code shared helpers for
 * the busy cursor, the printer check and the settings path. PlaceOnScreens works only on numbers
 * handed to it, which AvailableScreenGeometries and FrameMargins can supply. CentreDialog is split
 * the same way: its widget form collects sizes and states, and its rectangle form does the
 * arithmetic. No state is kept here; whether the program is busy is read from Qt's own stack of
 * override cursors.
 */
#include "WindowOperations.h"

#include "UserInterface.h"
#include "base/SettingsFile.h"
#include "printing/PrinterAvailability.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdint>

namespace WindowOperations {

QString DefaultProgramFolder() {
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

QString SettingsFileName(const QString& programFolder) {
    return SettingsFile::In(programFolder);
}

int PrimaryScreenPixelsPerInch() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}

QRect PrimaryScreenGeometry() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

QList<QRect> AvailableScreenGeometries() {
    QList<QRect> screens;
    const QScreen* primary = QGuiApplication::primaryScreen();
    // The order counts: PlaceOnScreens keeps the earlier of two equally good screens, so with this
    // list a tie goes to the primary.
    if (primary)
        screens << primary->availableGeometry();
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != primary)
            screens << screen->availableGeometry();
    return screens;
}

namespace {

// Pixels between two ranges on one axis, 0 when they meet.
std::int64_t Gap(std::int64_t first, std::int64_t end, std::int64_t areaFirst,
                 std::int64_t areaEnd) {
    if (end <= areaFirst)
        return areaFirst - end;
    if (first >= areaEnd)
        return first - areaEnd;
    return 0;
}

// Pixels two ranges share. The floor of 0 matters because PlaceOnScreens multiplies the two axes:
// a window 10 pixels short of a screen on both would otherwise give -10 * -10 = 100 and pass for
// an overlap.
std::int64_t Overlap(std::int64_t first, std::int64_t end, std::int64_t areaFirst,
                     std::int64_t areaEnd) {
    return std::max<std::int64_t>(0, std::min(end, areaEnd) - std::max(first, areaFirst));
}

} // namespace

std::optional<QRect> PlaceOnScreens(int left, int top, int right, int bottom,
                                    const QList<QRect>& screens, const QMargins& frame) {
    // In 64 bits: the saved values may be anything a file can hold.
    const std::int64_t l = std::int64_t(left) - frame.left();
    const std::int64_t t = std::int64_t(top) - frame.top();
    const std::int64_t r = std::int64_t(right) + frame.right();
    const std::int64_t b = std::int64_t(bottom) + frame.bottom();
    // An empty list has to leave here, since best is dereferenced after the loop.
    if (right <= left || bottom <= top || screens.isEmpty())
        return std::nullopt;
    const QRect* best = nullptr;
    std::int64_t bestOverlap = 0;
    long double bestDistance = 0;
    for (const QRect& screen : screens) {
        const std::int64_t sl = screen.left(), st = screen.top();
        const std::int64_t sr = sl + screen.width(), sb = st + screen.height();
        const std::int64_t overlap = Overlap(l, r, sl, sr) * Overlap(t, b, st, sb);
        // Gaps near 2^31, squared and added, reach about 2^63, the limit of a signed 64-bit
        // integer; hence the floating type.
        const long double dx = Gap(l, r, sl, sr), dy = Gap(t, b, st, sb);
        const long double distance = dx * dx + dy * dy;
        // The first screen is taken whatever its numbers. A later one must overlap strictly more,
        // and distance decides only while nothing overlaps: with overlaps of 0, 5000 and 3000 the
        // second screen wins.
        if (!best || overlap > bestOverlap ||
            (bestOverlap == 0 && overlap == 0 && distance < bestDistance)) {
            best = &screen;
            bestOverlap = overlap;
            bestDistance = distance;
        }
    }
    const QRect area = *best;
    // The outer size no larger than the area, then its corner moved inside it.
    const std::int64_t width = std::min<std::int64_t>(r - l, area.width());
    const std::int64_t height = std::min<std::int64_t>(b - t, area.height());
    // The size was cut to the area first, so the upper bound of the clamp cannot fall below the
    // lower one. On an area from 0 to 1920, an outer range of 1800 to 2200 keeps its width of 400
    // and moves to 1520.
    const std::int64_t outerLeft =
        std::clamp<std::int64_t>(l, area.left(), std::int64_t(area.left()) + area.width() - width);
    const std::int64_t outerTop =
        std::clamp<std::int64_t>(t, area.top(), std::int64_t(area.top()) + area.height() - height);
    // The caller gets the inner rectangle, so the frame comes off again; the floor of 1 keeps it
    // from being empty where the frame fills the whole area.
    const int innerWidth = int(std::max<std::int64_t>(1, width - frame.left() - frame.right()));
    const int innerHeight = int(std::max<std::int64_t>(1, height - frame.top() - frame.bottom()));
    return QRect(int(outerLeft + frame.left()), int(outerTop + frame.top()), innerWidth,
                 innerHeight);
}

QMargins FrameMargins(const QWidget* window) {
    // QRect's right and bottom are the last pixel inside, in both rectangles alike, so the
    // differences need no correction by one.
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

QRect CentreDialog(const QSize& form, bool isMainWindow, bool mainMaximised, const QRect& main,
                   const QRect& screen) {
    // A form larger than what it is centred on sticks out on both sides: 401 wide over a main
    // window 300 wide at left 100, its offset is -101 / 2 = -50 and it starts at 50.
    if (isMainWindow || mainMaximised)
        return QRect(QPoint(screen.left() + (screen.width() - form.width()) / 2,
                            screen.top() + (screen.height() - form.height()) / 2),
                     form);
    return QRect(QPoint(main.left() + (main.width() - form.width()) / 2,
                        main.top() + (main.height() - form.height()) / 2),
                 form);
}

void CentreDialog(QWidget* form, QWidget* mainWindow, const QRect& screen) {
    // Without a main window the form counts as the main one and goes to the screen's centre, so
    // the empty rectangle below never places anything.
    const bool isMain = form == mainWindow || !mainWindow;
    const QRect main = mainWindow ? mainWindow->frameGeometry() : QRect();
    const bool maximised = mainWindow && mainWindow->isMaximized();
    // Outer sizes on both sides, as move() places the outer corner; before the window
    // system has given the form its frame, that is its own size.
    form->move(
        CentreDialog(form->frameGeometry().size(), isMain, maximised, main, screen).topLeft());
}

// The busy cursor is a state, not a count: EndBusy after any number of BeginBusy
// calls (or none) leaves the normal cursor.
void BeginBusy() {
    // Qt stacks override cursors; pushing only when there is none keeps repeated calls from piling
    // up.
    if (!QApplication::overrideCursor())
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void EndBusy() {
    // Each restore pops one cursor, so the loop empties the stack, including cursors set
    // elsewhere.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

bool CheckPrinter(bool report, TUserInterface& ui, QWidget* parent) {
    // Asked once, so the message describes the same state that decided the answer.
    const TPrinterState state = ui.PrinterState();
    if (state == TPrinterState::Ready)
        return true;
    if (report)
        ui.Inform(parent, PrinterStateMessage(state));
    return false;
}

} // namespace WindowOperations
