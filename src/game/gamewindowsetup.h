#pragma once

#include <QString>
#include <QUrl>

class QWebEngineProfile;

namespace launcher {

class ProcessStarter;

// What the game window takes from outside: the product fills it, tests point
// it at their own platform and starter.
struct GameWindowSetup
{
    QUrl gameAddress;
    QWebEngineProfile* profile = nullptr; // not owned; outlives the window
    ProcessStarter* starter = nullptr;    // not owned; starts the fresh copy
    QString executable;                   // the program a re-selection starts
};

} // namespace launcher
