#include "widgets/windowdrag.h"

#include <QMouseEvent>
#include <QWidget>

namespace launcher {

void WindowDrag::start(const QMouseEvent* press)
{
    m_active = true;
    // A window's pos() is its frame's place, which move() takes.
    m_offset = press->globalPosition().toPoint() - m_window->pos();
}

bool WindowDrag::follow(const QMouseEvent* move)
{
    if (!m_active)
        return false;
    m_window->move(move->globalPosition().toPoint() - m_offset);
    return true;
}

} // namespace launcher
