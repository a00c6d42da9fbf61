#pragma once

#include <QIcon>
#include <QPixmap>

class QPainter;

// The program's picture: a sheet of folder labels. Drawn in code, so it is sharp
// at any size and needs no image files.
QPixmap ProgramPicture(int size);
// The same picture drawn on any painter, size units square (the desktop's icons).
void DrawProgramPicture(QPainter& painter, qreal size);
QIcon ProgramIcon();

// Pictures of the tool strip's buttons, drawn in code for desktops without an icon
// theme that has them.
enum class TToolPicture { ZoomIn, ZoomOut, Print, CloneNext, CloneAll, Symbol };
QIcon ToolIcon(TToolPicture picture);
