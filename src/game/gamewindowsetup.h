#pragma once

#include <QString>

class QWebEngineProfile;

namespace launcher {

class GlobalHotKeys;
class ProcessStarter;
class WindowMessages;

// What the game window takes from outside: the product fills it, tests point
// it at their own platform and starter.
struct GameWindowSetup
{
    QWebEngineProfile* profile = nullptr; // not owned; outlives the window
    ProcessStarter* starter = nullptr;    // not owned; starts the fresh copy
    QString executable;                   // the program a re-selection starts
    GlobalHotKeys* hotKeys = nullptr;     // not owned; null: no hot keys
    WindowMessages* messages = nullptr;   // not owned; null: no secondary window
};

} // namespace launcher
