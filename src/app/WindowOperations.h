#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QString>

#include <optional>

class QWidget;
class TUserInterface;

// The window operations every dialog and command shares.
namespace WindowOperations {

// The folder of the program file, always ending in a separator.
QString DefaultProgramFolder();

// ProgramFolder + "TABWR.ini".
QString SettingsFileName(const QString& programFolder);

// The primary screen's logical pixels per inch (vertical), 96 without a screen.
int PrimaryScreenPixelsPerInch();
QRect PrimaryScreenGeometry();
// The available area (without panels and docks) of every screen, the primary first.
QList<QRect> AvailableScreenGeometries();

// Where a saved window rectangle (Right and Bottom one past its last pixel, as the
// settings file holds them) is shown: on the screen it overlaps most, or else the
// nearest one, made no larger than that screen's available area and moved wholly
// inside it, frame included. Empty when the rectangle has no area or there is no
// screen. Any values, however large or negative, give a rectangle on a screen.
std::optional<QRect> PlaceOnScreens(int left, int top, int right, int bottom,
                                    const QList<QRect>& screens, const QMargins& frame = {});

// The window system's frame round a window; none before it has framed the window.
QMargins FrameMargins(const QWidget* window);

// Centres a form: on the screen when it is the main window or the main window is
// maximised, else over the main window; divisions truncate toward zero.
QRect CentreDialog(const QSize& form, bool isMainWindow, bool mainMaximised, const QRect& main,
                   const QRect& screen);
void CentreDialog(QWidget* form, QWidget* mainWindow, const QRect& screen);

// The hourglass over the whole program, and back.
void BeginBusy();
void EndBusy();

// True when at least one printer is installed and a default printer is set;
// otherwise false, telling the user why when report is true.
bool CheckPrinter(bool report, TUserInterface& ui, QWidget* parent);

} // namespace WindowOperations
