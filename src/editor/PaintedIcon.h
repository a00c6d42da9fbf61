#pragma once

#include <QIcon>

#include <functional>

class QPainter;

// An icon drawn in code, so that it needs no image files: paint draws into a square of
// size x size pixels (antialiased), once for screens of one device pixel a pixel and
// once for those of two.
QIcon PaintedIcon(int size, const std::function<void(QPainter&)>& paint);
