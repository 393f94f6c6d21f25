#include "app/commandline.h"
#include "app/moderunners.h"
#include "app/startup.h"
#include "base/productstrings.h"
#include "platform/files.h"
#include "platform/processsignals.h"
#include "platform/processstarter.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    using namespace launcher;
    ignoreBrokenPipes();
    // The windows' class (WM_CLASS) follows the application name; the desktop
    // entries name it so docks group the windows under them.
    QCoreApplication::setApplicationName(productString(ids::ExecutableName));
    const QString commandLine = joinArguments(argc, argv);
    ModeHandlers handlers;
    handlers.uninstallConfirm = [&] { return runUninstallConfirm(argc, argv); };
    handlers.uninstallCleanup = [&](const QString& line) {
        return runUninstallCleanup(argc, argv, line);
    };
    handlers.windowRun = [&](const WindowRunArgs& args) { return runWindowMode(argc, argv, args); };
    return runStartup(commandLine, currentExecutablePath(), handlers, ProcessStarter::system());
}
