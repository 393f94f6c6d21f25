#pragma once

#include <QFont>
#include <QIcon>
#include <QImage>
#include <QString>

namespace launcher {

// Images are Qt resources named by their id: ":/png/<id>.png" (32-bit with
// alpha), ":/bitmap/<id>.png" (24-bit, pure green marks see-through pixels)
// and ":/icon/<id>.png".
QString PngResourcePath(int id);
QString BitmapResourcePath(int id);
QString IconResourcePath(int id);

// The PNG image with this id, or a null image when there is none or it
// cannot be decoded (logged).
QImage LoadPngImage(int id);

// The 24-bit bitmap with this id, or a null image (logged).
QImage LoadBitmapImage(int id);

// The window and tray icon with this id; an empty icon when missing (logged).
QIcon LoadIconResource(int id);

// Font styles of MakeArialFont, as bits.
inline constexpr int FontStyleRegular = 0;
inline constexpr int FontStyleBold = 1;

// The "arial" family at a size in pixels; the system's sans-serif face
// stands in where Arial is not installed, and CJK glyphs come from the
// fallback fonts.
QFont MakeArialFont(int style, qreal pixelSize);

} // namespace launcher
