#pragma once

#include <QList>
#include <QRect>

namespace launcher {

// Shaped windows beyond what QWidget::setMask does (the visible shape): is a
// compositor blending translucent windows, and which part of a window takes
// the pointer.
class WindowShape
{
public:
    virtual ~WindowShape() = default;

    // True when a compositing manager runs, so per-pixel alpha shows as such;
    // without one translucent pixels come out dark.
    virtual bool compositorRunning() const = 0;

    // Only the rectangles (window coordinates) take pointer input; clicks
    // elsewhere reach the window below. window is the native window id.
    virtual bool setInputShape(quintptr window, const QList<QRect>& rects) = 0;

    // The platform's implementation.
    static WindowShape& system();
};

} // namespace launcher
