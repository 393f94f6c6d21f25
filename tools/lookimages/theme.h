#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QString>

namespace lookimages {

// One finished picture and where it goes, e.g. "png/207.png".
struct NamedImage
{
    QString path;
    QImage image;
};
using ImageList = QList<NamedImage>;

// The palette: dark slate with a warm gold accent.
namespace colors {
// Named like enumerators, read as colors::Gold.
// NOLINTBEGIN(readability-identifier-naming)
inline const QColor BandTop(0x2a, 0x30, 0x3d);
inline const QColor BandBottom(0x1a, 0x1e, 0x27);
inline const QColor PanelTop(0x1f, 0x24, 0x2f);
inline const QColor PanelBottom(0x13, 0x16, 0x1d);
inline const QColor Edge(0x3a, 0x42, 0x52);
inline const QColor Gold(0xd9, 0xa7, 0x4a);
inline const QColor GoldLight(0xf3, 0xcd, 0x7e);
inline const QColor GoldDark(0x9c, 0x72, 0x2a);
inline const QColor Glyph(0xc6, 0xcc, 0xd8);
inline const QColor Text(0xe4, 0xe8, 0xef);
inline const QColor Danger(0xc9, 0x3f, 0x3a);
// NOLINTEND(readability-identifier-naming)
} // namespace colors

QColor withAlpha(QColor color, int alpha);

// A transparent 32-bit picture of this size.
QImage newImage(int width, int height);

// The label font: a CJK face at a pixel size.
QFont labelFont(int pixelSize, bool bold);

// Colour of the login panel's header strip at a row (0 = its top row): the
// picture and the buttons laid over it use the same rows.
QColor headerColorAt(int row);
inline constexpr int kHeaderHeight = 47;

ImageList bandImages();
ImageList boxImages();
ImageList loginImages();
ImageList overlayImages();
ImageList archiveImages();

} // namespace lookimages
