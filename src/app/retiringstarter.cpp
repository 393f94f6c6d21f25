#include "app/retiringstarter.h"

#include "instance/instanceserver.h"

namespace launcher {

Status RetiringStarter::startDetached(const QString& program, const QString& commandLine)
{
    m_server.stopListening();
    return m_starter.startDetached(program, commandLine);
}

} // namespace launcher
