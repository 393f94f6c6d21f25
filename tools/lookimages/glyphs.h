#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>

namespace lookimages {

enum class Glyph {
    Close,
    Maximize,
    Restore,
    Minimize,
    FullScreen,
    Hide,
    ClearCache,
    Refresh,
    Reselect,
};

// Draws a line glyph filling box (square boxes look best).
void drawGlyph(QPainter& painter, Glyph glyph, const QRectF& box, const QColor& color,
               qreal penWidth);

// The launcher's emblem: a gold eight-pointed star in rings, centred.
void drawEmblem(QPainter& painter, const QPointF& centre, qreal radius);

} // namespace lookimages
