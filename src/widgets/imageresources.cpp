/*
 * Builds resource paths by putting ":/" in front of the file name images gives for an id. Every
 * loader goes through one helper, which logs and returns a null image when a file is missing or
 * cannot be decoded. The icon loader turns that null image into an empty icon, and a separate
 * function builds the Arial font used for drawn text.
 */
#include "widgets/imageresources.h"

#include "widgets/widgetslogging.h"

#include "base/imageids.h"

#include <QFile>

namespace launcher {

namespace {

QImage loadImageFile(const QString& path)
{
    // Checked first so that a missing file and a corrupt one log different warnings.
    if (!QFile::exists(path)) {
        qCWarning(lcWidgets) << "Image resource missing:" << path;
        return {};
    }
    QImage image(path, "PNG");
    if (image.isNull()) {
        qCWarning(lcWidgets) << "Image resource cannot be decoded:" << path;
    }
    return image;
}

} // namespace

QString pngResourcePath(int id)
{
    return QStringLiteral(":/") + images::pngFile(id);
}

QString bitmapResourcePath(int id)
{
    return QStringLiteral(":/") + images::bitmapFile(id);
}

QString iconResourcePath(int id)
{
    return QStringLiteral(":/") + images::iconFile(id);
}

QImage loadPngImage(int id)
{
    return loadImageFile(pngResourcePath(id));
}

QImage loadBitmapImage(int id)
{
    return loadImageFile(bitmapResourcePath(id));
}

QIcon loadIconResource(int id)
{
    const QImage image = loadImageFile(iconResourcePath(id));
    if (image.isNull()) {
        return {};
    }
    return QIcon(QPixmap::fromImage(image));
}

QFont makeArialFont(FontStyle style, qreal pixelSize)
{
    QFont font;
    font.setFamilies({QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    // The size is rounded and never drops below 1: 0.4 becomes 1 and 12.5 becomes 13.
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setBold(style == FontStyle::Bold);
    return font;
}

} // namespace launcher
