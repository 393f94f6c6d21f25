#include "app/retiringstarter.h"

#include "app/applogging.h"
#include "instance/instanceserver.h"

namespace launcher {

Status RetiringStarter::startDetached(const QString& program, const QString& commandLine)
{
    const bool listened = m_server.isListening();
    m_server.stopListening();
    Status started = m_starter.startDetached(program, commandLine);
    // This launcher goes on: later starts must reach it again.
    if (!started && listened)
        logAndContinue(lcApp, m_server.listenAgain(), "other starts cannot reach this launcher:");
    return started;
}

} // namespace launcher
