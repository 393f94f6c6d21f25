// The image button on a painted title band: pictures per state, hover and
// press with the real pointer, double clicks and tooltips.
#include "widgets/imagebutton.h"
#include "widgets/imageresources.h"

#include "support/desktop/screen.h"
#include "support/desktop/xdotool.h"

#include "support/processrunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QPainter>
#include <QToolTip>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

using namespace launcher;
using testsupport::waitFor;

namespace {

// One button's picture ids for its three states, its distance from the band's right edge and its
// size.
struct BandButtonCase
{
    int normal;
    int hover;
    int pressed;
    int rightOffset; // x = band width - rightOffset
    QSize size;
};

// The nine band buttons as the main window lays them out.
const BandButtonCase kBandButtons[] = {
    {207, 208, 227, 28, {28, 26}},  {220, 213, 228, 57, {28, 26}},
    {209, 210, 230, 86, {28, 26}},  {224, 214, 234, 192, {85, 24}},
    {223, 215, 233, 294, {97, 24}}, {252, 253, 261, 384, {85, 24}},
    {226, 219, 236, 467, {78, 24}}, {211, 212, 231, 531, {59, 24}},
    {221, 217, 229, 560, {28, 26}}, // restore, shown beside the others here
};

// A title band drawn from its three pieces, the middle one tiled.
class BandStrip : public QWidget
{
public:
    // The three pieces are loaded once per strip, and the height is fixed at 30 to match the band
    // pictures.
    explicit BandStrip(int width)
        : m_left(loadPngImage(203)), m_middle(loadPngImage(172)), m_right(loadPngImage(206))
    {
        setFixedSize(width, 30);
    }

    void paintBand(QPainter& painter) const
    {
        // The middle piece fills whatever lies between the left and right pieces and is tiled
        // across it.
        const int middleWidth = width() - m_left.width() - m_right.width();
        painter.drawImage(0, 0, m_left);
        painter.drawTiledPixmap(QRect(m_left.width(), 0, middleWidth, 30),
                                QPixmap::fromImage(m_middle));
        painter.drawImage(width() - m_right.width(), 0, m_right);
    }

    // The same painting as the widget's, done off screen as the expected background. It starts
    // from black so that the image has defined pixels wherever the pieces leave transparency.
    QImage bandImage() const
    {
        QImage image(size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        paintBand(painter);
        return image;
    }

protected:
    // paintEvent and bandImage share paintBand, so the shown band and the expected one come from
    // the same drawing code.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintBand(painter);
    }

private:
    QImage m_left;
    QImage m_middle;
    QImage m_right;
};

// What a button should show: the band behind it with the picture over it.
QImage composite(const QImage& background, const QImage& picture)
{
    // Premultiplied, so the painter blends the picture over the band with its alpha. The picture
    // is drawn at the top-left, as the button is expected to draw it, and the result is converted
    // to RGB32 so that alpha takes no part in comparisons.
    QImage result = background.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&result);
    painter.drawImage(0, 0, picture);
    painter.end();
    return result.convertToFormat(QImage::Format_RGB32);
}

// Pixels that differ by more than 2 levels in a channel. The grab comes from
// the window's backing store and the expectation from a QImage painter: the
// two may round alpha blending a level or two apart (SIMD paths differ by
// CPU). A wrong picture, state or offset differs by far more.
int differingPixels(const QImage& a, const QImage& b)
{
    // A size mismatch returns one more than the pixel count, for example 28 x 26 gives 729, so any
    // expectation of 0 fails.
    if (a.size() != b.size()) {
        return a.width() * a.height() + 1;
    }
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            // A pixel counts as equal only when each of red, green and blue is within 2 levels.
            const bool close = qAbs(qRed(p) - qRed(q)) <= 2 && qAbs(qGreen(p) - qGreen(q)) <= 2 &&
                               qAbs(qBlue(p) - qBlue(q)) <= 2;
            count += close ? 0 : 1;
        }
    }
    return count;
}

bool showAndWait(QWidget& widget, QPoint at)
{
    // Moved before show so that the window first appears at its test position.
    widget.move(at);
    widget.show();
    return waitFor([&] { return widget.windowHandle() && widget.windowHandle()->isExposed(); });
}

class ImageButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Park the pointer away from every window of the test.
        ASSERT_TRUE(xdo::moveTo(QPoint(5, 1000)));
    }

    // One button with its three pictures on a shown band.
    ImageButton& showOneButton(const BandButtonCase& c, int x, int bandY)
    {
        // Each call builds a new band; replacing m_band deletes the earlier band together with its
        // child buttons.
        m_band = std::make_unique<BandStrip>(300);
        // Owned by the band as its Qt child, so it needs no delete of its own.
        auto* button = new ImageButton(m_band.get());
        EXPECT_TRUE(button->loadStateImages(c.normal, c.hover, c.pressed).ok());
        button->setGeometry(x, 3, c.size.width(), c.size.height());
        EXPECT_TRUE(showAndWait(*m_band, QPoint(40, bandY)));
        return *button;
    }

    // What the band shows where the button is.
    QImage shown(const ImageButton& button) const
    {
        // Grabs the band over the button's rectangle, which includes the button drawn over the
        // band.
        return m_band->grab(button.geometry()).toImage();
    }

    QImage bandBehind(const ImageButton& button) const
    {
        // The expected background for that same rectangle, taken from the off-screen band.
        return m_band->bandImage().copy(button.geometry());
    }

    std::unique_ptr<BandStrip> m_band;
};

} // namespace

// Worked values: black becomes 13 in each channel; (100, 200, 40) with alpha 128 becomes (118,
// 223, 55); channels clamp at 255. Alpha is unchanged in all three cases.
TEST(ImageButtonLook, HoverBrighteningFollowsTheColourMatrix)
{
    struct Case
    {
        QRgb in;
        QRgb out;
    };
    const Case cases[] = {
        {qRgba(0, 0, 0, 255), qRgba(13, 13, 13, 255)},
        {qRgba(100, 200, 40, 128), qRgba(118, 223, 55, 128)},
        {qRgba(250, 255, 243, 0), qRgba(255, 255, 255, 0)},
    };
    for (const Case& c : cases) {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setPixel(0, 0, c.in);
        const QRgb out = ImageButton::brightenForHover(image).pixel(0, 0);
        EXPECT_EQ(out, c.out) << std::hex << c.in;
    }
    // A null image gives a null result.
    EXPECT_TRUE(ImageButton::brightenForHover(QImage()).isNull());
}

// Every band button in its three looks, read back from a grab of the band;
// the grabs are also saved for a reader.
TEST_F(ImageButtonTest, BandButtonsShowTheirPicturePerState)
{
    // Each button sits at 1000 minus its rightOffset, for example 1000 - 28 = 972 for the first
    // and 1000 - 560 = 440 for the last.
    BandStrip band(1000);
    std::vector<ImageButton*> buttons;
    for (const BandButtonCase& c : kBandButtons) {
        auto* button = new ImageButton(&band);
        ASSERT_TRUE(button->loadStateImages(c.normal, c.hover, c.pressed).ok());
        button->setGeometry(band.width() - c.rightOffset, 3, c.size.width(), c.size.height());
        buttons.push_back(button);
    }
    ASSERT_TRUE(showAndWait(band, QPoint(40, 60)));
    // The background is drawn once and reused for all three rows.
    const QImage background = band.bandImage();

    // One 30 px row per look: normal, hover and pressed, from top to bottom.
    QImage sheet(band.width(), 3 * 30, QImage::Format_RGB32);
    QPainter sheetPainter(&sheet);
    const ImageButton::Look looks[] = {ImageButton::Look::Normal, ImageButton::Look::Hover,
                                       ImageButton::Look::Pressed};
    for (int row = 0; row < 3; ++row) {
        for (ImageButton* button : buttons) {
            if (looks[row] == ImageButton::Look::Hover) {
                // A synthetic enter event puts the button into hover without moving the real
                // pointer.
                QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
                QCoreApplication::sendEvent(button, &enter);
            }
            // In the pressed row the buttons are still hovered from the row before, yet
            // currentLook must be Pressed, so pressed wins over hover.
            button->setDown(looks[row] == ImageButton::Look::Pressed);
            ASSERT_EQ(button->currentLook(), looks[row]);
        }
        const QImage grab = band.grab().toImage();
        sheetPainter.drawImage(0, row * 30, grab);
        for (size_t i = 0; i < buttons.size(); ++i) {
            const BandButtonCase& c = kBandButtons[i];
            const QRect place = buttons[i]->geometry();
            QImage picture = loadPngImage(c.normal);
            if (row == 1) {
                // The expected hover look is the hover picture brightened by brightenForHover, not
                // the raw picture.
                picture = ImageButton::brightenForHover(loadPngImage(c.hover));
            } else if (row == 2) {
                picture = loadPngImage(c.pressed);
            }
            EXPECT_EQ(differingPixels(grab.copy(place), composite(background.copy(place), picture)),
                      0)
                << "button " << c.normal << " row " << row;
        }
    }
    sheetPainter.end();
    const QString path = screenshotPath(QStringLiteral("band-buttons.png"));
    ASSERT_TRUE(sheet.save(path));
    const QString large = screenshotPath(QStringLiteral("band-buttons@2x.png"));
    ASSERT_TRUE(sheet.scaled(sheet.size() * 2).save(large));
    std::cout << "band buttons (normal, hover, pressed): " << path.toStdString() << "\n"
              << "the same at 200%: " << large.toStdString() << std::endl;
}

TEST_F(ImageButtonTest, SmallPictureLeavesBackgroundAndLargeOneIsCropped)
{
    BandStrip band(400);
    ImageButton wide(&band);
    // The picture is smaller than the button, so only the top-left 9 x 9 is covered and the rest
    // of the button must show the band.
    ASSERT_TRUE(wide.loadStateImages(316, 316, 316).ok()); // 9 x 9 in a 20 x 20 button
    wide.setGeometry(250, 5, 20, 20);
    ImageButton narrow(&band);
    // The picture is larger than the button, so only its top-left 30 x 20 part should be visible.
    ASSERT_TRUE(narrow.loadStateImages(224, 214, 234).ok()); // 85 x 24 in a 30 x 20 button
    narrow.setGeometry(300, 5, 30, 20);
    ImageButton bare(&band);
    // These ids fail to load; the button is still placed and shown, to check what an empty button
    // draws.
    EXPECT_FALSE(bare.loadStateImages(990, 991, 992).ok());
    bare.setGeometry(350, 5, 20, 20);
    ASSERT_TRUE(showAndWait(band, QPoint(40, 160)));
    const QImage background = band.bandImage();
    const QImage grab = band.grab().toImage();

    for (const ImageButton* button : {&wide, &narrow}) {
        // Only the normal picture is expected, since the pointer is parked away from every button.
        const QImage picture = button == &wide ? loadPngImage(316) : loadPngImage(224);
        const QRect place = button->geometry();
        EXPECT_EQ(differingPixels(grab.copy(place), composite(background.copy(place), picture)), 0);
    }
    // Without pictures only the band shows.
    EXPECT_EQ(differingPixels(grab.copy(bare.geometry()), background.copy(bare.geometry())), 0);
}

TEST_F(ImageButtonTest, RealPointerHoversPressesAndLeaves)
{
    // The seventh band case; its three pictures are used for the normal, hover and pressed checks.
    const BandButtonCase& refresh = kBandButtons[6];
    ImageButton& button = showOneButton(refresh, 100, 260);
    int clicks = 0;
    QObject::connect(&button, &ImageButton::clicked, [&] { ++clicks; });
    // Taken before the pointer moves, as the expected band behind the button.
    const QImage background = bandBehind(button);

    ASSERT_TRUE(xdo::moveOnto(&button));
    ASSERT_TRUE(waitFor([&] { return button.currentLook() == ImageButton::Look::Hover; }));
    const QImage hover = ImageButton::brightenForHover(loadPngImage(refresh.hover));
    EXPECT_EQ(differingPixels(shown(button), composite(background, hover)), 0);

    ASSERT_TRUE(xdo::run({QStringLiteral("mousedown"), QStringLiteral("1")}));
    ASSERT_TRUE(waitFor([&] { return button.currentLook() == ImageButton::Look::Pressed; }));
    EXPECT_EQ(differingPixels(shown(button), composite(background, loadPngImage(refresh.pressed))),
              0);
    ASSERT_TRUE(xdo::run({QStringLiteral("mouseup"), QStringLiteral("1")}));
    // The click is emitted on release over the button. The pointer is still there, so the look
    // returns to Hover, not Normal.
    ASSERT_TRUE(waitFor([&] { return clicks == 1; }));
    EXPECT_EQ(button.currentLook(), ImageButton::Look::Hover);

    // Moving the pointer away brings back the normal look and picture.
    ASSERT_TRUE(xdo::moveTo(QPoint(5, 1000)));
    ASSERT_TRUE(waitFor([&] { return button.currentLook() == ImageButton::Look::Normal; }));
    EXPECT_EQ(differingPixels(shown(button), composite(background, loadPngImage(refresh.normal))),
              0);
}

TEST_F(ImageButtonTest, DoubleClickGivesTwoClicks)
{
    ImageButton& button = showOneButton(kBandButtons[2], 100, 360);
    int clicks = 0;
    int doubleClicks = 0;
    QObject::connect(&button, &ImageButton::clicked, [&] { ++clicks; });
    // Counts double-click events the button receives. It returns false so the button still handles
    // them.
    struct DoubleClickCounter : QObject
    {
        int* count;
        explicit DoubleClickCounter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            *count += e->type() == QEvent::MouseButtonDblClick ? 1 : 0;
            return false;
        }
    } counter(&doubleClicks);
    button.installEventFilter(&counter);

    ASSERT_TRUE(xdo::moveOnto(&button));
    ASSERT_TRUE(waitFor([&] { return button.currentLook() == ImageButton::Look::Hover; }));
    // The expectations below need this to produce one double-click event and exactly two clicked
    // signals.
    ASSERT_TRUE(xdo::click(2));
    ASSERT_TRUE(waitFor([&] { return clicks >= 2; }));
    EXPECT_EQ(doubleClicks, 1); // it really was a double click
    EXPECT_EQ(clicks, 2);
}

TEST_F(ImageButtonTest, TooltipShowsItsTextAfterTheDelay)
{
    ImageButton& button = showOneButton(kBandButtons[5], 100, 460);
    // The text set here must survive the empty text set next, whose call passes false.
    button.setTooltipText(QStringLiteral(u"清除缓存"), true);
    EXPECT_EQ(button.tooltipText(), QStringLiteral(u"清除缓存"));
    // An empty text changes nothing.
    button.setTooltipText(QString(), false);
    EXPECT_EQ(button.tooltipText(), QStringLiteral(u"清除缓存"));
    // Still active after the empty text, which changed nothing.
    EXPECT_TRUE(button.isTooltipActive());

    // Started only once hover is seen, so the tooltip must not appear before kTooltipDelayMs, with
    // 100 ms of slack.
    QElapsedTimer rest;
    ASSERT_TRUE(xdo::moveOnto(&button));
    ASSERT_TRUE(waitFor([&] { return button.currentLook() == ImageButton::Look::Hover; }));
    rest.start();
    ASSERT_TRUE(waitFor([&] { return QToolTip::isVisible(); }, 15000));
    EXPECT_GE(rest.elapsed(), ImageButton::kTooltipDelayMs - 100);
    EXPECT_EQ(QToolTip::text(), QStringLiteral(u"清除缓存"));

    ASSERT_TRUE(xdo::moveTo(QPoint(5, 1000)));
    // Leaving the button hides the tooltip again.
    EXPECT_TRUE(waitFor([&] { return !QToolTip::isVisible(); }));
}

// Loading again replaces every picture; the failure names the missing ids.
TEST(ImageButtonPictures, ReloadingReplacesThePicturesAndNamesMissingOnes)
{
    ImageButton button;
    // Without pictures, the size hint is 16 x 16; with picture 304 loaded, it becomes that
    // picture's 256 x 110.
    EXPECT_EQ(button.sizeHint(), QSize(16, 16));
    ASSERT_TRUE(button.loadStateImages(304, 304, 304).ok());
    EXPECT_EQ(button.sizeHint(), QSize(256, 110));
    // One missing id fails the whole load and drops every picture, although 316 exists; the hint
    // falls back to 16 x 16. The error lists the missing ids in argument order, separated by
    // spaces.
    const Status reloaded = button.loadStateImages(999, 316, 998);
    EXPECT_FALSE(reloaded.ok());
    EXPECT_EQ(reloaded.errorText(), QStringLiteral("button pictures missing: 999 998"));
    EXPECT_EQ(button.sizeHint(), QSize(16, 16));
    ASSERT_TRUE(button.loadStateImages(316, 316, 316).ok());
    EXPECT_EQ(button.sizeHint(), QSize(9, 9));
}

TEST(ImageButtonTooltip, ButtonWithoutTextHasNone)
{
    ImageButton button;
    // An empty text leaves the button with no tooltip text and an inactive tooltip, even when true
    // is passed.
    button.setTooltipText(QString(), true);
    EXPECT_TRUE(button.tooltipText().isEmpty());
    EXPECT_FALSE(button.isTooltipActive());
}
