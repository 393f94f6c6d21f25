#pragma once

#include <QProcess>
#include <QRect>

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

private:
    bool start();

    QProcess m_windowManager;
    QProcess m_dock;
    bool m_ready = false;
};
