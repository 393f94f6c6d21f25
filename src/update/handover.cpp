#include "update/handover.h"

#include "platform/processstarter.h"
#include "update/updatelogging.h"

namespace launcher {

Status launchFinishUpdate(const QString& application, const QString& target,
                          ProcessStarter& starter, const std::function<void(int)>& endProcess)
{
    Status started = starter.startDetached(application, QStringLiteral("-d ") + target);
    if (!started) {
        // Ending now would leave the player with no launcher at all.
        qCWarning(lcUpdate) << "could not start the update:" << started.errorText();
        return started;
    }
    qCInfo(lcUpdate) << "handed over to" << application << "- ending";
    endProcess(0);
    return started;
}

} // namespace launcher
