#pragma once

#include <QObject>

#include <functional>

class QWebEngineView;

namespace launcher {

// Calls then, in context, once the view's scene has composed its next
// frame: the engine's first frame of a view is the costly one, and work
// that would hold it up waits for it. Without a scene yet (no page
// initialised) it calls then on the next turn of the event loop.
void afterNextFrame(const QWebEngineView* view, QObject* context, std::function<void()> then);

} // namespace launcher
