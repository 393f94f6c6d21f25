/*
 * Draws a text-free button from three loaded pictures, choosing one by its pressed and hover
 * state, and shows its own delayed tooltip. Enter, Leave and Hide events drive SetHover, which
 * repaints and starts or stops the single-shot timer. The timer's timeout calls ShowTooltip, which
 * checks the state again before showing anything. Qt's own ToolTip event is swallowed, so the
 * timer is the only path that shows the text.
 */
#include "widgets/touchbutton.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace launcher {

namespace {

// How long a shown tooltip stays, as the automatic delay rule has it.
constexpr int TooltipShowMs = 10 * CTouchButton::TooltipDelayMs;

int BrightenComponent(int value)
{
    // 200 becomes 210 + 12.75 = 222.75, rounded to 223; 0 becomes 13; 240 reaches 264.75 and is
    // clamped to 255.
    return qMin(255, qRound(value * 1.05 + 0.05 * 255));
}

} // namespace

CTouchButton::CTouchButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    m_tooltipTimer.setSingleShot(true);
    m_tooltipTimer.setInterval(TooltipDelayMs);
    connect(&m_tooltipTimer, &QTimer::timeout, this, &CTouchButton::ShowTooltip);
}

bool CTouchButton::LoadStateImages(int normalId, int hoverId, int pressedId)
{
    const bool hoverLoaded = m_hoverImage.LoadPng(hoverId);
    m_normalImage.LoadPng(normalId);
    m_pressedImage.LoadPng(pressedId);
    // Brightened once here, so each paint only draws the stored picture; a null hover bitmap gives
    // a null picture here too.
    m_hoverPicture = BrightenForHover(m_hoverImage.Bitmap());
    update();
    return hoverLoaded;
}

void CTouchButton::SetTooltipText(const QString& text, bool activate)
{
    if (text.isEmpty()) {
        return;
    }
    m_tooltipText = text;
    m_tooltipActive = activate;
    if (!activate) {
        m_tooltipTimer.stop();
    }
}

CTouchButton::Look CTouchButton::CurrentLook() const
{
    if (isDown()) {
        return Look::Pressed;
    }
    return m_bHover ? Look::Hover : Look::Normal;
}

QImage CTouchButton::BrightenForHover(const QImage& image)
{
    if (image.isNull()) {
        return {};
    }
    // ARGB32 makes every scan line a row of QRgb values, whatever format the source had.
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb p = line[x];
            line[x] = qRgba(BrightenComponent(qRed(p)), BrightenComponent(qGreen(p)),
                            BrightenComponent(qBlue(p)), qAlpha(p));
        }
    }
    return result;
}

QSize CTouchButton::sizeHint() const
{
    return m_normalImage.IsEmpty() ? QSize(16, 16) : m_normalImage.Bitmap().size();
}

bool CTouchButton::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::Enter:
        SetHover(true);
        break;
    case QEvent::Leave:
    // Hiding also drops hover, which stops the timer and hides a tooltip that still shows this
    // button's text.
    case QEvent::Hide:
        SetHover(false);
        break;
    case QEvent::ToolTip:
        // Our own timer decides when the tooltip shows.
        return true;
    default:
        break;
    }
    return QAbstractButton::event(e);
}

void CTouchButton::paintEvent(QPaintEvent*)
{
    const QImage* picture = &m_normalImage.Bitmap();
    switch (CurrentLook()) {
    case Look::Pressed:
        picture = &m_pressedImage.Bitmap();
        break;
    case Look::Hover:
        picture = &m_hoverPicture;
        break;
    case Look::Normal:
        break;
    }
    if (picture->isNull()) {
        return;
    }
    // The picture keeps its own size; the button's edge crops a larger one.
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), *picture);
}

void CTouchButton::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The second press of a double click is a press of its own: two clicks.
    mousePressEvent(e);
}

void CTouchButton::SetHover(bool hover)
{
    if (hover == m_bHover) {
        return;
    }
    m_bHover = hover;
    update();
    // The single-shot timer starts only while an active text is set. Leaving stops the timer and
    // hides the tooltip only when it shows this button's text.
    if (hover && m_tooltipActive && !m_tooltipText.isEmpty()) {
        m_tooltipTimer.start();
    } else if (!hover) {
        m_tooltipTimer.stop();
        if (QToolTip::isVisible() && QToolTip::text() == m_tooltipText) {
            QToolTip::hideText();
        }
    }
}

void CTouchButton::ShowTooltip()
{
    // The state may have changed during the 2000 ms wait, so it is checked again here.
    if (!m_bHover || !m_tooltipActive || !isVisible()) {
        return;
    }
    const QPoint below = mapToGlobal(QPoint(width() / 2, height() + 4));
    // Shown 4 pixels below the button's centre for 10 x 2000 = 20000 ms, or until the pointer
    // leaves the button's rect.
    QToolTip::showText(below, m_tooltipText, this, rect(), TooltipShowMs);
}

} // namespace launcher
