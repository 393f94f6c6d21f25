#include "game/hostwatch.h"

#include "game/gamelogging.h"

#include <cstdio>
#include <cstdlib>

namespace launcher {

namespace {

// Static destructors would run while the user-interface thread still uses
// what they destroy; the process ends without them.
void endProcessNow()
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(0);
}

} // namespace

HostWatch::HostWatch(WindowMessages& messages, WindowId host, std::function<void()> endProcess)
    : m_messages(messages), m_host(host),
      m_endProcess(endProcess ? std::move(endProcess) : std::function<void()>(endProcessNow))
{
}

HostWatch::~HostWatch()
{
    stop();
}

void HostWatch::start()
{
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
}

void HostWatch::stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void HostWatch::run()
{
    while (m_messages.exists(m_host)) {
        if (!sleep())
            return;
    }
    qCInfo(lcGame) << "host window" << m_host << "is gone";
    emit hostGone();
    if (!sleep())
        return;
    qCInfo(lcGame) << "ending the process";
    m_endProcess();
}

bool HostWatch::sleep()
{
    std::unique_lock lock(m_mutex);
    return !m_wake.wait_for(lock, kInterval, [this] { return m_stopping; });
}

} // namespace launcher
