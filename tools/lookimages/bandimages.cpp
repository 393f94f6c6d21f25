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

constexpr int kBandHeight = 30;
constexpr int kBandLeftWidth = 203;
constexpr int kBandRightWidth = 92;

using launcher::BandButton;
using launcher::BandButtonEntry;

// What a button shows: its glyph, and a label unless it is a window control.
struct ButtonArt
{
    Glyph glyph;
    const char16_t* label;
};

ButtonArt artOf(BandButton button)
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
void drawBandRows(QPainter& painter, int width)
{
    QLinearGradient fill(0, 0, 0, kBandHeight);
    fill.setColorAt(0.0, colors::kBandTop);
    fill.setColorAt(1.0, colors::kBandBottom);
    painter.fillRect(QRect(0, 0, width, kBandHeight), fill);
    painter.fillRect(QRect(0, 0, width, 1), QColor(0x3b, 0x43, 0x53));
    painter.fillRect(QRect(0, kBandHeight - 2, width, 1), QColor(0x10, 0x12, 0x17));
    painter.fillRect(QRect(0, kBandHeight - 1, width, 1), QColor(0x7a, 0x5f, 0x2e));
}

QImage bandLeft()
{
    QImage image = newImage(kBandLeftWidth, kBandHeight);
    QPainter painter(&image);
    drawBandRows(painter, image.width());
    // A warm glow behind the emblem that has faded out by the seam.
    QLinearGradient glow(0, 0, 170, 0);
    glow.setColorAt(0.0, withAlpha(colors::kGold, 40));
    glow.setColorAt(1.0, withAlpha(colors::kGold, 0));
    painter.fillRect(QRect(0, 1, 170, kBandHeight - 3), glow);
    drawEmblem(painter, QPointF(16, 14.5), 10);
    return image;
}

QImage bandMiddle()
{
    QImage image = newImage(1, kBandHeight);
    QPainter painter(&image);
    drawBandRows(painter, 1);
    return image;
}

QImage bandRight()
{
    QImage image = newImage(kBandRightWidth, kBandHeight);
    QPainter painter(&image);
    drawBandRows(painter, image.width());
    // A faint divider before the window controls.
    QLinearGradient divider(0, 4, 0, kBandHeight - 4);
    divider.setColorAt(0.0, withAlpha(colors::kEdge, 0));
    divider.setColorAt(0.5, colors::kEdge);
    divider.setColorAt(1.0, withAlpha(colors::kEdge, 0));
    painter.fillRect(QRect(2, 4, 1, kBandHeight - 8), divider);
    return image;
}

QImage controlButton(const BandButtonEntry& button, Look look)
{
    const Glyph glyphShape = artOf(button.button).glyph;
    QImage image = newImage(button.width, button.height);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool isClose = glyphShape == Glyph::Close;
    QColor glyph = colors::kGlyph;
    if (look != Look::Normal) {
        QColor back = withAlpha(Qt::white, 30);
        if (look == Look::Pressed) {
            back = withAlpha(Qt::black, 80);
        }
        if (isClose) {
            back = look == Look::Hover ? colors::kDanger : QColor(0x9e, 0x2c, 0x28);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(back);
        painter.drawRoundedRect(QRectF(1, 1, 26, 24), 3, 3);
        glyph = isClose ? QColor(Qt::white)
                        : (look == Look::Pressed ? colors::kGoldLight : QColor(Qt::white));
    }
    const QRectF box(9.5, 8.5, 9, 9);
    drawGlyph(painter, glyphShape, isClose ? box.adjusted(0.5, 0.5, -0.5, -0.5) : box, glyph,
              isClose ? 1.6 : 1.0);
    return image;
}

QImage labelButton(const BandButtonEntry& button, Look look)
{
    const ButtonArt art = artOf(button.button);
    QImage image = newImage(button.width, button.height);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = withAlpha(Qt::white, 12);
    QColor border = withAlpha(colors::kGold, 95);
    QColor ink = colors::kText;
    QColor icon = colors::kGold;
    if (look == Look::Hover) {
        fill = withAlpha(colors::kGold, 48);
        border = withAlpha(colors::kGold, 210);
        ink = Qt::white;
        icon = colors::kGoldLight;
    } else if (look == Look::Pressed) {
        fill = withAlpha(Qt::black, 90);
        border = colors::kGold;
        ink = colors::kGoldLight;
        icon = colors::kGoldLight;
    }
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(0.5, 0.5, button.width - 1, 23), 4, 4);

    const QFont font = labelFont(12, false);
    const QString label = QString::fromUtf16(art.label);
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(label);
    const qreal iconSize = 11;
    const qreal gap = 5;
    const int left = qRound((button.width - (iconSize + gap + textWidth)) / 2);
    const int shift = look == Look::Pressed ? 1 : 0;
    drawGlyph(painter, art.glyph, QRectF(left + 0.5, 6.5 + shift, iconSize, iconSize), icon, 1.2);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRectF(left + iconSize + gap + 1, shift, textWidth + 2, 24),
                     Qt::AlignLeft | Qt::AlignVCenter, label);
    return image;
}

QImage buttonImage(const BandButtonEntry& button, Look look)
{
    return artOf(button.button).label == nullptr ? controlButton(button, look)
                                                 : labelButton(button, look);
}

} // namespace

ImageList bandImages()
{
    ImageList images{{pngFile(pictures::kBandLeft), bandLeft()},
                     {pngFile(pictures::kBandMiddle), bandMiddle()},
                     {pngFile(pictures::kBandRight), bandRight()}};
    for (const BandButtonEntry& button : launcher::kBandButtons)
        appendStates(images, button.pictures, [&](Look look) { return buttonImage(button, look); });
    return images;
}

} // namespace lookimages
