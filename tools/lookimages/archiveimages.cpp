// The pictures that ship inside the embedded archive rather than as
// resources: the uninstall entry's icon, which make-archive packs as an ICO.
#include "theme.h"

#include <QPainter>
#include <QPainterPath>

namespace lookimages {

namespace {

// A waste bin in the launcher's dark-and-amber look, with a red cross.
QImage uninstallIcon()
{
    // Not premultiplied: the ICO stores straight alpha.
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor body(0x3a, 0x40, 0x4a);
    const QColor rim(0xe0, 0xa8, 0x3c);
    p.setPen(QPen(rim, 1.0));
    p.setBrush(body);
    QPainterPath bin;
    bin.moveTo(3.5, 4.5);
    bin.lineTo(12.5, 4.5);
    bin.lineTo(11.5, 14.5);
    bin.lineTo(4.5, 14.5);
    bin.closeSubpath();
    p.drawPath(bin);
    p.drawRect(QRectF(2.5, 2.5, 11, 2));  // lid
    p.drawRect(QRectF(6.5, 1.0, 3, 1.5)); // handle
    p.setPen(QPen(QColor(0xe5, 0x48, 0x3c), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6.0, 7.5), QPointF(10.0, 11.5));
    p.drawLine(QPointF(10.0, 7.5), QPointF(6.0, 11.5));
    return image;
}

} // namespace

ImageList archiveImages()
{
    return {{QStringLiteral("archive/uninstall.png"), uninstallIcon()}};
}

} // namespace lookimages
