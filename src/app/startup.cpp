#include "app/startup.h"

#include "app/applogging.h"
#include "base/paths.h"
#include "update/finishupdate.h"

#include <unistd.h>

namespace launcher {

int runStartup(const QString& commandLine, const QString& selfPath, const ModeHandlers& handlers,
               ProcessStarter& starter)
{
    const StartupMode mode = classifyCommandLine(commandLine);
    qCInfo(lcApp).noquote() << "start-up:" << modeName(mode) << "| executable" << selfPath
                            << "| pid" << ::getpid();
    switch (mode) {
    case StartupMode::FinishUpdate:
        if (finishUpdateMode(commandLine, selfPath, installDir(), starter) ==
            FinishOutcome::HandedOver)
            return 0;
        break;
    case StartupMode::UninstallConfirm:
        return handlers.uninstallConfirm();
    case StartupMode::UninstallCleanup:
        return handlers.uninstallCleanup(commandLine);
    case StartupMode::WindowRun:
        break;
    }
    return handlers.windowRun(parseWindowRun(commandLine));
}

} // namespace launcher
