#pragma once

#include <memory>

class QWebEngineProfile;

namespace launcher {

class GameWindow;
class GlobalHotKeys;
class ProcessStarter;
class WindowMessages;

// Makes the game window with what it takes from outside (the platform's hot
// keys and window messages) and owns them. The window may be made and
// readied off screen while the player still picks a server, so that the
// game shows sooner once the address comes.
class GameWindowMaker
{
public:
    // profile and starter outlive the maker.
    GameWindowMaker(QWebEngineProfile* profile, ProcessStarter& starter);
    ~GameWindowMaker();
    GameWindowMaker(const GameWindowMaker&) = delete;
    GameWindowMaker& operator=(const GameWindowMaker&) = delete;

    // Makes the window and readies it off screen; once.
    void prepare();
    // The window, made now when prepare() has not made it.
    GameWindow& window();

private:
    QWebEngineProfile* m_profile;
    ProcessStarter& m_starter;
    // Both outlive the window (declared before it), whose grabs and
    // listening end with it.
    std::unique_ptr<GlobalHotKeys> m_hotKeys;
    std::unique_ptr<WindowMessages> m_messages;
    std::unique_ptr<GameWindow> m_window;
};

} // namespace launcher
