/*
 * An event filter on one window that reacts to a permitted left press. It either hands the move to
 * the window manager or records the pointer's offset, so that later moves with the left button
 * held carry the window along. A left release ends the drag.
 */
#include "widgets/windowdrag.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace launcher {

WindowDrag::WindowDrag(QWidget* window, StartCondition mayStart, Mode mode)
    : QObject(window), m_window(window), m_mayStart(std::move(mayStart)), m_mode(mode)
{
    m_window->installEventFilter(this);
}

bool WindowDrag::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != m_window)
        return false;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return press(*static_cast<QMouseEvent*>(e));
    case QEvent::MouseMove:
        return follow(*static_cast<QMouseEvent*>(e));
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
            m_active = false;
        return false;
    default:
        return false;
    }
}

bool WindowDrag::press(const QMouseEvent& e)
{
    if (e.button() != Qt::LeftButton || (m_mayStart && !m_mayStart(e)))
        return false;
    // When the window manager takes the move, m_active stays false, so follow() ignores the moves
    // that come after.
    if (m_mode == Mode::WindowManagerFirst && m_window->windowHandle() != nullptr &&
        m_window->windowHandle()->startSystemMove())
        return true;
    m_active = true;
    // A window's pos() is its frame's place, which move() takes.
    m_offset = e.globalPosition().toPoint() - m_window->pos();
    return true;
}

bool WindowDrag::follow(const QMouseEvent& e)
{
    // A drag whose release went elsewhere does not carry the window along.
    if (!m_active || !e.buttons().testFlag(Qt::LeftButton))
        return false;
    m_window->move(e.globalPosition().toPoint() - m_offset);
    return true;
}

} // namespace launcher
