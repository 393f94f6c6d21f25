#include "widgets/imageresources.h"

#include "widgets/widgetslogging.h"

#include <QFile>

namespace launcher {

namespace {

QImage LoadImageFile(const QString& path)
{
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

QString PngResourcePath(int id)
{
    return QStringLiteral(":/png/%1.png").arg(id);
}

QString BitmapResourcePath(int id)
{
    return QStringLiteral(":/bitmap/%1.png").arg(id);
}

QString IconResourcePath(int id)
{
    return QStringLiteral(":/icon/%1.png").arg(id);
}

QImage LoadPngImage(int id)
{
    return LoadImageFile(PngResourcePath(id));
}

QImage LoadBitmapImage(int id)
{
    return LoadImageFile(BitmapResourcePath(id));
}

QIcon LoadIconResource(int id)
{
    const QImage image = LoadImageFile(IconResourcePath(id));
    if (image.isNull()) {
        return {};
    }
    return QIcon(QPixmap::fromImage(image));
}

QFont MakeArialFont(int style, qreal pixelSize)
{
    QFont font;
    font.setFamilies({QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setBold((style & FontStyleBold) != 0);
    return font;
}

} // namespace launcher
