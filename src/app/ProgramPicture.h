#pragma once

#include <QIcon>
#include <QPixmap>

// The program's picture: a sheet of folder labels. Drawn in code, so it is sharp
// at any size and needs no image files.
QPixmap ProgramPicture(int size);
QIcon ProgramIcon();
