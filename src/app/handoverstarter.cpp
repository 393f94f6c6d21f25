#include "app/handoverstarter.h"

#include "app/applogging.h"

namespace launcher {

Status HandOverStarter::startDetached(const QString& program, const QString& commandLine)
{
    // Without the token the successor only ends the session cookies.
    logAndContinue(lcApp, m_token.leave(), "the successor will not keep the session:");
    Status started = m_starter.startDetached(program, commandLine);
    if (started)
        m_handedOver = true;
    else
        m_token.withdraw();
    return started;
}

} // namespace launcher
