#include "app/primaryinstance.h"

#include "app/applogging.h"
#include "base/paths.h"
#include "instance/instancechannel.h"
#include "instance/instanceclaim.h"
#include "instance/instanceprotocol.h"

namespace launcher {
namespace {

// How long a start waits for a launcher that holds the lock but does not
// answer: one that hands over or ends lets go within a few seconds.
constexpr std::chrono::seconds kTakeOverBound{15};

} // namespace

PrimaryInstance::PrimaryInstance(InstanceLock lock)
    : m_lock(std::move(lock)), m_starter(ProcessStarter::system(), m_server)
{
}

std::unique_ptr<PrimaryInstance> PrimaryInstance::claim(int& exitCode)
{
    const QString socketPath = instanceSocketPath(installDir());
    InstanceClaim claim =
        claimInstance(launcherLockPath(installDir()), socketPath, requests::kRaise, kTakeOverBound);
    switch (claim.outcome) {
    case InstanceClaim::Outcome::Forwarded:
        qCInfo(lcApp) << "a launcher of this user runs already: it was asked to come forward";
        exitCode = 0;
        return nullptr;
    case InstanceClaim::Outcome::Failed:
        qCWarning(lcApp).noquote() << "not started:" << claim.reason;
        exitCode = 1;
        return nullptr;
    case InstanceClaim::Outcome::Primary:
        break;
    }
    if (!claim.lock.isHeld())
        qCWarning(lcApp).noquote() << "running without the one-launcher lock:" << claim.reason;
    std::unique_ptr<PrimaryInstance> primary(new PrimaryInstance(std::move(claim.lock)));
    if (socketPath.isEmpty())
        qCWarning(lcApp) << "no runtime folder: other starts cannot reach this launcher";
    else
        logAndContinue(lcApp, primary->m_server.listen(socketPath),
                       "other starts cannot reach this launcher:");
    return primary;
}

} // namespace launcher
