#include "app/moderunners.h"

#include "app/applogging.h"
#include "app/uninstall.h"
#include "login/firstruninstallation.h"

namespace launcher {

int RunUninstallConfirm(int&, char**)
{
    qCWarning(lcApp) << "uninstall is not available yet in this build";
    return 2;
}

int RunUninstallCleanup(int&, char**, const QString& commandLine)
{
    return UninstallCleanupMode(commandLine);
}

int RunWindowMode(int&, char**, const WindowRunArgs& args)
{
    if (args.parentWindow != 0) {
        qCWarning(lcApp) << "the secondary game window is not available yet in this build";
        return 2;
    }
    // The server-selection window takes this call over once it exists.
    RunFirstRunInstallation();
    qCWarning(lcApp) << "the login page and the game window are not available yet in this build";
    return 2;
}

} // namespace launcher
