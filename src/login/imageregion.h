#pragma once

#include <QImage>
#include <QRegion>

namespace launcher {

// The pixels of image that are not keyColour: a colour-keyed window's shape.
QRegion regionWithoutColour(const QImage& image, QRgb keyColour);

// The pixels whose alpha is at least minimumAlpha: a per-pixel-alpha
// window's shape.
QRegion regionWithAlpha(const QImage& image, int minimumAlpha);

} // namespace launcher
