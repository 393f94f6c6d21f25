#include "app/commandline.h"
#include "app/moderunners.h"
#include "app/startup.h"
#include "platform/files.h"
#include "platform/processsignals.h"
#include "platform/processstarter.h"

int main(int argc, char** argv)
{
    using namespace launcher;
    IgnoreBrokenPipes();
    const QString commandLine = JoinArguments(argc, argv);
    ModeHandlers handlers;
    handlers.uninstallConfirm = [&] { return RunUninstallConfirm(argc, argv); };
    handlers.uninstallCleanup = [&](const QString& line) {
        return RunUninstallCleanup(argc, argv, line);
    };
    handlers.windowRun = [&](const WindowRunArgs& args) { return RunWindowMode(argc, argv, args); };
    return RunStartup(commandLine, CurrentExecutablePath(), handlers, ProcessStarter::system());
}
