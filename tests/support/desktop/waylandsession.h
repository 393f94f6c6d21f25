#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

// A Wayland session the way a player's desktop runs one: weston with its
// headless backend (no screen, no input devices) and XWayland, in a runtime
// folder of its own. Clients get its environment from clientEnvironment();
// X clients reach XWayland on x11Display(). Ending it stops weston and the
// XWayland it started.
class WaylandSession
{
public:
    static constexpr QSize kScreenSize{1920, 1080};

    WaylandSession();
    ~WaylandSession();
    WaylandSession(const WaylandSession&) = delete;
    WaylandSession& operator=(const WaylandSession&) = delete;

    // True once weston's XWayland and its window manager run.
    bool isReady() const { return !m_x11Display.isEmpty(); }
    // Weston's output so far, for the message of a test that finds it not
    // ready or a client that fails.
    std::string describe();

    QString waylandDisplay() const { return m_socket; }
    // ":N"
    QString x11Display() const { return m_x11Display; }
    QString runtimeDir() const { return m_runtimeDir.path(); }

    // base with this session's WAYLAND_DISPLAY, DISPLAY, XDG_SESSION_TYPE
    // and XDG_RUNTIME_DIR, and without QT_QPA_PLATFORM: a client that
    // chooses its display platform by itself.
    QStringList clientEnvironment(const QStringList& base) const;

private:
    void start();
    void readOutput();
    // Reads weston's output until a line matches; false at the deadline or
    // when weston ended.
    bool waitForOutput(const QRegularExpression& line, const QDeadlineTimer& deadline);

    QTemporaryDir m_runtimeDir; // 0700, as a session's runtime folder must be
    QString m_socket;
    QProcess m_weston;
    QString m_output;
    QString m_x11Display;
};
