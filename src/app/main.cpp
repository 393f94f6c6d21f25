#include "app/commandline.h"
#include "app/displayplatform.h"
#include "app/moderunners.h"
#include "app/startup.h"
#include "base/productstrings.h"
#include "platform/files.h"
#include "platform/heaptrim.h"
#include "platform/processsignals.h"
#include "platform/processstarter.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    using namespace launcher;
    // Before anything allocates: the engine's passing frame-sized buffers
    // must not stay in the heap.
    mapLargeBlocksApart();
    ignoreBrokenPipes();
    // The windows' class (WM_CLASS) follows the application name; the desktop
    // entries name it so docks group the windows under them.
    QCoreApplication::setApplicationName(productString(ids::ExecutableName));
    // Before any application object: Qt reads its platform when one is made.
    chooseDisplayPlatform();
    const StartupCommand command = parseCommandLine(joinArguments(argc, argv));
    ModeHandlers handlers;
    handlers.uninstallConfirm = [&] { return runUninstallConfirm(argc, argv); };
    handlers.uninstallCleanup = [&](const QString& installedExecutable) {
        return runUninstallCleanup(argc, argv, installedExecutable);
    };
    handlers.toggle = [&] { return runToggle(argc, argv); };
    handlers.windowRun = [&](const WindowRunArguments& arguments) {
        return runWindowMode(argc, argv, arguments);
    };
    return runStartup(command, runningExecutableFile(), handlers, ProcessStarter::system());
}
