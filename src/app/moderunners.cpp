#include "app/moderunners.h"

#include "app/applogging.h"
#include "base/productstrings.h"
#include "browser/webprofile.h"
#include "install/uninstall.h"
#include "login/loginsetup.h"
#include "login/serverselectionwindow.h"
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

int runWindowMode(int& argc, char** argv, const WindowRunArgs& args)
{
    if (args.parentWindow != 0) {
        qCWarning(lcApp) << "the secondary game window is not available yet in this build";
        return 2;
    }
    // Qt WebEngine shares its GL contexts with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // The profile outlives every page that uses it.
    WebProfile profile(WebProfile::defaultStorageFolder());
    QString address;
    {
        ServerSelectionWindow window(LoginSetup::fromProduct(&profile));
        address = window.exec();
    }
    // The game window takes the address from here once it exists.
    qCInfo(lcApp).noquote() << "game address:" << address;
    return 0;
}

} // namespace launcher
