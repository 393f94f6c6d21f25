// The main window's title band: three background pieces and nine buttons.
#include "glyphs.h"
#include "theme.h"

#include <QFontMetricsF>
#include <QPainter>

namespace lookimages {

namespace {

constexpr int kBandHeight = 30;

enum class Look { Normal, Hover, Pressed };

struct BandButton
{
    Glyph glyph;
    int width; // 28 x 26 for window controls, else width x 24 with a label
    const char16_t* label;
    int normalId;
    int hoverId;
    int pressedId;
};

const BandButton kButtons[] = {
    {Glyph::Close, 28, nullptr, 207, 208, 227},
    {Glyph::Maximize, 28, nullptr, 220, 213, 228},
    {Glyph::Restore, 28, nullptr, 221, 217, 229},
    {Glyph::Minimize, 28, nullptr, 209, 210, 230},
    {Glyph::FullScreen, 85, u"全屏", 224, 214, 234},
    {Glyph::Hide, 97, u"老板键", 223, 215, 233},
    {Glyph::ClearCache, 85, u"清除缓存", 252, 253, 261},
    {Glyph::Refresh, 78, u"刷新", 226, 219, 236},
    {Glyph::Reselect, 59, u"选服", 211, 212, 231},
};

QString pngPath(int id)
{
    return QStringLiteral("png/%1.png").arg(id);
}

// Every piece shares these rows, so the tiled middle meets both ends.
void drawBandRows(QPainter& painter, int width)
{
    QLinearGradient fill(0, 0, 0, kBandHeight);
    fill.setColorAt(0.0, colors::BandTop);
    fill.setColorAt(1.0, colors::BandBottom);
    painter.fillRect(QRect(0, 0, width, kBandHeight), fill);
    painter.fillRect(QRect(0, 0, width, 1), QColor(0x3b, 0x43, 0x53));
    painter.fillRect(QRect(0, kBandHeight - 2, width, 1), QColor(0x10, 0x12, 0x17));
    painter.fillRect(QRect(0, kBandHeight - 1, width, 1), QColor(0x7a, 0x5f, 0x2e));
}

QImage bandLeft()
{
    QImage image = newImage(203, kBandHeight);
    QPainter painter(&image);
    drawBandRows(painter, image.width());
    // A warm glow behind the emblem that has faded out by the seam.
    QLinearGradient glow(0, 0, 170, 0);
    glow.setColorAt(0.0, withAlpha(colors::Gold, 40));
    glow.setColorAt(1.0, withAlpha(colors::Gold, 0));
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
    QImage image = newImage(92, kBandHeight);
    QPainter painter(&image);
    drawBandRows(painter, image.width());
    // A faint divider before the window controls.
    QLinearGradient divider(0, 4, 0, kBandHeight - 4);
    divider.setColorAt(0.0, withAlpha(colors::Edge, 0));
    divider.setColorAt(0.5, colors::Edge);
    divider.setColorAt(1.0, withAlpha(colors::Edge, 0));
    painter.fillRect(QRect(2, 4, 1, kBandHeight - 8), divider);
    return image;
}

QImage controlButton(const BandButton& button, Look look)
{
    QImage image = newImage(28, 26);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool isClose = button.glyph == Glyph::Close;
    QColor glyph = colors::Glyph;
    if (look != Look::Normal) {
        QColor back = withAlpha(Qt::white, 30);
        if (look == Look::Pressed) {
            back = withAlpha(Qt::black, 80);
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
    drawGlyph(painter, button.glyph, isClose ? box.adjusted(0.5, 0.5, -0.5, -0.5) : box, glyph,
              isClose ? 1.6 : 1.0);
    return image;
}

QImage labelButton(const BandButton& button, Look look)
{
    QImage image = newImage(button.width, 24);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = withAlpha(Qt::white, 12);
    QColor border = withAlpha(colors::Gold, 95);
    QColor ink = colors::Text;
    QColor icon = colors::Gold;
    if (look == Look::Hover) {
        fill = withAlpha(colors::Gold, 48);
        border = withAlpha(colors::Gold, 210);
        ink = Qt::white;
        icon = colors::GoldLight;
    } else if (look == Look::Pressed) {
        fill = withAlpha(Qt::black, 90);
        border = colors::Gold;
        ink = colors::GoldLight;
        icon = colors::GoldLight;
    }
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(0.5, 0.5, button.width - 1, 23), 4, 4);

    const QFont font = labelFont(12, false);
    const QString label = QString::fromUtf16(button.label);
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(label);
    const qreal iconSize = 11;
    const qreal gap = 5;
    const int left = qRound((button.width - (iconSize + gap + textWidth)) / 2);
    const int shift = look == Look::Pressed ? 1 : 0;
    drawGlyph(painter, button.glyph, QRectF(left + 0.5, 6.5 + shift, iconSize, iconSize), icon,
              1.2);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRectF(left + iconSize + gap + 1, shift, textWidth + 2, 24),
                     Qt::AlignLeft | Qt::AlignVCenter, label);
    return image;
}

QImage buttonImage(const BandButton& button, Look look)
{
    return button.label == nullptr ? controlButton(button, look) : labelButton(button, look);
}

} // namespace

ImageList bandImages()
{
    ImageList images{
        {pngPath(203), bandLeft()}, {pngPath(172), bandMiddle()}, {pngPath(206), bandRight()}};
    for (const BandButton& button : kButtons) {
        images.append({pngPath(button.normalId), buttonImage(button, Look::Normal)});
        images.append({pngPath(button.hoverId), buttonImage(button, Look::Hover)});
        images.append({pngPath(button.pressedId), buttonImage(button, Look::Pressed)});
    }
    return images;
}

} // namespace lookimages
