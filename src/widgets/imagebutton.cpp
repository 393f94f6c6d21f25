/*
 * A button drawn from three pictures, normal, hover and pressed, with the hover picture brightened
 * on load. Hover state comes from Enter, Leave and Hide events. Entering starts a single-shot
 * timer that shows the button's own tooltip below it, and leaving stops the timer and hides that
 * tooltip. Qt's automatic tooltip event is swallowed, so only this timer shows one.
 */
#include "widgets/imagebutton.h"

#include "widgets/imageresources.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStringList>
#include <QToolTip>

namespace launcher {

namespace {

// How long a shown tooltip stays, as the automatic delay rule has it.
constexpr int kTooltipShowMs = 10 * ImageButton::kTooltipDelayMs;

int brightenComponent(int value)
{
    // Scales by 1.05 and adds 12.75, capped at 255: 0 becomes 13, 100 becomes 118, 240 becomes
    // 255.
    return qMin(255, qRound(value * 1.05 + 0.05 * 255));
}

} // namespace

ImageButton::ImageButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    m_tooltipTimer.setSingleShot(true);
    m_tooltipTimer.setInterval(kTooltipDelayMs);
    connect(&m_tooltipTimer, &QTimer::timeout, this, &ImageButton::showTooltip);
}

Status ImageButton::loadStateImages(int normalId, int hoverId, int pressedId)
{
    // Kept before brightening so a missing hover picture is reported under its own id.
    const QImage hover = loadPngImage(hoverId);
    m_normalImage = loadPngImage(normalId);
    m_pressedImage = loadPngImage(pressedId);
    m_hoverImage = brightenForHover(hover);
    update();

    QStringList missing;
    auto noteMissing = [&missing](int id, const QImage& image) {
        if (image.isNull()) {
            missing.append(QString::number(id));
        }
    };
    noteMissing(normalId, m_normalImage);
    noteMissing(hoverId, hover);
    noteMissing(pressedId, m_pressedImage);
    // Every id is tried before failing, so the text lists all missing ones, as in "button pictures
    // missing: 12 14". The pictures that did load stay in use.
    if (!missing.isEmpty()) {
        return fail(ErrorCode::NotFound,
                    QStringLiteral("button pictures missing: %1").arg(missing.join(u' ')));
    }
    return success();
}

Status ImageButton::loadStateImages(const images::StatePictures& pictures)
{
    return loadStateImages(pictures.normal, pictures.hover, pictures.pressed);
}

void ImageButton::setTooltipText(const QString& text, bool activate)
{
    // Empty text changes nothing, neither the text nor the activation.
    if (text.isEmpty()) {
        return;
    }
    m_tooltipText = text;
    m_tooltipActive = activate;
    if (!activate) {
        // Stopping the timer cancels a pending show; a tooltip already shown stays.
        m_tooltipTimer.stop();
    }
}

ImageButton::Look ImageButton::currentLook() const
{
    // Pressed wins over hover, so a held button shows its pressed picture.
    if (isDown()) {
        return Look::Pressed;
    }
    return m_hovered ? Look::Hover : Look::Normal;
}

QImage ImageButton::brightenForHover(const QImage& image)
{
    if (image.isNull()) {
        return {};
    }
    // ARGB32 is not premultiplied, so the colour channels change while alpha stays as it was.
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb p = line[x];
            line[x] = qRgba(brightenComponent(qRed(p)), brightenComponent(qGreen(p)),
                            brightenComponent(qBlue(p)), qAlpha(p));
        }
    }
    return result;
}

QSize ImageButton::sizeHint() const
{
    // 16 by 16 until a normal picture is loaded.
    return m_normalImage.isNull() ? QSize(16, 16) : m_normalImage.size();
}

bool ImageButton::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::Enter:
        setHovered(true);
        break;
    case QEvent::Leave:
    case QEvent::Hide:
        // Hide also clears hover, so a hidden button keeps no hover look and shows no tooltip
        // later.
        setHovered(false);
        break;
    case QEvent::ToolTip:
        // Our own timer decides when the tooltip shows.
        return true;
    default:
        break;
    }
    return QAbstractButton::event(e);
}

void ImageButton::paintEvent(QPaintEvent*)
{
    const QImage* picture = &m_normalImage;
    switch (currentLook()) {
    case Look::Pressed:
        picture = &m_pressedImage;
        break;
    case Look::Hover:
        picture = &m_hoverImage;
        break;
    case Look::Normal:
        break;
    }
    if (picture->isNull()) {
        // A missing picture for the current look leaves the button undrawn.
        return;
    }
    // The picture keeps its own size; the button's edge crops a larger one.
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), *picture);
}

void ImageButton::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The second press of a double click is a press of its own: two clicks.
    mousePressEvent(e);
}

void ImageButton::setHovered(bool hovered)
{
    // Repeated Enter events do not restart the timer.
    if (hovered == m_hovered) {
        return;
    }
    m_hovered = hovered;
    update();
    if (hovered && m_tooltipActive && !m_tooltipText.isEmpty()) {
        m_tooltipTimer.start();
    } else if (!hovered) {
        m_tooltipTimer.stop();
        // Only this button's own tooltip is hidden, not one that another widget showed.
        if (QToolTip::isVisible() && QToolTip::text() == m_tooltipText) {
            QToolTip::hideText();
        }
    }
}

void ImageButton::showTooltip()
{
    // State is checked again because it may have changed during the delay.
    if (!m_hovered || !m_tooltipActive || !isVisible()) {
        return;
    }
    const QPoint below = mapToGlobal(QPoint(width() / 2, height() + 4));
    // Shown centred 4 px below the button for kTooltipShowMs. Passing rect() hides the tip once
    // the pointer leaves the button.
    QToolTip::showText(below, m_tooltipText, this, rect(), kTooltipShowMs);
}

} // namespace launcher
