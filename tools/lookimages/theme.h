#pragma once

#include "base/imageids.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QString>

namespace lookimages {

// One finished picture and where it goes, e.g. "png/<id>.png".
struct NamedImage
{
    QString path;
    QImage image;
};
using ImageList = QList<NamedImage>;

// The palette: dark slate with a warm gold accent.
namespace colors {
inline const QColor kBandTop(0x2a, 0x30, 0x3d);
inline const QColor kBandBottom(0x1a, 0x1e, 0x27);
inline const QColor kPanelTop(0x1f, 0x24, 0x2f);
inline const QColor kPanelBottom(0x13, 0x16, 0x1d);
inline const QColor kEdge(0x3a, 0x42, 0x52);
inline const QColor kGold(0xd9, 0xa7, 0x4a);
inline const QColor kGoldLight(0xf3, 0xcd, 0x7e);
inline const QColor kGoldDark(0x9c, 0x72, 0x2a);
inline const QColor kGlyph(0xc6, 0xcc, 0xd8);
inline const QColor kText(0xe4, 0xe8, 0xef);
inline const QColor kDanger(0xc9, 0x3f, 0x3a);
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

// Where a picture of an id goes in the output folder; the product loads it
// under the same id.
using launcher::images::bitmapFile;
using launcher::images::iconFile;
using launcher::images::pngFile;

// The three looks of an image button, and its pictures in each.
enum class Look { Normal, Hover, Pressed };
template <typename Draw>
void appendStates(ImageList& images, const launcher::images::StatePictures& pictures, Draw draw)
{
    images.append({pngFile(pictures.normal), draw(Look::Normal)});
    images.append({pngFile(pictures.hover), draw(Look::Hover)});
    images.append({pngFile(pictures.pressed), draw(Look::Pressed)});
}

ImageList bandImages();
ImageList boxImages();
ImageList loginImages();
ImageList overlayImages();
ImageList archiveImages();

} // namespace lookimages
