// A launcher built for tests only: the real start-up, but its window run is
// just the self-update check, standing in for the login page that starts
// it in the product, as the one launcher of its user like the product's.
// It takes the update server from LAUNCHER_TEST_UPDATE_BASE.
#include "app/commandline.h"
#include "app/primaryinstance.h"
#include "app/startup.h"
#include "platform/files.h"
#include "platform/processstarter.h"
#include "update/updatecheck.h"

#include <QCoreApplication>

namespace {

int runCheckOnly(int& argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int exitCode = 0;
    const std::unique_ptr<launcher::PrimaryInstance> primary =
        launcher::PrimaryInstance::claim(exitCode);
    if (!primary)
        return exitCode;
    launcher::UpdateSettings settings = launcher::UpdateSettings::fromProduct();
    const QByteArray base = qgetenv("LAUNCHER_TEST_UPDATE_BASE");
    if (!base.isEmpty())
        settings.baseUrl = QString::fromUtf8(base);
    settings.starter = &primary->starter();
    launcher::UpdateCheck* check = launcher::runUpdateCheck(settings, &app);
    QObject::connect(check, &launcher::UpdateCheck::finished, &app, &QCoreApplication::quit);
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    using namespace launcher;
    const StartupCommand command = parseCommandLine(joinArguments(argc, argv));
    ModeHandlers handlers;
    handlers.uninstallConfirm = [] { return 2; };
    handlers.uninstallCleanup = [](const QString&) { return 2; };
    handlers.windowRun = [&](const WindowRunArguments&) { return runCheckOnly(argc, argv); };
    return runStartup(command, runningExecutableFile(), handlers, ProcessStarter::system());
}
