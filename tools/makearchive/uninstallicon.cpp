#include "uninstallicon.h"

#include "littleendian.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>

namespace {

constexpr int kSize = 16;

// A waste bin in the launcher's dark-and-amber look, with a red cross.
QImage DrawBin()
{
    QImage image(kSize, kSize, QImage::Format_ARGB32);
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
    p.end();
    return image;
}

QByteArray EncodeIco(const QImage& image)
{
    constexpr quint32 pixelBytes = kSize * kSize * 4;
    constexpr quint32 maskBytes = kSize * 4; // one bit per pixel, rows padded to 32 bits
    constexpr quint32 headerBytes = 40;
    QByteArray ico;
    Put16(ico, 0); // reserved
    Put16(ico, 1); // icon
    Put16(ico, 1); // one image
    ico.append(char(kSize)).append(char(kSize)).append(char(0)).append(char(0));
    Put16(ico, 1);  // planes
    Put16(ico, 32); // bits per pixel
    Put32(ico, headerBytes + pixelBytes + maskBytes);
    Put32(ico, 6 + 16);
    Put32(ico, headerBytes);
    Put32(ico, kSize);
    Put32(ico, kSize * 2); // colour rows plus mask rows
    Put16(ico, 1);
    Put16(ico, 32);
    Put32(ico, 0); // BI_RGB
    Put32(ico, pixelBytes + maskBytes);
    Put32(ico, 0);
    Put32(ico, 0);
    Put32(ico, 0);
    Put32(ico, 0);
    QByteArray mask;
    for (int y = kSize - 1; y >= 0; --y) { // bottom-up
        quint32 bits = 0;
        for (int x = 0; x < kSize; ++x) {
            const QRgb pixel = image.pixel(x, y);
            ico.append(char(qBlue(pixel))).append(char(qGreen(pixel)));
            ico.append(char(qRed(pixel))).append(char(qAlpha(pixel)));
            if (qAlpha(pixel) == 0)
                bits |= 0x80000000u >> x;
        }
        char row[4];
        qToBigEndian<quint32>(bits, row);
        mask.append(row, 4);
    }
    return ico + mask;
}

} // namespace

QByteArray MakeUninstallIcon()
{
    return EncodeIco(DrawBin());
}
