#include "browser/browserview.h"

#include "browser/childfilter.h"

#include <QKeyEvent>

namespace launcher {

BrowserView::BrowserView(QWidget* parent) : QWebEngineView(parent)
{
    // Keys go to the view's focus proxy, which a navigation may replace.
    filterWidgetChildren(this, this);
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
