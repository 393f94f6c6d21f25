#pragma once

#include "app/retiringstarter.h"
#include "instance/instanceserver.h"
#include "platform/instancelock.h"

#include <memory>

namespace launcher {

// What makes a window run the one launcher of this user: the lock, the
// server that other starts reach it through, and the starter that retires
// that server before a successor starts. Claimed before the web profile
// opens; a start that finds another launcher asks it to come forward.
class PrimaryInstance
{
public:
    // Null when this start ends here, with its exit code in exitCode: 0 when
    // the running launcher took the request, 1 when none could be reached.
    static std::unique_ptr<PrimaryInstance> claim(int& exitCode);

    InstanceServer& server() { return m_server; }
    // Retires the server, then starts.
    ProcessStarter& starter() { return m_starter; }

private:
    explicit PrimaryInstance(InstanceLock lock);

    InstanceLock m_lock;
    InstanceServer m_server;
    RetiringStarter m_starter;
};

} // namespace launcher
