// The login road of the real launcher against the real demo platform, with
// real key presses and pointer moves from xdotool: logging in, every way a
// server list reaches a game address, the page held back until the update
// check answers, the window shapes, the quit confirmation and the keys.
#include "support/casename.h"
#include "support/demoplatform.h"
#include "support/logindialoglayout.h"
#include "support/processrunner.h"
#include "support/signedupdate.h"

#include "support/desktop/desktopsession.h"
#include "support/desktop/launcherrun.h"
#include "support/desktop/loginform.h"
#include "support/desktop/screen.h"
#include "support/desktop/xdotool.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

using testsupport::waitFor;

namespace {

const QString kBase = DemoPlatform::buildBaseUrl();
const QString kLoginPath = demoroutes::kLoginPage;
const QString kServerList = kBase + demoroutes::kServerList;
const QPoint kDialogOffset(409, 139);
const QString kQuitTitle = QStringLiteral(u"关闭提示");
// The retry button of the unreachable page, in page coordinates.
const QPoint kRetryButton(342, 310);

bool focus(quint64 window)
{
    return xdo::run(
        {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window)});
}

class LoginRoadE2e : public ::testing::Test
{
protected:
    void startPlatform(const QStringList& arguments = {})
    {
        m_platform = std::make_unique<DemoPlatform>(arguments, DemoPlatform::Port::Build);
        ASSERT_TRUE(m_platform->isListening())
            << m_platform->whyNotListeningOnBuildPort().toStdString();
    }

    // Starts the launcher and waits until its login page shows.
    void startLauncher(bool waitForPage = true)
    {
        ASSERT_TRUE(m_run.start());
        ASSERT_TRUE(m_run.waitForWindows()) << m_run.log().toStdString();
        if (waitForPage) {
            ASSERT_TRUE(m_run.waitForLog(QStringLiteral("showing the login page")))
                << m_run.log().toStdString();
            // The game window is readied behind the page: its native window
            // comes and its scene is set up, which may take the window
            // manager's focus or a search's window from under a key sent
            // at that moment.
            ASSERT_TRUE(m_run.waitForLog(QStringLiteral("game window prepared")))
                << m_run.log().toStdString();
        }
    }

    void submitAndWaitForServerList()
    {
        ASSERT_TRUE(xdo::keys({QStringLiteral("Return")}));
        const bool listed = m_run.waitForLog(QStringLiteral("loaded ") + kServerList);
        if (!listed)
            grabScreen(pictureRect()).save(screenshotPath(QStringLiteral("login-failed.png")));
        ASSERT_TRUE(listed) << m_run.log().toStdString();
    }

    // Types the demo account into the form with real clicks and keys.
    void logIn()
    {
        ASSERT_TRUE(m_run.waitForLog(QStringLiteral("loaded ") + kBase + kLoginPath));
        ASSERT_TRUE(m_form.fillDemoAccount());
        submitAndWaitForServerList();
    }

    // The dialog's close button, which asks before the launcher ends.
    bool clickDialogClose() const
    {
        return xdo::moveTo(dialogRect().topLeft() +
                           QPoint(kDialogSize.width() - 35 + 17, 1 + 18)) &&
               xdo::click();
    }

    QRect pictureRect() const { return m_run.geometry(m_run.pictureWindow()); }
    QRect dialogRect() const { return m_run.geometry(m_run.dialogWindow()); }

    std::unique_ptr<DemoPlatform> m_platform;
    LauncherRun m_run;
    const LoginForm m_form{m_run};
};

struct ServerRoute
{
    const char* name;
    int tabs;            // Tab presses on the fresh server list that reach its control
    const char* address; // after the base; empty: not a game address
};

void PrintTo(const ServerRoute& route, std::ostream* os)
{
    *os << route.name << " (" << route.tabs << " tabs)";
}

// The server list's controls in tab order: log out, servers 1 to 7 (the
// fifth is the link inside its frame), news, help.
const ServerRoute kRoutes[] = {
    {"plain_link", 2, "/play_gamecode/1"},
    {"redirect_chain", 3, "/play_gamecode/2"},
    {"script_sets_location", 4, "/play_gamecode/3"},
    {"form_post", 5, "/play_gamecode/4"},
    {"link_in_iframe", 6, "/play_gamecode/5"},
    {"marker_in_query", 7, "/game/play?mode=play_gamecode&server=6"},
    {"marker_in_fragment", 8, "/game/s7#play_gamecode"},
};

class LoginRoadRoute : public LoginRoadE2e, public ::testing::WithParamInterface<ServerRoute>
{
};

} // namespace

TEST_P(LoginRoadRoute, ChosenServerOpensTheGameWindowOnItsAddress)
{
    const ServerRoute& route = GetParam();
    startPlatform();
    startLauncher();
    logIn();
    QStringList keys;
    for (int i = 0; i < route.tabs; ++i)
        keys << QStringLiteral("Tab");
    keys << QStringLiteral("Return");
    ASSERT_TRUE(xdo::keys(keys));
    const QString address = kBase + QString::fromUtf8(route.address);
    // Only the "game address:" line shows the query and the fragment.
    const QString shown =
        QUrl(address).adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
    ASSERT_TRUE(m_run.waitForLog(QStringLiteral("game window opens ") + shown))
        << m_run.log().toStdString();
    EXPECT_EQ(m_run.gameAddress(), address) << m_run.log().toStdString();
    // Cancelled in the login page: only the game window fetched the page.
    const QString path = QUrl(address).path();
    EXPECT_TRUE(waitFor([&] { return m_platform->requestCount(path) == 1; }));
    EXPECT_EQ(m_platform->requestCount(path), 1);
}

INSTANTIATE_TEST_SUITE_P(Servers, LoginRoadRoute, ::testing::ValuesIn(kRoutes),
                         testsupport::CaseName());

// An advertiser's frames of another origin and a link off the platform that
// all carry the game marker: none of them opens the game window, and the
// login page stays where it is for the player's own choice.
TEST_F(LoginRoadE2e, HostileFramesAndLinkCannotChooseTheGame)
{
    startPlatform({QStringLiteral("--hostile-ads")});
    startLauncher();
    const QString other =
        QString(kBase).replace(QStringLiteral("//127.0.0.1"), QStringLiteral("//localhost"));
    const QString refused = QStringLiteral("refused a game address from outside the platform: ");
    // The frames try as soon as the login page has loaded them.
    ASSERT_TRUE(m_run.waitForLog(refused + other + QStringLiteral("/play_gamecode/91")))
        << m_run.log().toStdString();
    ASSERT_TRUE(m_run.waitForLog(refused + QStringLiteral("data:"))) << m_run.log().toStdString();
    EXPECT_EQ(m_platform->requestCount(QStringLiteral("/ads/frame/other-host")), 1);
    EXPECT_EQ(m_platform->requestCount(QStringLiteral("/ads/frame/data")), 1);

    // The player clicks the advertisement at the page's top-left corner,
    // once the page shows: the frames load before it does.
    ASSERT_TRUE(m_run.waitForLog(QStringLiteral("showing the login page")));
    ASSERT_TRUE(xdo::moveTo(m_form.panelOnScreen().topLeft() + QPoint(40, 20)));
    ASSERT_TRUE(xdo::click());
    ASSERT_TRUE(m_run.waitForLog(refused + other + QStringLiteral("/play_gamecode/92")))
        << m_run.log().toStdString();

    EXPECT_TRUE(m_run.isRunning());
    EXPECT_FALSE(m_run.log().contains(QStringLiteral("game window opens")))
        << m_run.log().toStdString();
    EXPECT_EQ(m_platform->requestCount(QStringLiteral("/play_gamecode/91")), 0);
    EXPECT_EQ(m_platform->requestCount(QStringLiteral("/play_gamecode/92")), 0);

    // Still on the login page: the player's own road leads to the game.
    logIn();
    ASSERT_TRUE(
        xdo::keys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Return")}));
    EXPECT_TRUE(
        m_run.waitForLog(QStringLiteral("game window opens ") + kBase + demoroutes::gamePage(1)))
        << m_run.log().toStdString();
    EXPECT_EQ(m_run.gameAddress(), kBase + demoroutes::gamePage(1));
}

TEST_F(LoginRoadE2e, OrdinaryLinkGoesOnAndQuitConfirmedEndsWithExitZero)
{
    startPlatform();
    startLauncher();
    logIn();
    ASSERT_TRUE(xdo::keys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
                           QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
                           QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
                           QStringLiteral("Return")}));
    ASSERT_TRUE(m_run.waitForLog(QStringLiteral("loaded ") + kBase + QStringLiteral("/news")));
    EXPECT_TRUE(m_run.isRunning());
    // The game window readied itself while the page showed.
    ASSERT_TRUE(m_run.waitForLog(QStringLiteral("game window prepared")));

    // The dialog's close button, then OK in the question box.
    ASSERT_TRUE(clickDialogClose());
    ASSERT_TRUE(xdo::focusWindowNamed(kQuitTitle));
    ASSERT_TRUE(xdo::keys({QStringLiteral("Return")}));
    EXPECT_EQ(m_run.waitForExit(), 0) << m_run.log().toStdString();
    EXPECT_TRUE(m_run.gameAddress().isEmpty());
    const QString log = m_run.log();
    EXPECT_TRUE(log.contains(QStringLiteral("quit confirmed")));
    // The readied window went without ever showing, and before the profile.
    EXPECT_FALSE(log.contains(QStringLiteral("game window opens"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("tray icon added"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Release of profile requested"))) << log.toStdString();
}

// A quit from the login window right after the login: the engine writes
// what it holds before the process ends, so "remember me" lasts into the
// next start from the entry, while a session cookie ends with the launcher.
TEST_F(LoginRoadE2e, QuickQuitKeepsARememberedLoginAndEndsTheSession)
{
    struct Case
    {
        const char* name;
        bool remember;
        QString stored; // the platform's cookies in the profile after the quit
    };
    const Case cases[] = {
        {"remembered", true, QStringLiteral("qnbx_remember")},
        {"session_only", false, QString()},
    };
    startPlatform();
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        LauncherRun run;
        const LoginForm form(run);
        ASSERT_TRUE(run.start());
        ASSERT_TRUE(run.waitForWindows()) << run.log().toStdString();
        ASSERT_TRUE(run.waitForLog(QStringLiteral("showing the login page")));
        ASSERT_TRUE(run.waitForLog(QStringLiteral("loaded ") + kBase + kLoginPath));
        ASSERT_TRUE(form.fillDemoAccount());
        // The box follows the password field; back there, Return sends the form.
        if (item.remember) {
            ASSERT_TRUE(form.keysIntoPage({QStringLiteral("Tab")}));
            ASSERT_TRUE(form.keysIntoPage({QStringLiteral("space")}));
            ASSERT_TRUE(form.keysIntoPage({QStringLiteral("shift+Tab")}));
        }
        ASSERT_TRUE(xdo::keys({QStringLiteral("Return")}));
        ASSERT_TRUE(run.waitForLog(QStringLiteral("loaded ") + kServerList))
            << run.log().toStdString();

        const QRect dialog = run.geometry(run.dialogWindow());
        ASSERT_TRUE(xdo::moveTo(dialog.topLeft() + QPoint(kDialogSize.width() - 35 + 17, 1 + 18)));
        ASSERT_TRUE(xdo::click());
        ASSERT_TRUE(xdo::focusWindowNamed(kQuitTitle));
        ASSERT_TRUE(xdo::keys({QStringLiteral("Return")}));
        ASSERT_EQ(run.waitForExit(), 0) << run.log().toStdString();
        EXPECT_FALSE(run.log().contains(QStringLiteral("still not deleted")))
            << run.log().toStdString();
        const testsupport::ProcessResult stored = testsupport::runCommand(
            QStringLiteral("sqlite3"),
            {run.profile().resDir() + QStringLiteral("/web/Cookies"),
             QStringLiteral("select name from cookies where name like 'qnbx%' order by name")});
        ASSERT_EQ(stored.exitCode, 0) << stored.output.toStdString();
        EXPECT_EQ(stored.output.trimmed(), item.stored);

        // The next start from the entry: its first request is logged in or
        // not by what it sends, with no session left over.
        const qsizetype before = m_platform->requestLog().cookiesOf(kLoginPath).size();
        ASSERT_TRUE(run.start());
        ASSERT_TRUE(waitFor([&] {
            return m_platform->requestLog().cookiesOf(kLoginPath).size() > before;
        })) << run.log().toStdString();
        const QString sent = m_platform->requestLog().cookiesOf(kLoginPath).value(before);
        EXPECT_FALSE(sent.contains(QStringLiteral("qnbx_session="))) << sent.toStdString();
        EXPECT_EQ(sent.contains(QStringLiteral("qnbx_remember=")), item.remember)
            << sent.toStdString();
        EXPECT_EQ(m_platform->get(demoroutes::kServerList, sent.toUtf8()).status,
                  item.remember ? 200 : 302);
    }
}

TEST_F(LoginRoadE2e, PageStaysHiddenUntilTheCheckAnswersWhileTheWindowsCanBeDragged)
{
    startPlatform({QStringLiteral("--hold-version-check")});
    startLauncher(false);
    ASSERT_TRUE(m_run.waitForLog(QStringLiteral("loaded ") + kBase + kLoginPath));
    ASSERT_TRUE(m_run.waitForLog(QStringLiteral("update check started")));

    // Held: the panel shows the dialog's own background, no page.
    const QImage background = loginPanelBackground();
    EXPECT_LT(differentShare(grabScreen(m_form.panelOnScreen()), background), 0.01);
    grabScreen(pictureRect()).save(screenshotPath(QStringLiteral("login-check-held.png")));

    // Dragged by the picture's banner with the pointer; the dialog follows.
    const QRect before = pictureRect();
    ASSERT_TRUE(xdo::moveTo(before.topLeft() + QPoint(230, 600)));
    ASSERT_TRUE(xdo::run({QStringLiteral("mousedown"), QStringLiteral("1")}));
    ASSERT_TRUE(xdo::moveTo(before.topLeft() + QPoint(250, 610)));
    ASSERT_TRUE(xdo::moveTo(before.topLeft() + QPoint(290, 640)));
    ASSERT_TRUE(xdo::run({QStringLiteral("mouseup"), QStringLiteral("1")}));
    EXPECT_TRUE(waitFor([&] {
        return pictureRect().topLeft() == before.topLeft() + QPoint(60, 40);
    })) << "picture at "
        << pictureRect().x() << "," << pictureRect().y();
    EXPECT_TRUE(
        waitFor([&] { return dialogRect().topLeft() == pictureRect().topLeft() + kDialogOffset; }));
    EXPECT_FALSE(m_run.log().contains(QStringLiteral("showing the login page")));

    m_platform->get(demoroutes::kReleaseVersionCheck);
    ASSERT_TRUE(m_run.waitForLog(QStringLiteral("showing the login page")));
    EXPECT_TRUE(waitFor([&] { return pageDrawn(grabScreen(m_form.panelOnScreen())); }));
    grabScreen(pictureRect()).save(screenshotPath(QStringLiteral("login-page-shown.png")));
}

// The installed launcher's version note, as an outside tool reads it.
QString versionNoteOf(const QString& executable)
{
    return testsupport::runCommand(QStringLiteral("readelf"), {QStringLiteral("-n"), executable})
        .output;
}

// The launchers that run the installed file (the one an update started
// detached): ended here, since no test process owns them.
void endProcessesOf(const QString& executable)
{
    const QString target = QFileInfo(executable).canonicalFilePath();
    if (target.isEmpty())
        return;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& pid : pids) {
        const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
        if (exe == target && pid.toInt() > 0)
            ::kill(pid.toInt(), SIGKILL);
    }
}

TEST_F(LoginRoadE2e, OfferedUpdateShowsItsProgressHandsOverAndComesBackToTheLoginPage)
{
    const QString home = m_run.profile().home();
    QString why;
    const QString offered = testsupport::signedUpdate(QStringLiteral(LAUNCHER_EXE), home,
                                                      QStringLiteral("1.0.0.9"), &why);
    ASSERT_FALSE(offered.isEmpty()) << why.toStdString();
    const auto endLaunchers = qScopeGuard([&] { endProcessesOf(m_run.profile().installedExe()); });
    startPlatform({QStringLiteral("--offer-update"), offered, QStringLiteral("--offer-version"),
                   QStringLiteral("1.0.0.9"), QStringLiteral("--hold-download")});
    m_run.logToFile(home + QStringLiteral("/launchers.log"));
    startLauncher(false);

    // Half the file has arrived and the rest is held: the panel shows the
    // progress bar instead of the page.
    const QString download = QStringLiteral("GET /download/quorvel-launcher 200");
    ASSERT_TRUE(waitFor([&] { return m_platform->requestLog().lines.contains(download); }))
        << m_run.log().toStdString();
    EXPECT_TRUE(waitFor([&] { return pageDrawn(grabScreen(m_form.panelOnScreen())); }));
    grabScreen(pictureRect()).save(screenshotPath(QStringLiteral("login-update-download.png")));
    EXPECT_FALSE(m_run.log().contains(QStringLiteral("showing the login page")));

    // Released: verified, handed over, installed, and the new launcher asks
    // again as 1.0.0.9 (not offered to it) and shows the page.
    m_platform->get(demoroutes::kReleaseDownload);
    EXPECT_EQ(m_run.waitForExit(), 0) << m_run.log().toStdString();
    EXPECT_TRUE(m_run.waitForLog(QStringLiteral("showing the login page")))
        << m_run.log().toStdString();
    EXPECT_TRUE(versionNoteOf(m_run.profile().installedExe())
                    .contains(QStringLiteral("\"version\":\"1.0.0.9\"")))
        << versionNoteOf(m_run.profile().installedExe()).toStdString();
    const QString log = m_run.log();
    EXPECT_TRUE(log.contains(QStringLiteral("verified update"))) << log.toStdString();
    // The player has not left: the updated launcher keeps the session.
    EXPECT_TRUE(log.contains(QStringLiteral("started by the launcher before: its session goes on")))
        << log.toStdString();
    EXPECT_TRUE(m_platform->requestLog().lines.filter(QStringLiteral("v=1.0.0.9")).size() == 1);
}

TEST_F(LoginRoadE2e, SeeThroughPixelsLetClicksReachTheWindowBelow)
{
    // A window under the launcher's that counts the presses reaching it.
    QList<QPoint> presses;
    class Catcher : public QWidget
    {
    public:
        explicit Catcher(QList<QPoint>& presses) : m_presses(presses) {}

    protected:
        void mousePressEvent(QMouseEvent* e) override
        {
            m_presses.append(e->globalPosition().toPoint());
        }

    private:
        QList<QPoint>& m_presses;
    } catcher(presses);
    catcher.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    catcher.setGeometry(QGuiApplication::primaryScreen()->geometry());
    catcher.show();
    ASSERT_TRUE(waitFor([&] { return catcher.windowHandle()->isExposed(); }));

    startPlatform();
    startLauncher();
    const QImage picture(QStringLiteral(LAUNCHER_SOURCE_DIR "/res/images/png/319.png"));
    const QImage dialog(QStringLiteral(LAUNCHER_SOURCE_DIR "/res/images/bitmap/318.png"));
    const QPoint clear(20, 20);  // outside the banner and the panel
    const QPoint green(200, 20); // in the dialog's band, away from its buttons
    ASSERT_EQ(qAlpha(picture.pixel(clear)), 0);
    ASSERT_EQ(dialog.pixel(green), qRgb(0, 255, 0));

    const QPoint point = pictureRect().topLeft() + clear;
    ASSERT_TRUE(xdo::moveTo(point));
    ASSERT_TRUE(xdo::click());
    ASSERT_TRUE(waitFor([&] { return !presses.isEmpty(); }));
    EXPECT_EQ(presses.last(), point);

    // Under the dialog's green band lies the picture window: a drag started
    // there reaches it and moves both windows.
    const QRect before = pictureRect();
    const QPoint start = dialogRect().topLeft() + green;
    ASSERT_TRUE(xdo::moveTo(start));
    ASSERT_TRUE(xdo::run({QStringLiteral("mousedown"), QStringLiteral("1")}));
    ASSERT_TRUE(xdo::moveTo(start + QPoint(-10, 5)));
    ASSERT_TRUE(xdo::moveTo(start + QPoint(-30, 25)));
    ASSERT_TRUE(xdo::run({QStringLiteral("mouseup"), QStringLiteral("1")}));
    EXPECT_TRUE(
        waitFor([&] { return pictureRect().topLeft() == before.topLeft() + QPoint(-30, 25); }));
    EXPECT_TRUE(
        waitFor([&] { return dialogRect().topLeft() == pictureRect().topLeft() + kDialogOffset; }));
}

TEST_F(LoginRoadE2e, CancelledQuitEnterAndEscapeLeaveBothWindows)
{
    startPlatform();
    startLauncher();
    ASSERT_TRUE(focus(m_run.pictureWindow()));
    ASSERT_TRUE(xdo::keys({QStringLiteral("Return"), QStringLiteral("Escape")}));
    ASSERT_TRUE(focus(m_run.dialogWindow()));
    ASSERT_TRUE(xdo::keys({QStringLiteral("Escape"), QStringLiteral("Return")}));

    const QRect dialog = dialogRect();
    ASSERT_TRUE(clickDialogClose());
    ASSERT_TRUE(xdo::focusWindowNamed(kQuitTitle));
    ASSERT_TRUE(xdo::keys({QStringLiteral("Escape")}));
    ASSERT_TRUE(m_run.waitForLog(QStringLiteral("quit cancelled")));

    // Still there, and the road still goes on to a game address.
    EXPECT_TRUE(m_run.isRunning());
    EXPECT_EQ(dialogRect(), dialog);
    logIn();
    ASSERT_TRUE(
        xdo::keys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Return")}));
    EXPECT_TRUE(
        m_run.waitForLog(QStringLiteral("game window opens ") + kBase + demoroutes::gamePage(1)));
    EXPECT_EQ(m_run.gameAddress(), kBase + demoroutes::gamePage(1));
}

// Alt+F4 as a player presses it: the window manager's close of the shaped
// window asks before the launcher ends.
TEST_F(LoginRoadE2e, AltF4ThroughTheWindowManagerAsksAndAnOkEndsWithExitZero)
{
    const DesktopSession desktop;
    ASSERT_TRUE(desktop.isReady()) << desktop.describe();
    startPlatform();
    startLauncher();
    ASSERT_TRUE(focus(m_run.pictureWindow()));
    ASSERT_TRUE(xdo::keys({QStringLiteral("alt+F4")}));
    ASSERT_TRUE(xdo::focusWindowNamed(kQuitTitle)) << m_run.log().toStdString();
    EXPECT_TRUE(m_run.isRunning()) << "the close must ask first";
    ASSERT_TRUE(xdo::keys({QStringLiteral("Return")}));
    EXPECT_EQ(m_run.waitForExit(), 0) << m_run.log().toStdString();
    EXPECT_TRUE(m_run.log().contains(QStringLiteral("quit confirmed")));
}

TEST_F(LoginRoadE2e, ClipboardKeysTabAndSpaceWorkInTheForm)
{
    startPlatform();
    startLauncher();
    ASSERT_TRUE(m_run.waitForLog(QStringLiteral("loaded ") + kBase + kLoginPath));
    // Copy the password out of the user name field, type the name over the
    // selection, Tab to the password field and paste the password there.
    ASSERT_TRUE(m_form.clickPage(kUserField));
    ASSERT_TRUE(m_form.typeIntoPage(QStringLiteral("quorvel")));
    ASSERT_TRUE(m_form.keysIntoPage({QStringLiteral("ctrl+a")}));
    ASSERT_TRUE(xdo::keys({QStringLiteral("ctrl+c")}));
    ASSERT_TRUE(m_form.typeIntoPage(QStringLiteral("player")));
    ASSERT_TRUE(m_form.keysIntoPage({QStringLiteral("Tab")}));
    ASSERT_TRUE(m_form.keysIntoPage({QStringLiteral("ctrl+v")}));
    submitAndWaitForServerList();

    // Log out, then a space typed into the password field makes it wrong:
    // the platform answers with its error page instead of the server list.
    ASSERT_TRUE(xdo::keys({QStringLiteral("Tab"), QStringLiteral("Return")}));
    ASSERT_TRUE(waitFor(
        [&] { return m_run.log().count(QStringLiteral("loaded ") + kBase + kLoginPath) >= 2; }));
    const int listsBefore = m_platform->requestCount(demoroutes::kServerList);
    ASSERT_TRUE(m_form.clickPage(kUserField));
    ASSERT_TRUE(m_form.keysIntoPage({QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")}));
    ASSERT_TRUE(m_form.typeIntoPage(QStringLiteral("player")));
    ASSERT_TRUE(m_form.clickPage(kPasswordField));
    ASSERT_TRUE(m_form.typeIntoPage(QStringLiteral("quorvel")));
    ASSERT_TRUE(m_form.keysIntoPage({QStringLiteral("space")}));
    ASSERT_TRUE(xdo::keys({QStringLiteral("Return")}));
    ASSERT_TRUE(waitFor(
        [&] { return m_run.log().count(QStringLiteral("loaded ") + kBase + kLoginPath) >= 3; }));
    EXPECT_EQ(m_platform->requestCount(demoroutes::kServerList), listsBefore);
}

TEST_F(LoginRoadE2e, UnreachablePlatformShowsItsPageAndRetryReachesTheLogin)
{
    startLauncher(false);
    ASSERT_TRUE(m_run.waitForLog(QStringLiteral("cannot be reached"))) << m_run.log().toStdString();
    // The update check still ran (and failed) before the page showed.
    ASSERT_TRUE(m_run.waitForLog(QStringLiteral("showing the login page")));
    EXPECT_TRUE(m_run.log().contains(QStringLiteral("update check finished")));
    ASSERT_TRUE(waitFor([&] { return m_run.log().count(QStringLiteral("loaded data:")) >= 1; }));
    EXPECT_TRUE(waitFor([&] { return pageDrawn(grabScreen(m_form.panelOnScreen())); }));
    grabScreen(pictureRect()).save(screenshotPath(QStringLiteral("login-unreachable.png")));

    startPlatform();
    ASSERT_TRUE(xdo::moveTo(m_form.panelOnScreen().topLeft() + kRetryButton));
    ASSERT_TRUE(xdo::click());
    ASSERT_TRUE(m_run.waitForLog(QStringLiteral("loaded ") + kBase + kLoginPath))
        << m_run.log().toStdString();
    EXPECT_EQ(m_platform->requestCount(kLoginPath), 1);
}
