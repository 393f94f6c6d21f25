#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <array>

namespace launcher {

// The near-black cover over the whole game window while the cache is
// cleaned: a busy indicator that steps through four frames every 200 ms and
// the text ids::CacheCleaningText below it. It takes the pointer while shown.
class BusyOverlay : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kFrameIntervalMs = 200;
    static constexpr int kTextWidth = 200;
    static constexpr int kTextHeight = 31;

    explicit BusyOverlay(QWidget* parent);

    // Covers the parent and starts the indicator.
    void start();
    void stop();

    // Where the indicator and the text go for a cover of this size.
    static QRect frameRect(const QSize& cover, const QSize& frame);
    static QRect textRect(const QSize& cover);

    int currentFrameIndex() const { return m_currentFrame; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void step();
    QImage composeCover() const;

    QImage m_shade;
    std::array<QImage, 4> m_frames;
    int m_currentFrame = 0;
    int m_nextFrame = 1;
    QTimer m_timer;
};

} // namespace launcher
