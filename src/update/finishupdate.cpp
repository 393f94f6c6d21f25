#include "update/finishupdate.h"

#include "base/fileutils.h"
#include "base/paths.h"
#include "platform/files.h"
#include "platform/processstarter.h"
#include "platform/versionnote.h"
#include "update/updatelog.h"
#include "update/updatelogging.h"

#include <exception>

namespace launcher {
namespace {

const QString kSeparator = QStringLiteral("=====================");

FinishOutcome ReplaceAndStart(const QString& target, const QString& selfPath,
                              const QString& installDir, ProcessStarter& starter)
{
    // Only the installed executable may be replaced: the path comes from a
    // command line that anyone can write.
    if (!LiesDirectlyIn(target, installDir)) {
        AppendUpdateLog(QStringLiteral("Update refused.Target is not in the install folder:") +
                        target);
        AppendUpdateLog(kSeparator);
        qCWarning(lcUpdate) << "refusing to replace" << target << "- not directly in" << installDir;
        return FinishOutcome::RunWindow;
    }
    const QString nativeTarget = NativePath(target);
    const Status copied = AtomicCopyFile(selfPath, nativeTarget, true);
    if (!copied) {
        qCWarning(lcUpdate) << "update copy failed:" << copied.errorText();
        AppendUpdateLog(QStringLiteral("Update failure.Error Code:%1").arg(copied.errorCode()));
        AppendUpdateLog(kSeparator);
        return FinishOutcome::RunWindow;
    }
    QString digest;
    ComputeFileMd5(nativeTarget, digest);
    AppendUpdateLog(QStringLiteral("Finish download,current file md5=") + digest);
    AppendUpdateLog(QStringLiteral("Update success.Current Version:") +
                    GetFileVersionText(nativeTarget));
    AppendUpdateLog(kSeparator);
    const Status started = starter.startDetached(nativeTarget, QString());
    if (!started)
        qCWarning(lcUpdate) << "could not start the updated launcher:" << started.errorText();
    return FinishOutcome::HandedOver;
}

} // namespace

FinishOutcome FinishUpdateMode(const QString& commandLine, const QString& selfPath,
                               const QString& installDir, ProcessStarter& starter)
{
    if (commandLine.size() == 2)
        return FinishOutcome::RunWindow;
    try {
        return ReplaceAndStart(commandLine.mid(3), selfPath, installDir, starter);
    } catch (const std::exception& error) {
        AppendUpdateLog(QStringLiteral("Try Commond -d Exception"));
        AppendUpdateLog(QString::fromLocal8Bit(error.what()));
        return FinishOutcome::RunWindow;
    }
}

} // namespace launcher
