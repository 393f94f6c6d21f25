#pragma once

#include "platform/processstarter.h"

namespace launcher {

class InstanceServer;

// The starter of a launcher that hands over (server re-selection, the
// update's hand-over): it stops answering before it starts the successor,
// so the successor finds no launcher to bring forward and waits for the
// lock, which it gets when this process ends. A successor that does not
// start leaves this launcher running, listening again.
class RetiringStarter final : public ProcessStarter
{
public:
    RetiringStarter(ProcessStarter& starter, InstanceServer& server)
        : m_starter(starter), m_server(server)
    {
    }

    Status startDetached(const QString& program, const QString& commandLine) override;

private:
    ProcessStarter& m_starter;
    InstanceServer& m_server;
};

} // namespace launcher
