#include "app/startup.h"

#include "app/applogging.h"
#include "base/paths.h"
#include "platform/atomicfile.h"
#include "platform/files.h"
#include "update/finishupdate.h"

#include <unistd.h>

namespace launcher {
namespace {

// Writes that a crash or a full disk cut short leave their temporaries in
// our folders; nothing else would ever remove them.
void removeLeftoversOfInterruptedWrites()
{
    if (appDataDir().isEmpty())
        return;
    for (const QString& folder : {installDir(), resourceDir(), cacheDir()}) {
        const QStringList removed = removeStaleTemporaries(nativePath(folder));
        if (!removed.isEmpty())
            qCInfo(lcApp) << "removed" << removed.size() << "leftover temporaries in" << folder;
    }
}

} // namespace

int runStartup(const StartupCommand& command, const QString& selfFile, const ModeHandlers& handlers,
               ProcessStarter& starter)
{
    qCInfo(lcApp).noquote() << "start-up:" << modeName(command.mode) << "| executable"
                            << currentExecutablePath() << "| pid" << ::getpid();
    // Only a message to the running launcher: no file is ours to touch.
    if (command.mode == StartupMode::Toggle)
        return handlers.toggle();
    removeLeftoversOfInterruptedWrites();
    switch (command.mode) {
    case StartupMode::FinishUpdate:
        // A bare "-d" names nothing to finish: straight to the window run.
        if (command.path && finishUpdateMode(*command.path, selfFile, installDir(), starter) ==
                                FinishOutcome::HandedOver)
            return 0;
        break;
    case StartupMode::UninstallConfirm:
        return handlers.uninstallConfirm();
    case StartupMode::UninstallCleanup:
        return handlers.uninstallCleanup(command.path.value_or(QString()));
    case StartupMode::Toggle:
    case StartupMode::WindowRun:
        break;
    }
    return handlers.windowRun(command.window);
}

} // namespace launcher
