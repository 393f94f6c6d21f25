#pragma once

#include <QList>
#include <QProcess>
#include <QRect>
#include <QStringList>

#include <string>

// A small desktop on the test display: a window manager (openbox) and a dock
// along the bottom edge (trayer) that reserves a 40-pixel strip and hosts an
// XEmbed system tray. The window manager then announces a work area smaller
// than the screen, the way a desktop with a panel does.
class DesktopSession
{
public:
    static constexpr int kDockHeight = 40;

    DesktopSession();
    ~DesktopSession();

    // True once the work area is announced and the tray is there.
    bool isReady() const { return m_ready; }
    // What the desktop shows now, for the message of a test that finds it
    // not ready.
    std::string describe() const;
    // The work area as announced on the root window.
    static QRect announcedWorkArea();
    // The dock's window; 0 when it is not there.
    static quint64 dockWindow();
    // Asks the window manager to keep the dock above other windows, as a
    // panel set to stay on top is; true once the dock's state says so.
    static bool keepDockAbove();
    // The window manager's _NET_WM_STATE atoms of a window it manages.
    static QStringList windowStates(quint64 window);
    // The managed windows from the bottom of the stack to its top.
    static QList<quint64> stackingOrder();

private:
    bool start();

    QProcess m_windowManager;
    QProcess m_dock;
    bool m_ready = false;
};
