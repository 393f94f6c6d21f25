#include "game/titleband.h"

#include "base/imageids.h"
#include "widgets/imageresources.h"

#include <QBrush>
#include <QPainter>

namespace launcher {

TitleBand::ButtonLook TitleBand::look(Button button)
{
    const BandButtonEntry& entry = bandButtonEntry(button);
    return {entry.pictures.normal, entry.pictures.hover, entry.pictures.pressed, entry.tooltip};
}

QRect TitleBand::buttonRect(Button button, int windowWidth)
{
    constexpr int kTop = 3;
    const BandButtonEntry& entry = bandButtonEntry(button);
    return {windowWidth - entry.fromRight, kTop, entry.width, entry.height};
}

TitleBand::TitleBand()
    : m_left(loadPngImage(images::kBandLeft)), m_middle(loadPngImage(images::kBandMiddle)),
      m_right(loadPngImage(images::kBandRight))
{
}

bool TitleBand::isDrawable() const
{
    return !m_left.isNull() && !m_middle.isNull() && !m_right.isNull();
}

QImage TitleBand::compose(int width) const
{
    QImage band(qMax(width, 1), kHeight, QImage::Format_ARGB32_Premultiplied);
    band.fill(Qt::transparent);
    if (!isDrawable())
        return band;
    QPainter painter(&band);
    // Each piece's picture starts at the piece's own left edge.
    const auto fill = [&painter](const QRect& rect, const QImage& image) {
        QBrush brush(image);
        brush.setTransform(QTransform::fromTranslate(rect.x(), rect.y()));
        painter.fillRect(rect, brush);
    };
    fill(QRect(QPoint(0, 0), m_left.size()), m_left);
    fill(QRect(m_left.width(), 0, width - m_left.width() - m_right.width(), m_middle.height()),
         m_middle);
    fill(QRect(QPoint(width - m_right.width(), 0), m_right.size()), m_right);
    return band;
}

} // namespace launcher
