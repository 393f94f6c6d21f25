// The main window's title band: three background pieces and nine buttons.
#include "glyphs.h"
#include "theme.h"

#include "base/imageids.h"
#include "game/bandbuttons.h"

#include <QFontMetricsF>
#include <QPainter>

namespace lookimages {

namespace {

namespace pictures = launcher::images;

constexpr int BandHeight = 30;
constexpr int BandLeftWidth = 203;
constexpr int BandRightWidth = 92;

enum class Look { Normal, Hover, Pressed };

using launcher::BandButton;
using launcher::BandButtonEntry;

// What a button shows: its glyph, and a label unless it is a window control.
struct ButtonArt
{
    Glyph glyph;
    const char16_t* label;
};

ButtonArt ArtOf(BandButton button)
{
    switch (button) {
    case BandButton::Exit:
        return {Glyph::Close, nullptr};
    case BandButton::Maximize:
        return {Glyph::Maximize, nullptr};
    case BandButton::Restore:
        return {Glyph::Restore, nullptr};
    case BandButton::Minimize:
        return {Glyph::Minimize, nullptr};
    case BandButton::FullScreen:
        return {Glyph::FullScreen, u"全屏"};
    case BandButton::Hide:
        return {Glyph::Hide, u"老板键"};
    case BandButton::ClearCache:
        return {Glyph::ClearCache, u"清除缓存"};
    case BandButton::Refresh:
        return {Glyph::Refresh, u"刷新"};
    case BandButton::Reselect:
        return {Glyph::Reselect, u"选服"};
    }
    return {Glyph::Close, nullptr};
}

// Every piece shares these rows, so the tiled middle meets both ends.
void DrawBandRows(QPainter& painter, int width)
{
    QLinearGradient fill(0, 0, 0, BandHeight);
    fill.setColorAt(0.0, colors::BandTop);
    fill.setColorAt(1.0, colors::BandBottom);
    painter.fillRect(QRect(0, 0, width, BandHeight), fill);
    painter.fillRect(QRect(0, 0, width, 1), QColor(0x3b, 0x43, 0x53));
    painter.fillRect(QRect(0, BandHeight - 2, width, 1), QColor(0x10, 0x12, 0x17));
    painter.fillRect(QRect(0, BandHeight - 1, width, 1), QColor(0x7a, 0x5f, 0x2e));
}

QImage BandLeft()
{
    QImage image = NewImage(BandLeftWidth, BandHeight);
    QPainter painter(&image);
    DrawBandRows(painter, image.width());
    // A warm glow behind the emblem that has faded out by the seam.
    QLinearGradient glow(0, 0, 170, 0);
    glow.setColorAt(0.0, WithAlpha(colors::Gold, 40));
    glow.setColorAt(1.0, WithAlpha(colors::Gold, 0));
    painter.fillRect(QRect(0, 1, 170, BandHeight - 3), glow);
    DrawEmblem(painter, QPointF(16, 14.5), 10);
    return image;
}

QImage BandMiddle()
{
    QImage image = NewImage(1, BandHeight);
    QPainter painter(&image);
    DrawBandRows(painter, 1);
    return image;
}

QImage BandRight()
{
    QImage image = NewImage(BandRightWidth, BandHeight);
    QPainter painter(&image);
    DrawBandRows(painter, image.width());
    // A faint divider before the window controls.
    QLinearGradient divider(0, 4, 0, BandHeight - 4);
    divider.setColorAt(0.0, WithAlpha(colors::Edge, 0));
    divider.setColorAt(0.5, colors::Edge);
    divider.setColorAt(1.0, WithAlpha(colors::Edge, 0));
    painter.fillRect(QRect(2, 4, 1, BandHeight - 8), divider);
    return image;
}

QImage ControlButton(const BandButtonEntry& button, Look look)
{
    const Glyph glyphShape = ArtOf(button.button).glyph;
    QImage image = NewImage(button.width, button.height);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool isClose = glyphShape == Glyph::Close;
    QColor glyph = colors::Glyph;
    if (look != Look::Normal) {
        QColor back = WithAlpha(Qt::white, 30);
        if (look == Look::Pressed) {
            back = WithAlpha(Qt::black, 80);
        }
        if (isClose) {
            back = look == Look::Hover ? colors::Danger : QColor(0x9e, 0x2c, 0x28);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(back);
        painter.drawRoundedRect(QRectF(1, 1, 26, 24), 3, 3);
        glyph = isClose ? QColor(Qt::white)
                        : (look == Look::Pressed ? colors::GoldLight : QColor(Qt::white));
    }
    const QRectF box(9.5, 8.5, 9, 9);
    DrawGlyph(painter, glyphShape, isClose ? box.adjusted(0.5, 0.5, -0.5, -0.5) : box, glyph,
              isClose ? 1.6 : 1.0);
    return image;
}

QImage LabelButton(const BandButtonEntry& button, Look look)
{
    const ButtonArt art = ArtOf(button.button);
    QImage image = NewImage(button.width, button.height);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = WithAlpha(Qt::white, 12);
    QColor border = WithAlpha(colors::Gold, 95);
    QColor ink = colors::Text;
    QColor icon = colors::Gold;
    if (look == Look::Hover) {
        fill = WithAlpha(colors::Gold, 48);
        border = WithAlpha(colors::Gold, 210);
        ink = Qt::white;
        icon = colors::GoldLight;
    } else if (look == Look::Pressed) {
        fill = WithAlpha(Qt::black, 90);
        border = colors::Gold;
        ink = colors::GoldLight;
        icon = colors::GoldLight;
    }
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(0.5, 0.5, button.width - 1, 23), 4, 4);

    const QFont font = LabelFont(12, false);
    const QString label = QString::fromUtf16(art.label);
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(label);
    const qreal iconSize = 11;
    const qreal gap = 5;
    const int left = qRound((button.width - (iconSize + gap + textWidth)) / 2);
    const int shift = look == Look::Pressed ? 1 : 0;
    DrawGlyph(painter, art.glyph, QRectF(left + 0.5, 6.5 + shift, iconSize, iconSize), icon, 1.2);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRectF(left + iconSize + gap + 1, shift, textWidth + 2, 24),
                     Qt::AlignLeft | Qt::AlignVCenter, label);
    return image;
}

QImage ButtonImage(const BandButtonEntry& button, Look look)
{
    return ArtOf(button.button).label == nullptr ? ControlButton(button, look)
                                                 : LabelButton(button, look);
}

} // namespace

ImageList BandImages()
{
    ImageList images{{PngPath(pictures::kBandLeft), BandLeft()},
                     {PngPath(pictures::kBandMiddle), BandMiddle()},
                     {PngPath(pictures::kBandRight), BandRight()}};
    for (const BandButtonEntry& button : launcher::kBandButtons) {
        images.append({PngPath(button.pictures.normal), ButtonImage(button, Look::Normal)});
        images.append({PngPath(button.pictures.hover), ButtonImage(button, Look::Hover)});
        images.append({PngPath(button.pictures.pressed), ButtonImage(button, Look::Pressed)});
    }
    return images;
}

} // namespace lookimages
