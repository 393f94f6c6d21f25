// The image button on a painted title band: pictures per state, hover and
// press with the real pointer, double clicks and tooltips.
#include "widgets/imageresources.h"
#include "widgets/touchbutton.h"

#include "screenshot.h"
#include "xdotool.h"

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
using testsupport::WaitFor;

namespace {

// One band button: picture ids for its normal, hover and pressed looks, and where it sits on the
// band.
struct BandButtonCase
{
    int normal;
    int hover;
    int pressed;
    int rightOffset; // x = band width - rightOffset
    // For example, with a 1000 px band the first case sits at x 1000 - 28 = 972, so its 28 px
    // width ends at the band's right edge.
    QSize size;
};

// The nine band buttons as the main window lays them out.
const BandButtonCase BandButtons[] = {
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
    // Loads the left (203 x 30), middle (1 x 30) and right (92 x 30) pieces. The fixed 30 px
    // height matches all three.
    explicit BandStrip(int width)
        : m_left(LoadPngImage(203)), m_middle(LoadPngImage(172)), m_right(LoadPngImage(206))
    {
        setFixedSize(width, 30);
    }

    void PaintBand(QPainter& painter) const
    {
        // For a 300 px band, 300 - 203 - 92 = 5 px are filled from the middle piece; for a 1000 px
        // band, 705 px.
        const int middleWidth = width() - m_left.width() - m_right.width();
        painter.drawImage(0, 0, m_left);
        // The one-pixel-wide middle piece is repeated across that span.
        painter.drawTiledPixmap(QRect(m_left.width(), 0, middleWidth, 30),
                                QPixmap::fromImage(m_middle));
        painter.drawImage(width() - m_right.width(), 0, m_right);
    }

    // Paints the same band off screen without its child buttons, giving the background that a
    // button's picture is expected to cover.
    QImage BandImage() const
    {
        QImage image(size(), QImage::Format_ARGB32_Premultiplied);
        // The black fill gives every pixel a defined value before the pieces are drawn over it.
        image.fill(Qt::black);
        QPainter painter(&image);
        PaintBand(painter);
        return image;
    }

protected:
    // Shares PaintBand with BandImage, so the band on screen and the expected band come from the
    // same drawing code.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        PaintBand(painter);
    }

private:
    QImage m_left;
    QImage m_middle;
    QImage m_right;
};

// What a button should show: the band behind it with the picture over it.
QImage Composite(const QImage& background, const QImage& picture)
{
    // Premultiplied so the painter blends the picture over the band by its alpha. The result is
    // then turned to RGB32 so comparisons ignore alpha.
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
int DifferingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) {
        // One more than the pixel count, e.g. 28 * 26 + 1 = 729, so a size mismatch can never pass
        // as equal.
        return a.width() * a.height() + 1;
    }
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            // Allows at most 2 levels of difference in each of red, green and blue.
            const bool close = qAbs(qRed(p) - qRed(q)) <= 2 && qAbs(qGreen(p) - qGreen(q)) <= 2 &&
                               qAbs(qBlue(p) - qBlue(q)) <= 2;
            count += close ? 0 : 1;
        }
    }
    return count;
}

bool ShowAndWait(QWidget& widget, QPoint at)
{
    widget.move(at);
    widget.show();
    // Done only once the window system has exposed the window, so grabs and pointer input reach a
    // drawn window.
    return WaitFor([&] { return widget.windowHandle() && widget.windowHandle()->isExposed(); });
}

class TouchButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Park the pointer away from every window of the test.
        ASSERT_TRUE(xdo::MoveTo(QPoint(5, 1000)));
    }

    // One button with its three pictures on a shown band.
    CTouchButton& ShowOneButton(const BandButtonCase& c, int x, int bandY)
    {
        // Replaces any earlier band, which deletes that band and its child buttons with it.
        m_band = std::make_unique<BandStrip>(300);
        // The button is a child of the band, so the band owns and deletes it.
        auto* button = new CTouchButton(m_band.get());
        button->LoadStateImages(c.normal, c.hover, c.pressed);
        // y 3 centres a 24 px button in the 30 px band (3 + 24 + 3); a 26 px button leaves 1 px
        // below it.
        button->setGeometry(x, 3, c.size.width(), c.size.height());
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions that
        // return void.
        EXPECT_TRUE(ShowAndWait(*m_band, QPoint(40, bandY)));
        return *button;
    }

    // What the band shows where the button is.
    QImage Shown(const CTouchButton& button) const
    {
        // The band as rendered, button included, cut to the button's rectangle.
        return m_band->grab(button.geometry()).toImage();
    }

    QImage BandBehind(const CTouchButton& button) const
    {
        return m_band->BandImage().copy(button.geometry());
    }

    std::unique_ptr<BandStrip> m_band;
};

} // namespace

TEST(TouchButtonLook, HoverBrighteningFollowsTheColourMatrix)
{
    struct Case
    {
        QRgb in;
        QRgb out;
    };
    // Each colour channel goes up and is clamped at 255 (250 becomes 255), while alpha is kept as
    // it is, 0 and 128 included.
    const Case cases[] = {
        {qRgba(0, 0, 0, 255), qRgba(13, 13, 13, 255)},
        {qRgba(100, 200, 40, 128), qRgba(118, 223, 55, 128)},
        {qRgba(250, 255, 243, 0), qRgba(255, 255, 255, 0)},
    };
    for (const Case& c : cases) {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setPixel(0, 0, c.in);
        const QRgb out = CTouchButton::BrightenForHover(image).pixel(0, 0);
        EXPECT_EQ(out, c.out) << std::hex << c.in;
    }
    // A null image gives a null image.
    EXPECT_TRUE(CTouchButton::BrightenForHover(QImage()).isNull());
}

// Every band button in its three looks, read back from a grab of the band;
// the grabs are also saved for a reader.
TEST_F(TouchButtonTest, BandButtonsShowTheirPicturePerState)
{
    // 1000 px leaves room for the largest offset: 1000 - 560 = 440, which is clear of the 203 px
    // left piece.
    BandStrip band(1000);
    std::vector<CTouchButton*> buttons;
    for (const BandButtonCase& c : BandButtons) {
        // Children of the stack-allocated band, deleted together with it.
        auto* button = new CTouchButton(&band);
        button->LoadStateImages(c.normal, c.hover, c.pressed);
        button->setGeometry(band.width() - c.rightOffset, 3, c.size.width(), c.size.height());
        buttons.push_back(button);
    }
    ASSERT_TRUE(ShowAndWait(band, QPoint(40, 60)));
    const QImage background = band.BandImage();

    // One 30 px row per look, stacked for the saved picture.
    QImage sheet(band.width(), 3 * 30, QImage::Format_RGB32);
    QPainter sheetPainter(&sheet);
    const CTouchButton::Look looks[] = {CTouchButton::Look::Normal, CTouchButton::Look::Hover,
                                        CTouchButton::Look::Pressed};
    for (int row = 0; row < 3; ++row) {
        for (CTouchButton* button : buttons) {
            if (looks[row] == CTouchButton::Look::Hover) {
                // A synthetic enter event puts the button into hover while the real pointer stays
                // parked outside.
                QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
                QCoreApplication::sendEvent(button, &enter);
            }
            // Down is cleared in the first two rows. In row 2, down outweighs the hover left over
            // from row 1, as the CurrentLook check confirms.
            button->setDown(looks[row] == CTouchButton::Look::Pressed);
            ASSERT_EQ(button->CurrentLook(), looks[row]);
        }
        const QImage grab = band.grab().toImage();
        sheetPainter.drawImage(0, row * 30, grab);
        for (size_t i = 0; i < buttons.size(); ++i) {
            const BandButtonCase& c = BandButtons[i];
            const QRect place = buttons[i]->geometry();
            QImage picture = LoadPngImage(c.normal);
            // The hover row expects the brightened hover picture, so the button itself brightens
            // its hover picture when it draws it.
            if (row == 1) {
                picture = CTouchButton::BrightenForHover(LoadPngImage(c.hover));
            } else if (row == 2) {
                picture = LoadPngImage(c.pressed);
            }
            EXPECT_EQ(DifferingPixels(grab.copy(place), Composite(background.copy(place), picture)),
                      0)
                << "button " << c.normal << " row " << row;
        }
    }
    sheetPainter.end();
    const QString path = ScreenshotPath(QStringLiteral("band-buttons.png"));
    ASSERT_TRUE(sheet.save(path));
    const QString large = ScreenshotPath(QStringLiteral("band-buttons@2x.png"));
    ASSERT_TRUE(sheet.scaled(sheet.size() * 2).save(large));
    std::cout << "band buttons (normal, hover, pressed): " << path.toStdString() << "\n"
              << "the same at 200%: " << large.toStdString() << std::endl;
}

TEST_F(TouchButtonTest, SmallPictureLeavesBackgroundAndLargeOneIsCropped)
{
    BandStrip band(400);
    CTouchButton wide(&band);
    wide.LoadStateImages(316, 316, 316); // 9 x 9 in a 20 x 20 button
    wide.setGeometry(250, 5, 20, 20);
    CTouchButton narrow(&band);
    narrow.LoadStateImages(224, 214, 234); // 85 x 24 in a 30 x 20 button
    narrow.setGeometry(300, 5, 30, 20);
    CTouchButton bare(&band);
    // Unknown ids make LoadStateImages return false.
    EXPECT_FALSE(bare.LoadStateImages(990, 991, 992));
    bare.setGeometry(350, 5, 20, 20);
    ASSERT_TRUE(ShowAndWait(band, QPoint(40, 160)));
    const QImage background = band.BandImage();
    const QImage grab = band.grab().toImage();

    // Neither button is hovered or pressed, so both are compared with their normal picture.
    // Composite draws it at (0, 0): the 9 x 9 picture leaves band visible to its right and below,
    // and the 85 x 24 one is cut to 30 x 20.
    for (const CTouchButton* button : {&wide, &narrow}) {
        const QImage picture = button == &wide ? LoadPngImage(316) : LoadPngImage(224);
        const QRect place = button->geometry();
        EXPECT_EQ(DifferingPixels(grab.copy(place), Composite(background.copy(place), picture)), 0);
    }
    // Without pictures only the band shows.
    EXPECT_EQ(DifferingPixels(grab.copy(bare.geometry()), background.copy(bare.geometry())), 0);
}

TEST_F(TouchButtonTest, RealPointerHoversPressesAndLeaves)
{
    // The 78 x 24 case from the list.
    const BandButtonCase& refresh = BandButtons[6];
    // Each test puts its band at its own height on the screen.
    CTouchButton& button = ShowOneButton(refresh, 100, 260);
    int clicks = 0;
    QObject::connect(&button, &CTouchButton::clicked, [&] { ++clicks; });
    // The band behind the button, taken before the pointer moves.
    const QImage background = BandBehind(button);

    ASSERT_TRUE(xdo::MoveOnto(&button));
    // Pointer events come back from the X server asynchronously, hence the wait for the look to
    // change.
    ASSERT_TRUE(WaitFor([&] { return button.CurrentLook() == CTouchButton::Look::Hover; }));
    const QImage hover = CTouchButton::BrightenForHover(LoadPngImage(refresh.hover));
    EXPECT_EQ(DifferingPixels(Shown(button), Composite(background, hover)), 0);

    ASSERT_TRUE(xdo::Run({QStringLiteral("mousedown"), QStringLiteral("1")}));
    ASSERT_TRUE(WaitFor([&] { return button.CurrentLook() == CTouchButton::Look::Pressed; }));
    EXPECT_EQ(DifferingPixels(Shown(button), Composite(background, LoadPngImage(refresh.pressed))),
              0);
    ASSERT_TRUE(xdo::Run({QStringLiteral("mouseup"), QStringLiteral("1")}));
    // The click is emitted on release over the button.
    ASSERT_TRUE(WaitFor([&] { return clicks == 1; }));
    // After the release the pointer is still over the button, so its look returns to Hover, not
    // Normal.
    EXPECT_EQ(button.CurrentLook(), CTouchButton::Look::Hover);

    ASSERT_TRUE(xdo::MoveTo(QPoint(5, 1000)));
    ASSERT_TRUE(WaitFor([&] { return button.CurrentLook() == CTouchButton::Look::Normal; }));
    EXPECT_EQ(DifferingPixels(Shown(button), Composite(background, LoadPngImage(refresh.normal))),
              0);
}

TEST_F(TouchButtonTest, DoubleClickGivesTwoClicks)
{
    CTouchButton& button = ShowOneButton(BandButtons[2], 100, 360);
    int clicks = 0;
    int doubleClicks = 0;
    QObject::connect(&button, &CTouchButton::clicked, [&] { ++clicks; });
    // Counts double-click events on the button. Returning false lets the button still handle them.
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

    ASSERT_TRUE(xdo::MoveOnto(&button));
    ASSERT_TRUE(WaitFor([&] { return button.CurrentLook() == CTouchButton::Look::Hover; }));
    // Two clicks in quick succession, which the window system delivers as a press, a release and
    // then a double click.
    ASSERT_TRUE(xdo::Click(2));
    ASSERT_TRUE(WaitFor([&] { return clicks >= 2; }));
    EXPECT_EQ(doubleClicks, 1); // it really was a double click
    // The double click still ends in a second clicked signal, so two clicks give two clicks.
    EXPECT_EQ(clicks, 2);
}

TEST_F(TouchButtonTest, TooltipShowsItsTextAfterTheDelay)
{
    CTouchButton& button = ShowOneButton(BandButtons[5], 100, 460);
    button.SetTooltipText(QStringLiteral(u"清除缓存"), true);
    EXPECT_EQ(button.TooltipText(), QStringLiteral(u"清除缓存"));
    // An empty text changes nothing.
    button.SetTooltipText(QString(), false);
    EXPECT_EQ(button.TooltipText(), QStringLiteral(u"清除缓存"));
    // The active flag set by the first call survives the empty call, which passed false.
    EXPECT_TRUE(button.IsTooltipActive());

    QElapsedTimer rest;
    ASSERT_TRUE(xdo::MoveOnto(&button));
    ASSERT_TRUE(WaitFor([&] { return button.CurrentLook() == CTouchButton::Look::Hover; }));
    // Timing starts once hover is seen, which can be a little after the button's own delay began,
    // hence the 100 ms slack below.
    rest.start();
    ASSERT_TRUE(WaitFor([&] { return QToolTip::isVisible(); }, 15000));
    EXPECT_GE(rest.elapsed(), CTouchButton::TooltipDelayMs - 100);
    EXPECT_EQ(QToolTip::text(), QStringLiteral(u"清除缓存"));

    ASSERT_TRUE(xdo::MoveTo(QPoint(5, 1000)));
    // Leaving the button hides the tooltip again.
    EXPECT_TRUE(WaitFor([&] { return !QToolTip::isVisible(); }));
}

TEST(TouchButtonTooltip, ButtonWithoutTextHasNone)
{
    CTouchButton button;
    // With no text, passing true still leaves the tooltip inactive.
    button.SetTooltipText(QString(), true);
    EXPECT_TRUE(button.TooltipText().isEmpty());
    EXPECT_FALSE(button.IsTooltipActive());
}
