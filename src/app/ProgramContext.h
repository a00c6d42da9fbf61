#pragma once

#include <QRect>
#include <QString>

class TUserInterface;

// What the main window takes from its surroundings, so tests can run the whole
// program in a temporary folder at any screen resolution.
struct TProgramContext {
    QString ProgramFolder;       // ends in a separator
    int ScreenPixelsPerInch = 0; // 0: the primary screen's logical resolution
    QRect Screen;                // empty: the primary screen's geometry
    TUserInterface* UI = nullptr;
    QString StartFile; // a page named on the command line, opened instead of the last one
};
