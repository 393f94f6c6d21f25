#include "app/moderunners.h"

#include "app/applogging.h"
#include "base/productstrings.h"
#include "browser/webprofile.h"
#include "game/gamewindow.h"
#include "install/uninstall.h"
#include "login/loginsetup.h"
#include "login/serverselectionwindow.h"
#include "platform/files.h"
#include "platform/processstarter.h"
#include "widgets/messagebox.h"

#include <QApplication>
#include <QEventLoop>

namespace launcher {

namespace {

// Until the player exits or goes back to server selection.
int runGameWindow(const QString& address, QWebEngineProfile* profile)
{
    GameWindowSetup setup;
    setup.gameAddress = QUrl(address);
    setup.profile = profile;
    setup.starter = &ProcessStarter::system();
    setup.executable = currentExecutablePath();
    GameWindow window(setup);
    QEventLoop loop;
    QObject::connect(&window, &GameWindow::ended, &loop, &QEventLoop::quit);
    window.showGame();
    loop.exec();
    return 0;
}

} // namespace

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
    qCInfo(lcApp).noquote() << "game address:" << address;
    return runGameWindow(address, &profile);
}

} // namespace launcher
