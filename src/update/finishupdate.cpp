#include "update/finishupdate.h"

#include "base/fileutils.h"
#include "base/paths.h"
#include "platform/files.h"
#include "platform/instancelock.h"
#include "platform/processstarter.h"
#include "platform/versionnote.h"
#include "update/updatelog.h"
#include "update/updatelogging.h"

#include <cstring>
#include <exception>

namespace launcher {
namespace {

const QString kSeparator = QStringLiteral("=====================");

// False when a launcher kept the lock for the whole bound. A lock file that
// cannot be used at all does not stop the update.
bool waitForRunningLauncher(const QString& installDir, std::chrono::milliseconds bound,
                            InstanceLock& held)
{
    Result<InstanceLock> lock = InstanceLock::acquire(launcherLockPath(installDir), bound, [bound] {
        qCInfo(lcUpdate) << "a launcher runs: waiting up to" << bound.count() << "ms for it to end";
    });
    if (lock) {
        held = std::move(lock).value();
        return true;
    }
    if (lock.errorCode() != ErrorCode::Timeout) {
        qCWarning(lcUpdate) << "finishing without the launcher lock:" << lock.errorText();
        return true;
    }
    qCWarning(lcUpdate) << "a launcher still runs, nothing replaced:" << lock.errorText();
    appendUpdateLog(QStringLiteral("Update failure.A launcher is still running"));
    appendUpdateLog(kSeparator);
    return false;
}

FinishOutcome replaceAndStart(const QString& target, const QString& selfPath,
                              const QString& installDir, ProcessStarter& starter,
                              std::chrono::milliseconds lockBound)
{
    // Only the installed executable may be replaced: the target comes from a
    // command line that anyone can write.
    if (!liesDirectlyIn(target, installDir)) {
        appendUpdateLog(QStringLiteral("Update refused.Target is not in the install folder:") +
                        target);
        appendUpdateLog(kSeparator);
        qCWarning(lcUpdate) << "refusing to replace" << target << "- not directly in" << installDir;
        return FinishOutcome::RunWindow;
    }
    // Held until the installed launcher has started; that one waits for it
    // like any start during a hand-over.
    InstanceLock lock;
    if (!waitForRunningLauncher(installDir, lockBound, lock))
        return FinishOutcome::RunWindow;
    const QString nativeTarget = nativePath(target);
    const Status copied = atomicCopyFile(selfPath, nativeTarget, true);
    if (!copied) {
        qCWarning(lcUpdate) << "update copy failed:" << copied.errorText();
        appendUpdateLog(QStringLiteral("Update failure.Error Code:%1").arg(copied.systemError()));
        appendUpdateLog(kSeparator);
        return FinishOutcome::RunWindow;
    }
    // The log line keeps its place; an unreadable copy leaves the digest empty.
    const Result<QString> md5 = fileMd5(nativeTarget);
    if (!md5)
        qCWarning(lcUpdate) << "no digest of the replaced launcher:" << md5.errorText();
    appendUpdateLog(QStringLiteral("Finish download,current file md5=") +
                    (md5 ? md5.value() : QString()));
    appendUpdateLog(QStringLiteral("Update success.Current Version:") +
                    fileVersionText(nativeTarget));
    appendUpdateLog(kSeparator);
    const Status started = starter.startDetached(nativeTarget, QString());
    if (!started) {
        // This process is the new version too: it runs the window instead.
        qCWarning(lcUpdate) << "could not start the updated launcher:" << started.errorText();
        appendUpdateLog(QStringLiteral("Update failure.Cannot start the updated launcher:") +
                        startFailureText(started));
        appendUpdateLog(kSeparator);
        return FinishOutcome::RunWindow;
    }
    return FinishOutcome::HandedOver;
}

} // namespace

QString startFailureText(const Status& notStarted)
{
    const int error = notStarted.systemError();
    return error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : notStarted.errorText();
}

FinishOutcome finishUpdateMode(const QString& target, const QString& selfPath,
                               const QString& installDir, ProcessStarter& starter,
                               std::chrono::milliseconds lockBound)
{
    try {
        return replaceAndStart(target, selfPath, installDir, starter, lockBound);
    } catch (const std::exception& error) {
        appendUpdateLog(QStringLiteral("Try Commond -d Exception"));
        appendUpdateLog(QString::fromLocal8Bit(error.what()));
        return FinishOutcome::RunWindow;
    }
}

} // namespace launcher
