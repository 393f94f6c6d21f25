#pragma once

#include "platform/instancelock.h"

#include <QByteArray>
#include <QString>

#include <chrono>

namespace launcher {

// What a start that wants to be the one launcher of this user found.
struct InstanceClaim
{
    enum class Outcome {
        Primary,   // this process is the launcher: the lock is held (see reason)
        Forwarded, // the running launcher took the request: this start ends
        Failed     // neither within the bound: reason says why
    };
    Outcome outcome = Outcome::Failed;
    InstanceLock lock;
    // Failed: why. Primary without the lock held: why the lock was unusable
    // (the start goes on rather than refuse a player because of a file).
    QString reason;
};

// Takes the lock, or sends request to the launcher that holds it. A holder
// that does not answer is handing over or ending; both are tried again
// until bound has passed, so the start takes over as soon as the lock frees.
InstanceClaim claimInstance(const QString& lockPath, const QString& socketPath,
                            const QByteArray& request, std::chrono::milliseconds bound);

} // namespace launcher
