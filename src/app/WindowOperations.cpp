#include "WindowOperations.h"

#include "UserInterface.h"
#include "base/SettingsFile.h"
#include "printing/PrinterAvailability.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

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

QRect CentreDialog(const QSize& form, bool isMainWindow, bool mainMaximised, const QRect& main,
                   const QRect& screen) {
    if (isMainWindow || mainMaximised)
        return QRect(QPoint(screen.left() + (screen.width() - form.width()) / 2,
                            screen.top() + (screen.height() - form.height()) / 2),
                     form);
    return QRect(QPoint(main.left() + (main.width() - form.width()) / 2,
                        main.top() + (main.height() - form.height()) / 2),
                 form);
}

void CentreDialog(QWidget* form, QWidget* mainWindow, const QRect& screen) {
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
    if (!QApplication::overrideCursor())
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void EndBusy() {
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

bool CheckPrinter(bool report, TUserInterface& ui, QWidget* parent) {
    const TPrinterState state = ui.PrinterState();
    if (state == TPrinterState::Ready)
        return true;
    if (report)
        ui.Inform(parent, PrinterStateMessage(state));
    return false;
}

} // namespace WindowOperations
