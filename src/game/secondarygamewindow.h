#pragma once

#include "platform/windowmessages.h"

#include <QUrl>
#include <QWidget>

class QWebEngineProfile;

namespace launcher {

class GameView;

// A game page shown inside another process's window (the host) as its
// child, over the host's area below its 30-pixel band. It follows the
// host's layout and refresh, and ends the application's event loop when
// the host asks it to close.
class SecondaryGameWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kBandHeight = 30;

    // messages is not owned and outlives the window.
    SecondaryGameWindow(WindowId host, const QUrl& address, QWebEngineProfile* profile,
                        WindowMessages& messages);
    ~SecondaryGameWindow() override;

    // Becomes the host's child and tells the host so; false when the host
    // names no window (nothing is shown then).
    bool attach();

    GameView* view() const { return m_view; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void onMessage(WindowId window, WindowMessage message, quint32 number);
    void fitToHost(bool wholeArea);

    WindowId m_host;
    WindowMessages& m_messages;
    GameView* m_view = nullptr;
    WindowId m_own = 0;
};

} // namespace launcher
