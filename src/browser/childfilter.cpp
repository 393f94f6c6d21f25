#include "browser/childfilter.h"

#include <QChildEvent>
#include <QPointer>
#include <QWidget>

namespace launcher {

namespace {

// Sits on the view and hands each new widget child the filter.
class ChildWatcher : public QObject
{
public:
    ChildWatcher(QWidget* view, QObject* filter) : QObject(view), m_filter(filter)
    {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::ChildAdded && m_filter) {
            QObject* child = static_cast<QChildEvent*>(e)->child();
            if (child->isWidgetType())
                child->installEventFilter(m_filter);
        }
        return QObject::eventFilter(watched, e);
    }

private:
    QPointer<QObject> m_filter;
};

} // namespace

void filterWidgetChildren(QWidget* view, QObject* filter)
{
    for (QWidget* child : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->installEventFilter(filter);
    new ChildWatcher(view, filter);
}

} // namespace launcher
