#include "app/moderunners.h"

#include "app/applogging.h"
#include "base/productstrings.h"
#include "install/firstruninstallation.h"
#include "install/uninstall.h"
#include "platform/files.h"
#include "platform/processstarter.h"
#include "widgets/messagebox.h"

#include <QApplication>

namespace launcher {

int runUninstallConfirm(int& argc, char** argv)
{
    QApplication app(argc, argv);
    MessageBox box;
    box.setMessage(QStringLiteral("卸载"),
                   QStringLiteral("您是否确认卸载《%1》？").arg(productString(ids::GameName)));
    if (box.exec() == MessageBox::Answer::Cancel) {
        qCInfo(lcApp) << "uninstall cancelled";
        return 0;
    }
    const Status started = startUninstallCleanup(currentExecutablePath(), ProcessStarter::system());
    if (!started)
        qCWarning(lcApp) << "cannot start the uninstaller:" << started.errorText();
    return 0;
}

int runUninstallCleanup(int&, char**, const QString& commandLine)
{
    return uninstallCleanupMode(commandLine);
}

int runWindowMode(int&, char**, const WindowRunArgs& args)
{
    if (args.parentWindow != 0) {
        qCWarning(lcApp) << "the secondary game window is not available yet in this build";
        return 2;
    }
    // The server-selection window takes this call over once it exists.
    runFirstRunInstallation();
    qCWarning(lcApp) << "the login page and the game window are not available yet in this build";
    return 2;
}

} // namespace launcher
