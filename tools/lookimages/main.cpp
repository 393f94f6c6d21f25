// Draws every image of the launcher's look into a folder.
#include "theme.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageWriter>

#include <cstdio>

namespace {

bool saveAll(const QString& folder, const lookimages::ImageList& images)
{
    for (const lookimages::NamedImage& named : images) {
        const QString path = folder + QLatin1Char('/') + named.path;
        QDir().mkpath(QFileInfo(path).path());
        QImageWriter writer(path, "png");
        QImage image = named.image;
        if (image.format() == QImage::Format_ARGB32_Premultiplied) {
            image = image.convertToFormat(QImage::Format_ARGB32);
        }
        if (!writer.write(image)) {
            std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path),
                         qPrintable(writer.errorString()));
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-look-images <output folder>\n");
        return 2;
    }
    // The labels are Chinese; another face would change every button.
    if (!QFontDatabase::families().contains(QStringLiteral("WenQuanYi Micro Hei"))) {
        std::fprintf(stderr, "the font WenQuanYi Micro Hei (fonts-wqy-microhei) is missing\n");
        return 1;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    lookimages::ImageList images = lookimages::bandImages();
    images += lookimages::boxImages();
    images += lookimages::loginImages();
    images += lookimages::overlayImages();
    images += lookimages::archiveImages();
    if (!saveAll(folder, images)) {
        return 1;
    }
    std::printf("%lld images written to %s\n", static_cast<long long>(images.size()),
                qPrintable(folder));
    return 0;
}
