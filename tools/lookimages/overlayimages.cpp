// The busy overlay's shade and the four frames of its indicator, and the
// window and tray icon.
#include "glyphs.h"
#include "theme.h"

#include "base/imageids.h"

#include <QPainter>

#include <cstddef>
#include <iterator>

namespace lookimages {

namespace {

// Clockwise from the top left: the lit square of each frame.
const QPoint kLitSquare[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

QImage shade()
{
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(0, 0, 0, 230));
    return image;
}

QImage busyFrame(QPoint lit)
{
    QImage image = newImage(23, 23);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            const bool on = QPoint(column, row) == lit;
            painter.setBrush(on ? colors::kGoldLight : withAlpha(Qt::white, 60));
            painter.drawRoundedRect(QRectF(column * 13, row * 13, 10, 10), 2, 2);
        }
    }
    return image;
}

QImage appIcon()
{
    QImage image = newImage(256, 256);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(8, 8, 240, 240);
    QLinearGradient fill(0, tile.top(), 0, tile.bottom());
    fill.setColorAt(0.0, QColor(0x2a, 0x33, 0x47));
    fill.setColorAt(1.0, QColor(0x10, 0x13, 0x1a));
    painter.setPen(QPen(colors::kGold, 6));
    painter.setBrush(fill);
    painter.drawRoundedRect(tile, 44, 44);
    drawEmblem(painter, tile.center(), 92);
    return image;
}

} // namespace

ImageList overlayImages()
{
    namespace pictures = launcher::images;
    static_assert(std::size(kLitSquare) == pictures::kBusyFrames.size());
    ImageList images{{pngFile(pictures::kOverlayShade), shade()}};
    for (std::size_t i = 0; i < pictures::kBusyFrames.size(); ++i) {
        images.append({pngFile(pictures::kBusyFrames[i]), busyFrame(kLitSquare[i])});
    }
    images.append({iconFile(pictures::kProductIcon), appIcon()});
    return images;
}

} // namespace lookimages
