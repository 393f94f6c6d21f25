#pragma once

#include "base/imageids.h"
#include "base/result.h"

#include <QAbstractButton>
#include <QImage>
#include <QTimer>

namespace launcher {

// A push button drawn only from three pictures (normal, hover, pressed),
// blended by their alpha over whatever the parent paints behind it. No text,
// no focus rectangle. Owners place it with setGeometry and listen to
// clicked().
class ImageButton : public QAbstractButton
{
    Q_OBJECT

public:
    // The tooltip shows after the pointer has rested this long.
    static constexpr int kTooltipDelayMs = 2000;

    enum class Look { Normal, Hover, Pressed };

    explicit ImageButton(QWidget* parent = nullptr);

    // Loads the three PNG ids. Fails, naming the ids, when a picture is
    // missing (each also logged by the loader); the button still works and
    // that state shows only what lies behind it.
    Status loadStateImages(int normalId, int hoverId, int pressedId);
    Status loadStateImages(const images::StatePictures& pictures);

    // An empty text leaves the tooltip as it was; activate = false keeps
    // the text but shows nothing.
    void setTooltipText(const QString& text, bool activate);
    QString tooltipText() const { return m_tooltipText; }
    bool isTooltipActive() const { return m_tooltipActive; }

    // The picture the next paint draws.
    Look currentLook() const;

    // The hover brightening: every colour component c becomes 1.05 c + 0.05
    // (of full intensity, clamped); alpha stays.
    static QImage brightenForHover(const QImage& image);

    QSize sizeHint() const override;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void setHovered(bool hovered);
    void showTooltip();

    QImage m_normalImage;
    QImage m_hoverImage; // brightened once when loaded, not per paint
    QImage m_pressedImage;
    bool m_hovered = false;
    QString m_tooltipText;
    bool m_tooltipActive = false;
    QTimer m_tooltipTimer;
};

} // namespace launcher
