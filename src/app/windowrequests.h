#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QPointer>

#include <memory>

namespace launcher {

class GameWindow;
class InstanceServer;
class ServerSelectionWindow;
class WindowMessages;

// What the running launcher does when asked through its channel: "raise"
// brings whichever window it shows to the front, "toggle" does what the
// boss key does to the game window. The windows are watched, not owned.
class WindowRequests
{
public:
    explicit WindowRequests(InstanceServer& server);
    ~WindowRequests();

    void setLoginWindow(ServerSelectionWindow* window) { m_login = window; }
    void setGameWindow(GameWindow* window) { m_game = window; }

    Result<QByteArray> raise();
    Result<QByteArray> toggle();

private:
    void raiseLoginWindow();

    std::unique_ptr<WindowMessages> m_windows;
    QPointer<ServerSelectionWindow> m_login;
    QPointer<GameWindow> m_game;
};

} // namespace launcher
