#include "app/moderunners.h"

#include "app/applogging.h"
#include "app/cookierequest.h"
#include "app/gamewindowmaker.h"
#include "app/handoverstarter.h"
#include "app/handovertoken.h"
#include "app/primaryinstance.h"
#include "app/webengineswitches.h"
#include "app/windowrequests.h"
#include "base/paths.h"
#include "base/productstrings.h"
#include "browser/browserview.h"
#include "browser/downloadsaver.h"
#include "browser/gameview.h"
#include "browser/nextframe.h"
#include "browser/platformcookies.h"
#include "browser/sessioncookies.h"
#include "browser/webprofile.h"
#include "game/gamewindow.h"
#include "game/hostwatch.h"
#include "game/secondarygamewindow.h"
#include "install/uninstall.h"
#include "instance/instancechannel.h"
#include "instance/instanceclient.h"
#include "instance/instanceprotocol.h"
#include "instance/instanceserver.h"
#include "login/logindialog.h"
#include "login/loginlook.h"
#include "login/loginsetup.h"
#include "login/serverselectionwindow.h"
#include "platform/files.h"
#include "platform/heaptrim.h"
#include "platform/processstarter.h"
#include "platform/userfolders.h"
#include "update/updatecheck.h"
#include "update/updatesettings.h"
#include "widgets/messagebox.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>

#include <optional>

namespace launcher {

namespace {

// Until the player exits or goes back to server selection.
int runGameWindow(GameWindow& window, const QString& address, WindowRequests& requests,
                  InstanceServer& server)
{
    requests.setGameWindow(&window);
    QEventLoop loop;
    // An ending launcher answers nobody: a start from now on waits for the
    // lock instead of bringing forward a window that is going away.
    QObject::connect(&window, &GameWindow::ended, &server, &InstanceServer::stopListening);
    QObject::connect(&window, &GameWindow::ended, &loop, &QEventLoop::quit);
    // By the game page's first load the login windows and their page are
    // gone: what they freed in the heap is given back once. The prepared
    // window's empty page may still finish loading before the game's.
    auto trimmed = std::make_shared<QMetaObject::Connection>();
    *trimmed = QObject::connect(window.view(), &QWebEngineView::loadFinished, &window,
                                [view = window.view(), trimmed] {
                                    if (view->url().scheme() == QLatin1String("about"))
                                        return;
                                    QObject::disconnect(*trimmed);
                                    releaseFreeHeap();
                                });
    window.showGame(QUrl(address));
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
    WebEngineSwitches switches;
    // Off the record: the launcher's engine owns the profile folder, and a
    // window that lives inside another program keeps nothing of its own.
    QWebEngineProfile profile;
    switches.restore();
    // Before the page is made, so its first request goes out logged in.
    takeLauncherCookies(&profile);
    DownloadSaver downloads(&profile, UserFolders::system().downloads());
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

int runToggle(int& argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Result<QByteArray> answer =
        InstanceClient(instanceSocketPath(installDir())).send(requests::kToggle);
    if (answer) {
        qCInfo(lcApp) << "the running launcher toggled its game window";
        return 0;
    }
    switch (answer.errorCode()) {
    case ErrorCode::Refused: // it runs and heard us, but has nothing to toggle
        qCInfo(lcApp) << "the running launcher answered:" << answer.errorText();
        return 0;
    case ErrorCode::NotFound:
        qCWarning(lcApp) << "no launcher is running";
        return 1;
    default:
        qCWarning(lcApp) << "the running launcher did not toggle:" << answer.errorText();
        return 1;
    }
}

int runWindowMode(int& argc, char** argv, const WindowRunArguments& arguments)
{
    if (arguments.parentWindow != 0)
        return runSecondaryWindow(argc, argv, arguments);
    // Qt WebEngine shares its GL contexts with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // One launcher per user, decided before the profile opens: two engines
    // on one profile folder would spoil its databases.
    int exitCode = 0;
    const std::unique_ptr<PrimaryInstance> primary = PrimaryInstance::claim(exitCode);
    if (!primary)
        return exitCode;
    // Made on a worker while the engine starts.
    const std::shared_future<LoginLook> look = LoginLook::loadInBackground();
    InstanceServer& server = primary->server();
    ProcessStarter& starter = primary->starter();
    WindowRequests requests(server);
    WebEngineSwitches switches;
    const QString folder = WebProfile::defaultStorageFolder();
    const Status handedOver = HandOverToken(folder).take();
    // The profile outlives every page that uses it.
    WebProfile profile(folder);
    switches.restore();
    SessionCookies sessionEnd(&profile);
    if (handedOver) {
        qCInfo(lcApp) << "started by the launcher before: its session goes on";
    } else {
        // A start from an entry: a session left by a crash or by a desktop
        // session that ended under us ends before the first page loads. The
        // login page waits for it; the windows are built meanwhile.
        qCDebug(lcApp).noquote() << "a fresh session:" << handedOver.errorText();
        QObject::connect(&sessionEnd, &SessionCookies::finished, [](const Status& ended) {
            logAndContinue(lcApp, ended, "session cookies not ended:");
        });
        sessionEnd.startEnding();
    }
    HandOverStarter successorStarter(starter, folder);
    DownloadSaver downloads(&profile, UserFolders::system().downloads());
    QPointer<ServerSelectionWindow> loginWindow;
    // A run that ends from the login window (the player's quit, the update's
    // hand-over) returns through here, so the profile is destroyed and
    // writes its cookies.
    const auto leaveLogin = [&loginWindow](int code) {
        if (loginWindow)
            loginWindow->leave(code);
    };
    LoginSetup setup = LoginSetup::fromProduct(&profile);
    setup.look = look;
    if (!handedOver)
        setup.sessionEnd = &sessionEnd;
    setup.startUpdateCheck = [&successorStarter, leaveLogin](QObject* parent) {
        UpdateSettings settings = UpdateSettings::fromProduct();
        settings.starter = &successorStarter;
        settings.endProcess = leaveLogin;
        return runUpdateCheck(std::move(settings), parent);
    };
    PlatformCookies& platformCookies = addCookieRequest(server, &profile);
    // Goes before the profile, which its page uses.
    GameWindowMaker game(&profile, successorStarter);
    QString address;
    std::optional<int> leftWith;
    {
        ServerSelectionWindow window(setup);
        loginWindow = &window;
        requests.setLoginWindow(&window);
        // The game window gets ready while the player picks a server, once
        // the login page has painted, so that it does not slow the page.
        LoginDialog* dialog = window.loginDialog();
        QObject::connect(dialog, &LoginDialog::pageShown, dialog, [dialog, &game] {
            afterNextFrame(dialog->view(), dialog, [&game] { game.prepare(); });
        });
        address = window.exec();
        leftWith = window.leftWith();
    }
    int code = leftWith.value_or(0);
    if (!leftWith) {
        qCInfo(lcApp).noquote() << "game address:" << address;
        platformCookies.addAddress(QUrl(address));
        code = runGameWindow(game.window(), address, requests, server);
    }
    server.stopListening();
    // The windows and their pages are gone; the profile goes last, on return.
    if (!successorStarter.handedOver())
        logAndContinue(lcApp, SessionCookies::end(&profile), "session cookies not ended:");
    return code;
}

} // namespace launcher
