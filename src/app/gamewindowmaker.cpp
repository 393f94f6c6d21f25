#include "app/gamewindowmaker.h"

#include "game/gamewindow.h"
#include "platform/files.h"
#include "platform/hotkeys.h"
#include "platform/windowmessages.h"

namespace launcher {

GameWindowMaker::GameWindowMaker(QWebEngineProfile* profile, ProcessStarter& starter)
    : m_profile(profile), m_starter(starter)
{
}

GameWindowMaker::~GameWindowMaker() = default;

void GameWindowMaker::prepare()
{
    if (m_window)
        return;
    window().prepare();
}

GameWindow& GameWindowMaker::window()
{
    if (m_window)
        return *m_window;
    m_hotKeys = GlobalHotKeys::create();
    m_messages = WindowMessages::create();
    GameWindowSetup setup;
    setup.profile = m_profile;
    setup.starter = &m_starter;
    setup.executable = currentExecutablePath();
    setup.hotKeys = m_hotKeys.get();
    setup.messages = m_messages.get();
    m_window = std::make_unique<GameWindow>(setup);
    return *m_window;
}

} // namespace launcher
