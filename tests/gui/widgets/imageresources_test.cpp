// The look's resources: ids, sizes, alpha, and the loaders and font helper.
#include "widgets/imageresources.h"

#include "support/desktop/screen.h"

#include "support/processrunner.h"
#include "support/temphome.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QPainter>

#include <gtest/gtest.h>

#include <iostream>

using namespace launcher;

namespace {

struct ImageCase
{
    int id;
    int width;
    int height;
};

// Every PNG of the look with the size the windows lay out.
const ImageCase kPngCases[] = {
    // Title band pieces.
    {203, 203, 30},
    {172, 1, 30},
    {206, 92, 30},
    // Band buttons: exit, maximise, restore, minimise (28 x 26).
    {207, 28, 26},
    {208, 28, 26},
    {227, 28, 26},
    {220, 28, 26},
    {213, 28, 26},
    {228, 28, 26},
    {221, 28, 26},
    {217, 28, 26},
    {229, 28, 26},
    {209, 28, 26},
    {210, 28, 26},
    {230, 28, 26},
    // Full screen, hide, clear cache, refresh, re-select (x 24).
    {224, 85, 24},
    {214, 85, 24},
    {234, 85, 24},
    {223, 97, 24},
    {215, 97, 24},
    {233, 97, 24},
    {252, 85, 24},
    {253, 85, 24},
    {261, 85, 24},
    {226, 78, 24},
    {219, 78, 24},
    {236, 78, 24},
    {211, 59, 24},
    {212, 59, 24},
    {231, 59, 24},
    // Question box.
    {304, 256, 110},
    {311, 82, 34},
    {312, 82, 34},
    {313, 82, 34},
    {314, 82, 34},
    {316, 9, 9},
    // Server selection and login dialog buttons.
    {319, 1199, 733},
    {320, 31, 30},
    {321, 31, 30},
    {322, 31, 30},
    {323, 35, 36},
    {324, 35, 36},
    {325, 35, 36},
    // Busy overlay.
    {275, 1, 1},
    {276, 23, 23},
    {277, 23, 23},
    {278, 23, 23},
    {279, 23, 23},
};

// PNG colour type from the IHDR chunk: 2 = RGB, 6 = RGB with alpha.
struct PngHeader
{
    int bitDepth = -1;
    int colourType = -1;
};

PngHeader readPngHeader(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray head = file.read(26);
    if (head.size() < 26 || !head.startsWith("\x89PNG\r\n\x1a\n") || head.mid(12, 4) != "IHDR") {
        return {};
    }
    return {static_cast<unsigned char>(head.at(24)), static_cast<unsigned char>(head.at(25))};
}

int countPixels(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& test)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += test(image.pixel(x, y)) ? 1 : 0;
        }
    }
    return count;
}

} // namespace

TEST(LookResources, EveryPngHasItsSizeAndAnAlphaChannel)
{
    for (const ImageCase& c : kPngCases) {
        SCOPED_TRACE(c.id);
        const PngHeader header = readPngHeader(pngResourcePath(c.id));
        EXPECT_EQ(header.colourType, 6);
        EXPECT_EQ(header.bitDepth, 8);
        const QImage image = loadPngImage(c.id);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(c.width, c.height));
        EXPECT_TRUE(image.hasAlphaChannel());
    }
}

TEST(LookResources, LoginBitmapIs24BitWithGreenBandAndNoStrayGreen)
{
    const PngHeader header = readPngHeader(bitmapResourcePath(318));
    EXPECT_EQ(header.colourType, 2);
    EXPECT_EQ(header.bitDepth, 8);
    const QImage bitmap = loadBitmapImage(318);
    ASSERT_EQ(bitmap.size(), QSize(714, 488));
    EXPECT_FALSE(bitmap.hasAlphaChannel());
    const QRgb green = qRgb(0, 255, 0);
    auto isGreen = [](QRgb p) { return (p & 0xFFFFFF) == (green & 0xFFFFFF); };
    // The band that carries the buttons shows the picture below; nothing else does.
    EXPECT_EQ(countPixels(bitmap, QRect(0, 0, 714, 47), isGreen), 714 * 47);
    EXPECT_EQ(countPixels(bitmap, QRect(0, 47, 714, 441), isGreen), 0);
}

TEST(LookResources, SelectionPictureIsShapedAroundAnOpaquePanel)
{
    const QImage picture = loadPngImage(319).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(picture.size(), QSize(1199, 733));
    auto opaque = [](QRgb p) { return qAlpha(p) == 255; };
    auto clear = [](QRgb p) { return qAlpha(p) == 0; };
    const QRect panel(409, 139, 714, 488);
    EXPECT_EQ(countPixels(picture, panel, opaque), panel.width() * panel.height());
    EXPECT_TRUE(clear(picture.pixel(0, 0)));
    EXPECT_TRUE(clear(picture.pixel(1198, 732)));
    // Shaped: a good part of the picture is see-through.
    EXPECT_GT(countPixels(picture, picture.rect(), clear), 1199 * 733 / 10);
}

TEST(LookResources, ShadeIsOneBlackPixelAtAlpha230)
{
    const QImage shade = loadPngImage(275).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shade.size(), QSize(1, 1));
    EXPECT_EQ(shade.pixel(0, 0), qRgba(0, 0, 0, 230));
}

TEST(LookResources, EachBusyFrameLightsADifferentSquare)
{
    QList<int> lit;
    for (int id = 276; id <= 279; ++id) {
        const QImage frame = loadPngImage(id).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(frame.size(), QSize(23, 23));
        // Brightness of each quarter of the 2 x 2 grid.
        QList<int> brightness;
        for (const QPoint corner : {QPoint(0, 0), QPoint(13, 0), QPoint(0, 13), QPoint(13, 13)}) {
            const QRgb p = frame.pixel(corner + QPoint(5, 5));
            brightness.append(qAlpha(p) * qGray(p));
        }
        const auto brightest = std::max_element(brightness.begin(), brightness.end());
        const int litIndex = static_cast<int>(brightest - brightness.begin());
        for (int i = 0; i < 4; ++i) {
            if (i != litIndex) {
                EXPECT_LT(brightness.at(i) * 2, *brightest) << "frame " << id << " square " << i;
            }
        }
        lit.append(litIndex);
    }
    std::sort(lit.begin(), lit.end());
    EXPECT_EQ(lit, QList<int>({0, 1, 2, 3}));
}

TEST(LookResources, AppIconLoads)
{
    const QIcon icon = loadIconResource(273);
    ASSERT_FALSE(icon.isNull());
    EXPECT_FALSE(icon.pixmap(32, 32).isNull());
}

TEST(LookResources, MissingIdsGiveNothing)
{
    EXPECT_TRUE(loadPngImage(999).isNull());
    // 318 is a bitmap, not a PNG resource.
    EXPECT_TRUE(loadPngImage(318).isNull());
    EXPECT_TRUE(loadBitmapImage(319).isNull());
    EXPECT_TRUE(loadIconResource(999).isNull());
}

TEST(LookResources, ArialFontIsUsableInPixelSizes)
{
    const QFont title = makeArialFont(FontStyle::Bold, 13);
    EXPECT_EQ(title.pixelSize(), 13);
    EXPECT_TRUE(title.bold());
    const QFont text = makeArialFont(FontStyle::Regular, 11);
    EXPECT_EQ(text.pixelSize(), 11);
    EXPECT_FALSE(text.bold());
    // Whatever face stands in draws Latin and Chinese text.
    EXPECT_FALSE(QFontInfo(text).family().isEmpty());
    for (const QString& sample : {QStringLiteral("Quorvel"), QStringLiteral(u"温馨提示")}) {
        QImage canvas(120, 20, QImage::Format_ARGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        painter.setFont(text);
        painter.setPen(Qt::black);
        painter.drawText(canvas.rect(), Qt::AlignCenter, sample);
        painter.end();
        auto dark = [](QRgb p) { return qGray(p) < 128; };
        EXPECT_GT(countPixels(canvas, canvas.rect(), dark), 10) << sample.toStdString();
    }
}

// The committed images are what the generator draws today: a theme change
// that was not regenerated (or a regenerated one not committed) shows here.
TEST(LookResources, CommittedImagesMatchTheGenerator)
{
    const QString out = testsupport::makeTemporaryFolder(QStringLiteral("look-images"));
    const testsupport::ProcessResult run =
        testsupport::runCommand(QStringLiteral(LOOK_IMAGES_EXE), {out});
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();

    const QString committed = QStringLiteral(LAUNCHER_SOURCE_DIR "/res/images");
    for (const QString& kind : {QStringLiteral("png"), QStringLiteral("bitmap"),
                                QStringLiteral("icon"), QStringLiteral("archive")}) {
        const QStringList drawn = QDir(out + u'/' + kind).entryList(QDir::Files, QDir::Name);
        const QStringList kept = QDir(committed + u'/' + kind).entryList(QDir::Files, QDir::Name);
        EXPECT_EQ(drawn, kept) << kind.toStdString();
        for (const QString& name : drawn) {
            SCOPED_TRACE(name.toStdString());
            const QImage fresh(out + u'/' + kind + u'/' + name);
            const QImage old(committed + u'/' + kind + u'/' + name);
            ASSERT_EQ(fresh.size(), old.size());
            EXPECT_EQ(fresh.hasAlphaChannel(), old.hasAlphaChannel());
            // The generator draws with QPainter and a font rasteriser, whose
            // output is not the same on every machine: anti-aliased edges round
            // differently on other SIMD paths (seen: 250 against 247) and glyph
            // edges move with the FreeType build. Those touch edge pixels only,
            // a few percent of a labelled button at most; a theme change that
            // was not regenerated changes far more than the 5% allowed here.
            const QImage a = fresh.convertToFormat(QImage::Format_ARGB32);
            const QImage b = old.convertToFormat(QImage::Format_ARGB32);
            int differing = 0;
            for (int y = 0; y < a.height(); ++y) {
                for (int x = 0; x < a.width(); ++x) {
                    differing += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
                }
            }
            EXPECT_LE(differing, a.width() * a.height() / 20);
        }
    }
}

// The login dialog laid over the selection picture the way the windows do
// it: green of the bitmap shows the picture, the buttons sit on the band.
// Their normal pictures match the picture's header rows, so only the glyph
// stands out; the composition is saved for a reader.
TEST(LookResources, LoginDialogSitsSeamlesslyOnTheSelectionPicture)
{
    QImage scene = loadPngImage(319).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage bitmap = loadBitmapImage(318).convertToFormat(QImage::Format_RGB32);
    const QPoint panel(409, 139);
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            const QRgb p = bitmap.pixel(x, y);
            if ((p & 0xFFFFFF) != 0x00FF00) {
                scene.setPixel(panel + QPoint(x, y), p);
            }
        }
    }
    struct Place
    {
        int id;
        QPoint at; // on the dialog
    };
    const Place normals[] = {{320, {644, 5}}, {323, {679, 1}}};
    for (const Place& place : normals) {
        const QImage button = loadPngImage(place.id).convertToFormat(QImage::Format_ARGB32);
        // Corners hold no glyph: there the button must equal the picture.
        for (const QPoint corner :
             {QPoint(0, 0), QPoint(button.width() - 1, button.height() - 1)}) {
            const QRgb under = scene.pixel(panel + place.at + corner);
            EXPECT_EQ(button.pixel(corner), under | 0xFF000000u) << place.id;
        }
    }
    QPainter painter(&scene);
    painter.drawImage(panel + QPoint(644, 5), loadPngImage(320));
    painter.drawImage(panel + QPoint(679, 1), loadPngImage(323));
    painter.end();
    const QString path = screenshotPath(QStringLiteral("login-look.png"));
    ASSERT_TRUE(scene.save(path));
    std::cout << "server selection with the login dialog's frame: " << path.toStdString()
              << std::endl;
}
