#include "login/imageregion.h"

#include <QList>
#include <QRect>

#include <functional>

namespace launcher {

namespace {

// One rectangle per run of kept pixels in a row; rows top to bottom and runs
// left to right is the band order QRegion::setRects takes.
QRegion regionOf(const QImage& source, const std::function<bool(QRgb)>& keep)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    QList<QRect> runs;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x = 0;
        while (x < image.width()) {
            while (x < image.width() && !keep(row[x]))
                ++x;
            const int start = x;
            while (x < image.width() && keep(row[x]))
                ++x;
            if (x > start)
                runs.append(QRect(start, y, x - start, 1));
        }
    }
    QRegion region;
    region.setRects(runs.constData(), static_cast<int>(runs.size()));
    return region;
}

} // namespace

QRegion regionWithoutColour(const QImage& image, QRgb keyColour)
{
    const QRgb key = keyColour | 0xFF000000u;
    return regionOf(image, [key](QRgb pixel) { return (pixel | 0xFF000000u) != key; });
}

QRegion regionWithAlpha(const QImage& image, int minimumAlpha)
{
    return regionOf(image, [minimumAlpha](QRgb pixel) { return qAlpha(pixel) >= minimumAlpha; });
}

} // namespace launcher
