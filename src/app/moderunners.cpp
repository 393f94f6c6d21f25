#include "app/moderunners.h"

#include "app/applogging.h"
#include "app/cookierequest.h"
#include "base/paths.h"
#include "base/productstrings.h"
#include "browser/platformcookies.h"
#include "browser/webprofile.h"
#include "game/gamewindow.h"
#include "game/hostwatch.h"
#include "game/secondarygamewindow.h"
#include "install/uninstall.h"
#include "instance/instancechannel.h"
#include "instance/instanceserver.h"
#include "login/loginsetup.h"
#include "login/serverselectionwindow.h"
#include "platform/files.h"
#include "platform/hotkeys.h"
#include "platform/processstarter.h"
#include "widgets/messagebox.h"

#include <QApplication>
#include <QEventLoop>

namespace launcher {

namespace {

// Until the player exits or goes back to server selection.
int runGameWindow(const QString& address, QWebEngineProfile* profile)
{
    // Both outlive the window, whose grabs and listening end with it.
    const std::unique_ptr<GlobalHotKeys> hotKeys = GlobalHotKeys::create();
    const std::unique_ptr<WindowMessages> messages = WindowMessages::create();
    GameWindowSetup setup;
    setup.gameAddress = QUrl(address);
    setup.profile = profile;
    setup.starter = &ProcessStarter::system();
    setup.executable = currentExecutablePath();
    setup.hotKeys = hotKeys.get();
    setup.messages = messages.get();
    GameWindow window(setup);
    QEventLoop loop;
    QObject::connect(&window, &GameWindow::ended, &loop, &QEventLoop::quit);
    window.showGame();
    loop.exec();
    return 0;
}

// Until the host closes it or goes away.
int runSecondaryWindow(int& argc, char** argv, const WindowRunArguments& arguments)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const auto host = static_cast<WindowId>(arguments.parentWindow);
    const std::unique_ptr<WindowMessages> messages = WindowMessages::create();
    // Off the record: the launcher's engine owns the profile folder, and a
    // window that lives inside another program keeps nothing of its own.
    QWebEngineProfile profile;
    // Before the page is made, so its first request goes out logged in.
    takeLauncherCookies(&profile);
    SecondaryGameWindow window(host, QUrl(arguments.gameUrl), &profile, *messages);
    HostWatch watch(*messages, host);
    QObject::connect(&watch, &HostWatch::hostGone, &window, &QWidget::close, Qt::QueuedConnection);
    // Without a host the watch closes the window at once.
    window.attach();
    watch.start();
    const int code = QApplication::exec();
    watch.stop();
    qCInfo(lcApp) << "secondary game window ended with" << code;
    return code;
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

int runUninstallCleanup(int&, char**, const QString& installedExecutable)
{
    return uninstallCleanupMode(installedExecutable);
}

int runWindowMode(int& argc, char** argv, const WindowRunArguments& arguments)
{
    if (arguments.parentWindow != 0)
        return runSecondaryWindow(argc, argv, arguments);
    // Qt WebEngine shares its GL contexts with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    InstanceServer server;
    logAndContinue(lcApp, server.listen(instanceSocketPath(installDir())), "no instance channel:");
    // The profile outlives every page that uses it.
    WebProfile profile(WebProfile::defaultStorageFolder());
    PlatformCookies& platformCookies = addCookieRequest(server, &profile);
    QString address;
    {
        ServerSelectionWindow window(LoginSetup::fromProduct(&profile));
        address = window.exec();
    }
    qCInfo(lcApp).noquote() << "game address:" << address;
    platformCookies.addAddress(QUrl(address));
    return runGameWindow(address, &profile);
}

} // namespace launcher
