#include "browser/browserview.h"

#include <QChildEvent>
#include <QKeyEvent>

namespace launcher {

BrowserView::BrowserView(QWidget* parent) : QWebEngineView(parent)
{
    setBrowserRect(QRect());
}

void BrowserView::setBrowserRect(const QRect& rect)
{
    if (rect.isEmpty()) {
        hide();
        setGeometry(QRect(0, 0, 0, 0));
        return;
    }
    setGeometry(rect);
    show();
}

bool BrowserView::event(QEvent* e)
{
    // Keys go to the view's focus proxy, and a cross-site navigation makes a
    // new one: watch every child that arrives.
    if (e->type() == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(e)->child();
        if (child->isWidgetType())
            child->installEventFilter(this);
    }
    return QWebEngineView::event(e);
}

bool BrowserView::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        if (m_blockedKeys.contains(static_cast<QKeyEvent*>(e)->key()))
            return true;
        break;
    default:
        break;
    }
    return QWebEngineView::eventFilter(watched, e);
}

} // namespace launcher
