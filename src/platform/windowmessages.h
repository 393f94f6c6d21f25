#pragma once

#include "base/result.h"

#include <QObject>
#include <QSize>

#include <memory>

namespace launcher {

// A top-level or child window of any process on the display (X11: 32 bits).
using WindowId = quint32;

// The messages a game window and a secondary game window in another process
// exchange. Each carries one number.
enum class WindowMessage {
    Attach,  // to the host: number = the secondary window, now its child
    Refresh, // to the secondary window: reload the page
    Resize,  // to the secondary window: 1 = the host's whole client area
    Close,   // to the secondary window: the host is going away
};

class WindowMessages : public QObject
{
    Q_OBJECT

public:
    ~WindowMessages() override = default;

    // Close arrives at a Qt window as an ordinary close request (closeEvent),
    // not through received().
    virtual Status send(WindowId to, WindowMessage message, quint32 number = 0) = 0;

    // Reports Attach, Refresh and Resize sent to window (one of ours) from
    // now on. An Attach is reported only while the window it names really
    // is a child, or deeper descendant, of window; any other is logged and
    // dropped, so a foreign client cannot choose where we send.
    virtual Status listen(WindowId window) = 0;
    virtual void stopListening(WindowId window) = 0;

    // Asked of the display server at the moment of the call. Both may be
    // called from any thread.
    virtual bool isDescendant(WindowId window, WindowId ancestor) const = 0;
    virtual bool exists(WindowId window) const = 0;
    // The window's inside, without any frame; empty when it is gone.
    virtual QSize size(WindowId window) const = 0;
    // Iconified by the window manager (WM_STATE). Qt learns of it through
    // events that may still wait in its queue; the display server knows now.
    virtual bool isIconic(WindowId window) const = 0;
    // Asks the window manager to show an iconified window of ours again by
    // mapping it, whatever Qt believes of its state.
    virtual Status deiconify(WindowId window) = 0;

    // The platform's implementation (X11). Without an X11 connection every
    // call fails with ErrorCode::Unsupported, or answers false.
    static std::unique_ptr<WindowMessages> create();

signals:
    void received(launcher::WindowId window, launcher::WindowMessage message, quint32 number);
};

} // namespace launcher
