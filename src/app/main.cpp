#include "app/commandline.h"
#include "app/moderunners.h"
#include "app/startup.h"
#include "platform/files.h"
#include "platform/processsignals.h"
#include "platform/processstarter.h"

int main(int argc, char** argv)
{
    using namespace launcher;
    ignoreBrokenPipes();
    const QString commandLine = joinArguments(argc, argv);
    ModeHandlers handlers;
    handlers.uninstallConfirm = [&] { return runUninstallConfirm(argc, argv); };
    handlers.uninstallCleanup = [&](const QString& line) {
        return runUninstallCleanup(argc, argv, line);
    };
    handlers.windowRun = [&](const WindowRunArgs& args) { return runWindowMode(argc, argv, args); };
    return runStartup(commandLine, currentExecutablePath(), handlers, ProcessStarter::system());
}
