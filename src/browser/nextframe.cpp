#include "browser/nextframe.h"

#include <QQuickWidget>
#include <QQuickWindow>
#include <QTimer>
#include <QWebEngineView>

namespace launcher {

void afterNextFrame(const QWebEngineView* view, QObject* context, std::function<void()> then)
{
    // The engine draws into a scene widget that stands in as the view's
    // focus proxy.
    const auto* scene = qobject_cast<const QQuickWidget*>(view->focusProxy());
    if (!scene || !scene->quickWindow()) {
        QTimer::singleShot(0, context, std::move(then));
        return;
    }
    QObject::connect(
        scene->quickWindow(), &QQuickWindow::afterFrameEnd, context, std::move(then),
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
}

} // namespace launcher
