// The server-selection picture, the login dialog's bitmap and its buttons.
#include "glyphs.h"
#include "theme.h"

#include "base/imageids.h"

#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

namespace lookimages {

namespace {

namespace pictures = launcher::images;

// Where the login dialog lies on the picture.
const QRect kPanel(409, 139, 714, 488);
// Where its buttons lie on the dialog, and so on the header rows.
const QRect kMinimizePlace(644, 5, 31, 30);
const QRect kClosePlace(679, 1, 35, 36);
const QColor kSeeThrough(0, 255, 0);

QPolygonF bannerShape()
{
    return QPolygonF{QPointF(60, 30), QPointF(400, 30), QPointF(400, 650), QPointF(230, 712),
                     QPointF(60, 650)};
}

void drawCard(QPainter& painter)
{
    const QRectF card(380.5, 100.5, 770, 560);
    QLinearGradient fill(0, card.top(), 0, card.bottom());
    fill.setColorAt(0.0, colors::kPanelTop);
    fill.setColorAt(1.0, colors::kPanelBottom);
    painter.setPen(QPen(colors::kEdge, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(card, 12, 12);
    QLinearGradient rule(card.left(), 0, card.right(), 0);
    rule.setColorAt(0.0, withAlpha(colors::kGold, 0));
    rule.setColorAt(0.6, colors::kGold);
    rule.setColorAt(1.0, withAlpha(colors::kGold, 0));
    painter.fillRect(QRectF(card.left() + 40, card.top() + 14, card.width() - 60, 1), rule);

    painter.setPen(QPen(colors::kEdge, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(kPanel).adjusted(-1.5, -1.5, 0.5, 0.5));
    for (int row = 0; row < kHeaderHeight; ++row) {
        painter.fillRect(QRect(kPanel.left(), kPanel.top() + row, kPanel.width(), 1),
                         headerColorAt(row));
    }
    painter.fillRect(QRect(kPanel.left(), kPanel.top() + kHeaderHeight - 1, kPanel.width(), 1),
                     colors::kGoldDark);
}

void drawMountains(QPainter& painter)
{
    const QColor shades[] = {QColor(0x26, 0x30, 0x44), QColor(0x1c, 0x23, 0x33),
                             QColor(0x13, 0x18, 0x22)};
    const int peaks[3][6] = {{470, 430, 500, 410, 460, 520},
                             {540, 480, 520, 470, 530, 560},
                             {600, 560, 590, 550, 600, 620}};
    for (int layer = 0; layer < 3; ++layer) {
        QPainterPath ridge;
        ridge.moveTo(40, 720);
        for (int i = 0; i < 6; ++i) {
            ridge.lineTo(40 + i * 75, peaks[layer][i]);
        }
        ridge.lineTo(420, 720);
        ridge.closeSubpath();
        painter.fillPath(ridge, shades[layer]);
    }
}

void drawBanner(QPainter& painter)
{
    const QPolygonF shape = bannerShape();
    QLinearGradient fill(0, 30, 0, 712);
    fill.setColorAt(0.0, QColor(0x24, 0x2c, 0x3d));
    fill.setColorAt(1.0, QColor(0x0f, 0x12, 0x19));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPolygon(shape);

    painter.save();
    QPainterPath clip;
    clip.addPolygon(shape);
    painter.setClipPath(clip);
    // Seeded with the picture's id: the same sky on every run.
    QRandomGenerator stars(pictures::kSelectionPicture);
    for (int i = 0; i < 70; ++i) {
        const QPointF at(60 + stars.bounded(340), 40 + stars.bounded(420));
        painter.setBrush(withAlpha(Qt::white, 40 + stars.bounded(120)));
        const qreal r = 0.6 + stars.bounded(10) / 10.0;
        painter.drawEllipse(at, r, r);
    }
    drawMountains(painter);
    painter.restore();

    drawEmblem(painter, QPointF(230, 250), 95);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors::kGold);
    for (const qreal x : {200.0, 230.0, 260.0}) {
        const qreal y = 410;
        painter.drawPolygon(
            QPolygonF{QPointF(x, y - 5), QPointF(x + 5, y), QPointF(x, y + 5), QPointF(x - 5, y)});
    }
    painter.fillRect(QRectF(100, 409.5, 85, 1), withAlpha(colors::kGold, 150));
    painter.fillRect(QRectF(275, 409.5, 85, 1), withAlpha(colors::kGold, 150));

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colors::kGold, 2.5));
    painter.drawPolygon(shape);
    painter.setPen(QPen(withAlpha(colors::kGold, 90), 1));
    painter.drawPolygon(QPolygonF{QPointF(70, 40), QPointF(390, 40), QPointF(390, 643),
                                  QPointF(230, 701), QPointF(70, 643)});
}

QImage selectionPicture()
{
    QImage image = newImage(1199, 733);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawCard(painter);
    drawBanner(painter);
    return image;
}

QImage loginBitmap()
{
    QImage image(714, 488, QImage::Format_RGB32);
    image.fill(QColor(0x16, 0x1a, 0x22));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Shown while the page loads: a faint emblem in the page's place.
    painter.setOpacity(0.18);
    drawEmblem(painter, QPointF(343, 265), 60);
    painter.setOpacity(1.0);
    painter.fillRect(QRect(686, 47, 28, 441), QColor(0x1d, 0x22, 0x2c));
    painter.fillRect(QRect(0, 484, 686, 4), QColor(0x1d, 0x22, 0x2c));
    painter.fillRect(QRect(699, 70, 1, 390), colors::kEdge);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The top band lets the picture's header show through.
    painter.fillRect(QRect(0, 0, 714, kHeaderHeight), kSeeThrough);
    painter.end();
    return image.convertToFormat(QImage::Format_RGB888);
}

// Opaque, built on the header rows it covers, so the normal look is only
// the glyph; hover and pressed light the whole square.
QImage headerButton(const QRect& place, Glyph glyph, Look look)
{
    QImage image = newImage(place.width(), place.height());
    QPainter painter(&image);
    for (int row = 0; row < place.height(); ++row) {
        painter.fillRect(QRect(0, row, place.width(), 1), headerColorAt(place.top() + row));
    }
    const bool isClose = glyph == Glyph::Close;
    if (look == Look::Hover) {
        painter.fillRect(image.rect(), isClose ? colors::kDanger : withAlpha(Qt::white, 28));
    } else if (look == Look::Pressed) {
        painter.fillRect(image.rect(),
                         isClose ? QColor(0x9e, 0x2c, 0x28) : withAlpha(Qt::black, 70));
    }
    const QColor ink = look == Look::Normal ? colors::kGlyph : QColor(Qt::white);
    const QPointF centre(place.width() / 2.0, place.height() / 2.0);
    const QRectF box(qFloor(centre.x() - 5) + 0.5, qFloor(centre.y() - 5) + 0.5, 10, 10);
    drawGlyph(painter, glyph, box, ink, isClose ? 1.6 : 1.2);
    return image;
}

} // namespace

ImageList loginImages()
{
    ImageList images{{pngFile(pictures::kSelectionPicture), selectionPicture()},
                     {bitmapFile(pictures::kLoginBackground), loginBitmap()}};
    appendStates(images, pictures::kLoginMinimize,
                 [](Look look) { return headerButton(kMinimizePlace, Glyph::Minimize, look); });
    appendStates(images, pictures::kLoginClose,
                 [](Look look) { return headerButton(kClosePlace, Glyph::Close, look); });
    return images;
}

} // namespace lookimages
