#include "game/busyoverlay.h"

#include "base/imageids.h"
#include "base/productstrings.h"
#include "game/gamelogging.h"
#include "widgets/imageresources.h"

#include <QPainter>

namespace launcher {

namespace {

// The whole cover lets this much of the window show through (of 255).
constexpr int kCoverAlpha = 229;
constexpr QColor kTextColour(255, 245, 211);

} // namespace

BusyOverlay::BusyOverlay(QWidget* parent)
    : QWidget(parent), m_shade(loadPngImage(images::kOverlayShade))
{
    for (std::size_t i = 0; i < m_frames.size(); ++i)
        m_frames[i] = loadPngImage(images::kBusyFrames[i]);
    m_timer.setInterval(kFrameIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &BusyOverlay::step);
    hide();
}

void BusyOverlay::start()
{
    setGeometry(parentWidget()->rect());
    raise();
    show();
    m_timer.start();
    qCDebug(lcGame) << "busy overlay shown over" << geometry();
}

void BusyOverlay::stop()
{
    m_timer.stop();
    hide();
    qCDebug(lcGame) << "busy overlay hidden";
}

QRect BusyOverlay::frameRect(const QSize& cover, const QSize& frame)
{
    return {(cover.width() - frame.width()) / 2, (cover.height() - frame.height()) / 2 - 40,
            frame.width(), frame.height()};
}

QRect BusyOverlay::textRect(const QSize& cover)
{
    return {(cover.width() - kTextWidth) / 2, (cover.height() - kTextHeight) / 2, kTextWidth,
            kTextHeight};
}

void BusyOverlay::step()
{
    // The counter runs on across showings; anything out of range starts over.
    if (m_nextFrame < 1 || m_nextFrame > 4)
        m_nextFrame = 1;
    m_currentFrame = m_nextFrame - 1;
    update(frameRect(size(), m_frames[static_cast<std::size_t>(m_currentFrame)].size()));
    ++m_nextFrame;
}

QImage BusyOverlay::composeCover() const
{
    QImage cover(size(), QImage::Format_ARGB32_Premultiplied);
    cover.fill(Qt::white);
    QPainter painter(&cover);
    if (!m_shade.isNull())
        painter.fillRect(cover.rect(), QBrush(m_shade));
    const QImage& frame = m_frames[static_cast<std::size_t>(m_currentFrame)];
    if (!frame.isNull())
        painter.drawImage(frameRect(size(), frame.size()).topLeft(), frame);
    painter.setFont(makeArialFont(FontStyle::Regular, 14));
    painter.setPen(kTextColour);
    const QString text = productString(ids::CacheCleaningText);
    const QRect box = textRect(size());
    painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(text, Qt::ElideRight, box.width()));
    return cover;
}

void BusyOverlay::paintEvent(QPaintEvent*)
{
    // Composed off-screen, then laid over the window in one go at the cover's
    // alpha, so the game shows faintly through.
    QPainter painter(this);
    painter.setOpacity(kCoverAlpha / 255.0);
    painter.drawImage(0, 0, composeCover());
    // One line per painted frame: the gaps between them show whether the
    // user-interface thread kept up while the cache was cleaned.
    qCDebug(lcGame) << "busy overlay frame" << m_currentFrame << "painted";
}

} // namespace launcher
