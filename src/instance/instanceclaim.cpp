#include "instance/instanceclaim.h"

#include "instance/instanceclient.h"
#include "instance/instancelogging.h"

#include <QDeadlineTimer>

#include <thread>

namespace launcher {
namespace {

constexpr std::chrono::milliseconds kRetryInterval{100};

InstanceClaim primary(InstanceLock lock, QString reason = {})
{
    InstanceClaim claim;
    claim.outcome = InstanceClaim::Outcome::Primary;
    claim.lock = std::move(lock);
    claim.reason = std::move(reason);
    return claim;
}

} // namespace

InstanceClaim claimInstance(const QString& lockPath, const QString& socketPath,
                            const QByteArray& request, std::chrono::milliseconds bound)
{
    if (lockPath.isEmpty())
        return primary({}, QStringLiteral("no folder for the lock file"));
    const QDeadlineTimer deadline(bound);
    QString lastError;
    for (;;) {
        Result<InstanceLock> lock = InstanceLock::tryAcquire(lockPath);
        if (lock)
            return primary(std::move(lock).value());
        if (lock.errorCode() != ErrorCode::Refused)
            return primary({}, lock.errorText());
        lastError = lock.errorText();
        if (!socketPath.isEmpty()) {
            const int wait = static_cast<int>(
                std::clamp<qint64>(deadline.remainingTime(), 1, InstanceClient::kDefaultTimeoutMs));
            const Result<QByteArray> answer = InstanceClient(socketPath).send(request, {}, wait);
            // An error answer is an answer too: the launcher runs and heard us.
            if (answer || answer.errorCode() == ErrorCode::Refused) {
                if (!answer)
                    qCInfo(lcInstance) << "the running launcher answered:" << answer.errorText();
                InstanceClaim claim;
                claim.outcome = InstanceClaim::Outcome::Forwarded;
                return claim;
            }
            lastError = answer.errorText();
        }
        if (deadline.hasExpired())
            break;
        std::this_thread::sleep_for(
            std::min(kRetryInterval, std::chrono::milliseconds(deadline.remainingTime())));
    }
    InstanceClaim claim;
    claim.reason = QStringLiteral("another launcher holds the lock and did not answer within "
                                  "%1 ms (%2)")
                       .arg(bound.count())
                       .arg(lastError);
    return claim;
}

} // namespace launcher
