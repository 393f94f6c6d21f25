#include "uninstallicon.h"

#include "littleendian.h"

#include <QImage>
#include <QtEndian>

namespace {

constexpr int kSize = 16;

QByteArray encodeIco(const QImage& image)
{
    constexpr quint32 pixelBytes = kSize * kSize * 4;
    constexpr quint32 maskBytes = kSize * 4; // one bit per pixel, rows padded to 32 bits
    constexpr quint32 headerBytes = 40;
    QByteArray ico;
    put16(ico, 0); // reserved
    put16(ico, 1); // icon
    put16(ico, 1); // one image
    ico.append(char(kSize)).append(char(kSize)).append(char(0)).append(char(0));
    put16(ico, 1);  // planes
    put16(ico, 32); // bits per pixel
    put32(ico, headerBytes + pixelBytes + maskBytes);
    put32(ico, 6 + 16);
    put32(ico, headerBytes);
    put32(ico, kSize);
    put32(ico, kSize * 2); // colour rows plus mask rows
    put16(ico, 1);
    put16(ico, 32);
    put32(ico, 0); // BI_RGB
    put32(ico, pixelBytes + maskBytes);
    put32(ico, 0);
    put32(ico, 0);
    put32(ico, 0);
    put32(ico, 0);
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

QByteArray encodeUninstallIcon(const QString& pngPath)
{
    const QImage image(pngPath, "png");
    if (image.size() != QSize(kSize, kSize))
        return {};
    return encodeIco(image.convertToFormat(QImage::Format_ARGB32));
}
