#include "support/signedupdate.h"

#include "support/processrunner.h"

namespace testsupport {

QString signedUpdate(const QString& program, const QString& folder, const QString& version,
                     QString* why)
{
    const QString unsignedCopy = folder + QStringLiteral("/unsigned-") + version;
    QString signedCopy = folder + QStringLiteral("/signed-") + version;
    const ProcessResult stamped =
        runCommand(QStringLiteral(STAMP_VERSION_EXE), {program, unsignedCopy, version});
    const ProcessResult signedResult =
        stamped.exitCode != 0
            ? stamped
            : runCommand(
                  QStringLiteral(SIGN_UPDATE_EXE),
                  {QStringLiteral(LAUNCHER_SOURCE_DIR "/tools/demo-keys/demo-update-private.pem"),
                   unsignedCopy, signedCopy});
    if (signedResult.exitCode == 0)
        return signedCopy;
    if (why)
        *why = signedResult.output;
    return {};
}

} // namespace testsupport
