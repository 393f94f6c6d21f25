#pragma once

#include <QFont>
#include <QIcon>
#include <QImage>
#include <QString>

namespace launcher {

// Images are Qt resources named by their id: ":/png/<id>.png" (32-bit with
// alpha), ":/bitmap/<id>.png" (24-bit, pure green marks see-through pixels)
// and ":/icon/<id>.png".
QString pngResourcePath(int id);
QString bitmapResourcePath(int id);
QString iconResourcePath(int id);

// The PNG image with this id, or a null image when there is none or it
// cannot be decoded (logged).
QImage loadPngImage(int id);

// The 24-bit bitmap with this id, or a null image (logged).
QImage loadBitmapImage(int id);

// The window and tray icon with this id; an empty icon when missing (logged).
QIcon loadIconResource(int id);

enum class FontStyle { Regular, Bold };

// The "arial" family at a size in pixels; the system's sans-serif face
// stands in where Arial is not installed, and CJK glyphs come from the
// fallback fonts.
QFont makeArialFont(FontStyle style, qreal pixelSize);

} // namespace launcher
