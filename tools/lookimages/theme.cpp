#include "theme.h"

namespace lookimages {

QColor withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

QImage newImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QFont labelFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QColor headerColorAt(int row)
{
    const QColor top(0x2b, 0x31, 0x3e);
    const QColor bottom(0x1e, 0x23, 0x2d);
    const double t = qBound(0.0, row / double(kHeaderHeight - 1), 1.0);
    auto mix = [t](int a, int b) { return qRound(a + (b - a) * t); };
    return QColor(mix(top.red(), bottom.red()), mix(top.green(), bottom.green()),
                  mix(top.blue(), bottom.blue()));
}

} // namespace lookimages
