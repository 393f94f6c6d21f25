#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QWebEnginePage>

class QWebEngineFullScreenRequest;

namespace launcher {

// Answers what a page asks of the player's machine. Every page gets one and
// is refused everything: notifications, location, camera, microphone,
// screen capture, pointer lock, and element full screen (which the engine
// refuses itself unless the page may have it). A game page is
// granted element full screen, which the window showing the page carries
// out, and pointer lock shortly after the player's own click or key, or in
// element full screen (the engine asks without looking for a user gesture).
// Every answer is given at once and logged; none stays pending.
class PagePermissions : public QObject
{
    Q_OBJECT
public:
    explicit PagePermissions(QWebEnginePage* page);

    void allowGameRequests();
    bool isElementFullScreen() const { return m_elementFullScreen; }
    // A click or key of the player reached the page.
    void notePlayerInput() { m_lastInput.start(); }

    // How long after the player's input the page may lock the pointer, as
    // long as the engine's user activation lasts.
    static constexpr qint64 kGestureMs = 5000;

signals:
    // The page entered or left element full screen; already accepted. Escape
    // while in it leaves it (see GameView).
    void elementFullScreenChanged(bool on);

private:
    void onFeatureRequested(const QUrl& origin, QWebEnginePage::Feature feature);
    void onFullScreenRequested(QWebEngineFullScreenRequest request);
    bool grants(QWebEnginePage::Feature feature) const;

    QWebEnginePage* m_page;
    bool m_gameRequests = false;
    bool m_elementFullScreen = false;
    QElapsedTimer m_lastInput;
};

} // namespace launcher
