#pragma once

// Scaled screens. On a screen with a device pixel ratio above 1 a widget's logical pixel
// covers several device pixels, and Qt paints child widgets at fractional device
// positions. Views that must be exact to the pixel (the page view and the label editor
// over it) work in device pixels at the screen's real resolution, and each snaps its
// origin to the device pixel grid by the same rule, so their pixels line up.

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace DevicePixels {

// The resolution of the device pixels: 96 logical pixels per inch at a ratio of 1.25
// are 120 device pixels per inch.
inline int PixelsPerInch(int logicalPixelsPerInch, qreal ratio) {
    return std::max(1, int(std::lround(logicalPixelsPerInch * std::max<qreal>(ratio, 0.01))));
}

// The device pixel a fractional device position belongs to (halves go right and down).
inline QPoint Snap(const QPointF& device) {
    return QPoint(int(std::floor(device.x() + 0.5)), int(std::floor(device.y() + 0.5)));
}

// A position on the sheet in logical pixels as the device pixel nearest to it (halves go
// right and down, as Snap); at a ratio of 1 the position itself. The page view lays the
// sheet out at the screen's logical resolution, where the layouts were designed, and
// places every edge by this rule, so that what lines up there (a decoration's bars under
// a label's text area) lines up on every screen; converting each length at the device
// resolution instead rounds lengths of nearly the same size to different pixels.
inline std::int32_t FromLogical(std::int32_t logical, qreal ratio) {
    const double device = std::floor(double(logical) * ratio + 0.5);
    return std::int32_t(std::clamp(device, double(INT32_MIN), double(INT32_MAX)));
}

// The smallest rectangle of whole logical pixels covering a rectangle of device pixels.
inline QRect ToLogicalCovering(const QRect& device, qreal ratio) {
    const int left = int(std::floor(device.left() / ratio));
    const int top = int(std::floor(device.top() / ratio));
    const int right = int(std::ceil((device.left() + device.width()) / ratio));
    const int bottom = int(std::ceil((device.top() + device.height()) / ratio));
    return QRect(left, top, right - left, bottom - top);
}

// A device length as whole logical pixels, rounded up.
inline int ToLogicalCeil(int device, qreal ratio) {
    return int(std::ceil(device / ratio - 1e-9));
}

} // namespace DevicePixels
