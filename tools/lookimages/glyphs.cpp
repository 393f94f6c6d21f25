#include "glyphs.h"

#include "theme.h"

#include <QPainterPath>
#include <QtMath>

namespace lookimages {

namespace {

QPointF at(const QRectF& box, qreal fx, qreal fy)
{
    return {box.left() + box.width() * fx, box.top() + box.height() * fy};
}

void drawRestore(QPainter& painter, const QRectF& box)
{
    const qreal side = qRound(box.width() * 0.78);
    const QRectF front(box.left(), box.bottom() - side, side, side);
    const QRectF back(box.right() - side, box.top(), side, side);
    painter.drawRect(front);
    // Only the parts of the back window that the front one does not hide.
    painter.drawPolyline(QPolygonF{QPointF(back.left(), front.top()), back.topLeft(),
                                   back.topRight(), back.bottomRight(),
                                   QPointF(front.right(), back.bottom())});
}

void drawCorners(QPainter& painter, const QRectF& box)
{
    const qreal arm = box.width() * 0.34;
    const QRectF b = box;
    painter.drawPolyline(
        QPolygonF{QPointF(b.left(), b.top() + arm), b.topLeft(), QPointF(b.left() + arm, b.top())});
    painter.drawPolyline(QPolygonF{QPointF(b.right() - arm, b.top()), b.topRight(),
                                   QPointF(b.right(), b.top() + arm)});
    painter.drawPolyline(QPolygonF{QPointF(b.right(), b.bottom() - arm), b.bottomRight(),
                                   QPointF(b.right() - arm, b.bottom())});
    painter.drawPolyline(QPolygonF{QPointF(b.left() + arm, b.bottom()), b.bottomLeft(),
                                   QPointF(b.left(), b.bottom() - arm)});
}

void drawHiddenEye(QPainter& painter, const QRectF& box)
{
    QPainterPath eye;
    eye.moveTo(at(box, 0.0, 0.5));
    eye.quadTo(at(box, 0.5, 0.05), at(box, 1.0, 0.5));
    eye.quadTo(at(box, 0.5, 0.95), at(box, 0.0, 0.5));
    painter.drawPath(eye);
    painter.drawEllipse(at(box, 0.5, 0.5), box.width() * 0.14, box.width() * 0.14);
    painter.drawLine(at(box, 0.1, 0.92), at(box, 0.9, 0.08));
}

void drawBin(QPainter& painter, const QRectF& box)
{
    painter.drawLine(at(box, 0.05, 0.2), at(box, 0.95, 0.2));
    painter.drawPolyline(QPolygonF{at(box, 0.35, 0.2), at(box, 0.38, 0.04), at(box, 0.62, 0.04),
                                   at(box, 0.65, 0.2)});
    painter.drawPolyline(QPolygonF{at(box, 0.16, 0.2), at(box, 0.22, 0.98), at(box, 0.78, 0.98),
                                   at(box, 0.84, 0.2)});
    painter.drawLine(at(box, 0.42, 0.38), at(box, 0.42, 0.8));
    painter.drawLine(at(box, 0.58, 0.38), at(box, 0.58, 0.8));
}

void drawRefresh(QPainter& painter, const QRectF& box)
{
    const QRectF ring = box.adjusted(box.width() * 0.06, box.height() * 0.06, -box.width() * 0.06,
                                     -box.height() * 0.06);
    painter.drawArc(ring, 60 * 16, 290 * 16);
    // Arrow head at the arc's start, pointing along the turn.
    const qreal r = ring.width() / 2;
    const QPointF tip(ring.center().x() + r * qCos(qDegreesToRadians(60.0)),
                      ring.center().y() - r * qSin(qDegreesToRadians(60.0)));
    const qreal head = box.width() * 0.32;
    painter.drawPolyline(QPolygonF{QPointF(tip.x() - head * 0.15, tip.y() - head), tip,
                                   QPointF(tip.x() + head, tip.y() - head * 0.1)});
}

void drawServers(QPainter& painter, const QRectF& box)
{
    const qreal h = box.height() / 3.0;
    for (int i = 0; i < 3; ++i) {
        const QRectF unit(box.left(), box.top() + i * h + 0.5, box.width(), h - 1.5);
        painter.drawRoundedRect(unit, 1.5, 1.5);
        painter.drawPoint(QPointF(unit.right() - box.width() * 0.2, unit.center().y()));
    }
}

} // namespace

void drawGlyph(QPainter& painter, Glyph glyph, const QRectF& box, const QColor& color,
               qreal penWidth)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, penWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    switch (glyph) {
    case Glyph::Close:
        painter.setPen(QPen(color, penWidth, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(box.topLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomLeft());
        break;
    case Glyph::Maximize:
        painter.drawRect(box);
        painter.drawLine(box.topLeft() + QPointF(0, 1), box.topRight() + QPointF(0, 1));
        break;
    case Glyph::Restore:
        drawRestore(painter, box);
        break;
    case Glyph::Minimize:
        // Whole-pixel offset keeps a thin line sharp.
        painter.drawLine(QPointF(box.left(), box.top() + qRound(box.height() * 0.75)),
                         QPointF(box.right(), box.top() + qRound(box.height() * 0.75)));
        break;
    case Glyph::FullScreen:
        drawCorners(painter, box);
        break;
    case Glyph::Hide:
        drawHiddenEye(painter, box);
        break;
    case Glyph::ClearCache:
        drawBin(painter, box);
        break;
    case Glyph::Refresh:
        painter.setPen(QPen(color, penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        drawRefresh(painter, box);
        break;
    case Glyph::Reselect:
        drawServers(painter, box);
        break;
    }
    painter.restore();
}

void drawEmblem(QPainter& painter, const QPointF& centre, qreal radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(centre, radius * 1.5);
    glow.setColorAt(0.0, withAlpha(colors::kGold, 90));
    glow.setColorAt(1.0, withAlpha(colors::kGold, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(centre, radius * 1.5, radius * 1.5);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colors::kGold, qMax(1.0, radius * 0.035)));
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(QPen(withAlpha(colors::kGold, 150), qMax(1.0, radius * 0.015)));
    painter.drawEllipse(centre, radius * 0.86, radius * 0.86);

    // Eight points, the four long ones on the axes.
    QPainterPath star;
    for (int i = 0; i < 16; ++i) {
        const qreal angle = qDegreesToRadians(i * 22.5 - 90.0);
        const qreal r = (i % 4 == 0) ? radius * 0.8 : (i % 2 == 0 ? radius * 0.5 : radius * 0.2);
        const QPointF p(centre.x() + r * qCos(angle), centre.y() + r * qSin(angle));
        i == 0 ? star.moveTo(p) : star.lineTo(p);
    }
    star.closeSubpath();
    QLinearGradient fill(centre.x(), centre.y() - radius, centre.x(), centre.y() + radius);
    fill.setColorAt(0.0, colors::kGoldLight);
    fill.setColorAt(1.0, colors::kGoldDark);
    painter.setBrush(fill);
    painter.setPen(QPen(QColor(0x3a, 0x2a, 0x0e), qMax(1.0, radius * 0.02)));
    painter.drawPath(star);
    painter.setBrush(QColor(0x16, 0x1a, 0x22));
    painter.setPen(QPen(colors::kGoldLight, qMax(1.0, radius * 0.02)));
    painter.drawEllipse(centre, radius * 0.1, radius * 0.1);
    painter.restore();
}

} // namespace lookimages
