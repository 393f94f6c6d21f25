#pragma once

#include <QPoint>

class QMouseEvent;
class QWidget;

namespace launcher {

// Moves a frameless window with the pointer that pressed on it, keeping the
// offset the press had, for windows that follow the pointer themselves.
class WindowDrag
{
public:
    explicit WindowDrag(QWidget* window) : m_window(window) {}

    void start(const QMouseEvent* press);
    // Moves the window while a drag runs; false when none runs.
    bool follow(const QMouseEvent* move);
    void stop() { m_active = false; }

private:
    QWidget* m_window;
    bool m_active = false;
    QPoint m_offset;
};

} // namespace launcher
