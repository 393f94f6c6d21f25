#pragma once

#include "widgets/gdiplusbitmapresource.h"

#include <QAbstractButton>
#include <QImage>
#include <QTimer>

namespace launcher {

// A push button drawn only from three pictures (normal, hover, pressed),
// blended by their alpha over whatever the parent paints behind it. No text,
// no focus rectangle. Owners place it with setGeometry and listen to
// clicked().
class CTouchButton : public QAbstractButton
{
    Q_OBJECT

public:
    // The tooltip shows after the pointer has rested this long.
    static constexpr int TooltipDelayMs = 2000;

    enum class Look { Normal, Hover, Pressed };

    explicit CTouchButton(QWidget* parent = nullptr);

    // Loads the three PNG ids. The result is whether the hover picture
    // loaded; a missing picture leaves that state showing only what lies
    // behind the button.
    bool LoadStateImages(int normalId, int hoverId, int pressedId);

    // An empty text leaves the tooltip as it was; activate = false keeps
    // the text but shows nothing.
    void SetTooltipText(const QString& text, bool activate);
    QString TooltipText() const { return m_tooltipText; }
    bool IsTooltipActive() const { return m_tooltipActive; }

    // The picture the next paint draws.
    Look CurrentLook() const;

    // The hover brightening: every colour component c becomes 1.05 c + 0.05
    // (of full intensity, clamped); alpha stays.
    static QImage BrightenForHover(const QImage& image);

    QSize sizeHint() const override;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void SetHover(bool hover);
    void ShowTooltip();

    CGdiPlusBitmapResource m_normalImage;
    CGdiPlusBitmapResource m_hoverImage;
    CGdiPlusBitmapResource m_pressedImage;
    QImage m_hoverPicture; // m_hoverImage brightened once, not per paint
    bool m_bHover = false;
    QString m_tooltipText;
    bool m_tooltipActive = false;
    QTimer m_tooltipTimer;
};

} // namespace launcher
