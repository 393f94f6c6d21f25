#pragma once

#include <QObject>
#include <QPoint>

#include <functional>

class QMouseEvent;
class QWidget;

namespace launcher {

// Moves a frameless window with the pointer that pressed on it, keeping the
// offset the press had. It watches the mouse events that reach the window
// itself (its own, and those its children pass on) as an event filter and
// goes away with the window.
class WindowDrag : public QObject
{
    Q_OBJECT
public:
    enum class Mode {
        // The window follows the pointer itself.
        FollowPointer,
        // The window manager moves the window where it can; the window
        // follows the pointer itself only where it cannot.
        WindowManagerFirst,
    };
    // Whether a left press may start a drag. Without one every left press
    // does, the second press of a double-click too.
    using StartCondition = std::function<bool(const QMouseEvent& press)>;

    explicit WindowDrag(QWidget* window, StartCondition mayStart = {},
                        Mode mode = Mode::FollowPointer);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool press(const QMouseEvent& e);
    bool follow(const QMouseEvent& e);

    QWidget* m_window;
    StartCondition m_mayStart;
    Mode m_mode;
    bool m_active = false;
    QPoint m_offset;
};

} // namespace launcher
