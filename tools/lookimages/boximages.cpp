// The question box: its background and its OK, Cancel and close buttons.
#include "glyphs.h"
#include "theme.h"

#include "base/imageids.h"

#include <QPainter>

namespace lookimages {

namespace {

// Opaque everywhere: the box is a plain rectangular window.
QImage boxBackground()
{
    QImage image = newImage(256, 110);
    QPainter painter(&image);
    QLinearGradient body(0, 0, 0, 110);
    body.setColorAt(0.0, colors::kPanelTop);
    body.setColorAt(1.0, colors::kPanelBottom);
    painter.fillRect(image.rect(), body);

    // Title strip with a gold rule under it.
    QLinearGradient strip(0, 0, 0, 30);
    strip.setColorAt(0.0, colors::kBandTop);
    strip.setColorAt(1.0, colors::kBandBottom);
    painter.fillRect(QRect(1, 1, 254, 29), strip);
    QLinearGradient rule(0, 0, 256, 0);
    rule.setColorAt(0.0, withAlpha(colors::kGold, 0));
    rule.setColorAt(0.5, colors::kGold);
    rule.setColorAt(1.0, withAlpha(colors::kGold, 0));
    painter.fillRect(QRect(1, 30, 254, 1), rule);

    // Small diamonds either side of the title.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors::kGold);
    for (const qreal x : {66.0, 190.0}) {
        painter.drawPolygon(QPolygonF{QPointF(x, 11.5), QPointF(x + 3.5, 15), QPointF(x, 18.5),
                                      QPointF(x - 3.5, 15)});
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(colors::kEdge);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(0, 0, 255, 109));
    return image;
}

QImage boxButton(bool primary, bool active)
{
    QImage image = newImage(82, 34);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill(2.5, 3.5, 77, 27);
    QLinearGradient fill(0, pill.top(), 0, pill.bottom());
    QColor border;
    QColor ink;
    if (primary) {
        fill.setColorAt(0.0, active ? QColor(0xf6, 0xd2, 0x86) : QColor(0xe6, 0xb8, 0x62));
        fill.setColorAt(1.0, active ? QColor(0xc8, 0x94, 0x3c) : QColor(0xad, 0x7e, 0x2f));
        border = QColor(0x6e, 0x4f, 0x1a);
        ink = QColor(0x2a, 0x1d, 0x06);
    } else {
        fill.setColorAt(0.0, active ? QColor(0x4d, 0x57, 0x6a) : QColor(0x3b, 0x43, 0x52));
        fill.setColorAt(1.0, active ? QColor(0x36, 0x3d, 0x4b) : QColor(0x2a, 0x30, 0x3b));
        border = active ? colors::kGold : QColor(0x57, 0x61, 0x74);
        ink = colors::kText;
    }
    painter.setPen(QPen(withAlpha(Qt::black, 70), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(pill.translated(0, 1), 5, 5);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(pill, 5, 5);
    painter.setPen(QPen(withAlpha(Qt::white, primary ? 110 : 35), 1));
    painter.drawLine(QPointF(pill.left() + 5, pill.top() + 1),
                     QPointF(pill.right() - 5, pill.top() + 1));

    painter.setFont(labelFont(13, primary));
    painter.setPen(ink);
    painter.drawText(pill, Qt::AlignCenter,
                     primary ? QStringLiteral(u"确定") : QStringLiteral(u"取消"));
    return image;
}

QImage closeCross()
{
    QImage image = newImage(9, 9);
    QPainter painter(&image);
    drawGlyph(painter, Glyph::Close, QRectF(1, 1, 7, 7), colors::kGlyph, 1.4);
    return image;
}

} // namespace

ImageList boxImages()
{
    namespace pictures = launcher::images;
    return {{pngFile(pictures::kBoxBackground), boxBackground()},
            {pngFile(pictures::kBoxCancelActive), boxButton(false, true)},
            {pngFile(pictures::kBoxCancel), boxButton(false, false)},
            {pngFile(pictures::kBoxOkActive), boxButton(true, true)},
            {pngFile(pictures::kBoxOk), boxButton(true, false)},
            {pngFile(pictures::kBoxClose), closeCross()}};
}

} // namespace lookimages
