// The real launcher on a small desktop (openbox with a dock that reserves a
// strip and hosts the tray): from the login page into the game window,
// which fills the work area, then out of it by exit or by re-selection.
#include "secondaryrun.h"

#include "support/demoplatform.h"
#include "support/lockholder.h"
#include "support/logindialoglayout.h"
#include "support/processrunner.h"

#include "support/desktop/desktope2etest.h"
#include "support/desktop/launcherrun.h"
#include "support/desktop/loginform.h"
#include "support/desktop/screen.h"
#include "support/desktop/x11peerprocess.h"
#include "support/desktop/xdotool.h"

#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QScreen>

#include <gtest/gtest.h>

#include <csignal>

using testsupport::runCommand;
using testsupport::waitFor;

namespace {

const QString kBase = DemoPlatform::buildBaseUrl();
const QString kLauncher = QStringLiteral(LAUNCHER_EXE);
const QString kEngineStarts = QStringLiteral("qt.webenginecontext:");

// The launcher's mapped windows, found by its title.
QList<quint64> launcherWindows()
{
    return xdo::visibleWindows({QStringLiteral("--name"), QStringLiteral(u"Quorvel登录器")});
}

// The session part of a Cookie header, empty when it has none.
QString sessionCookie(const QString& header)
{
    static const QRegularExpression session(QStringLiteral("qnbx_session=[0-9a-f]+"));
    return session.match(header).captured();
}

bool answerQuestion(const QString& title, const QString& keyName)
{
    return xdo::focusWindowNamed(title, xdo::FocusBy::WindowManager) && xdo::key(keyName);
}

class GameJourneyE2e : public DesktopE2eTest
{
protected:
    // Logs in with real keys, picks the first server and waits for the game
    // window to fill the work area.
    void playFirstServer()
    {
        ASSERT_TRUE(m_run.start());
        ASSERT_TRUE(m_run.waitForWindows()) << m_run.log().toStdString();
        ASSERT_TRUE(m_run.waitForLog(QStringLiteral("showing the login page")));
        ASSERT_TRUE(m_run.waitForLog(QStringLiteral("loaded ") + kBase + demoroutes::kLoginPage));
        ASSERT_TRUE(m_form.fillDemoAccount());
        ASSERT_TRUE(xdo::key(QStringLiteral("Return")));
        ASSERT_TRUE(m_run.waitForLog(QStringLiteral("loaded ") + kBase + demoroutes::kServerList));
        // Each Tab waits for the list to show its focus moving on.
        ASSERT_TRUE(m_form.keysIntoPage({QStringLiteral("Tab")}));
        ASSERT_TRUE(m_form.keysIntoPage({QStringLiteral("Tab")}));
        ASSERT_TRUE(xdo::key(QStringLiteral("Return")));
        ASSERT_TRUE(m_run.waitForLog(QStringLiteral("loaded ") + kBase + demoroutes::gamePage(1)))
            << m_run.log().toStdString();
        ASSERT_TRUE(m_run.waitForLog(QStringLiteral("tray icon added")));
        ASSERT_TRUE(waitFor([&] {
            for (quint64 window : launcherWindows()) {
                if (m_run.geometry(window) == m_workArea) {
                    m_gameWindow = window;
                    return true;
                }
            }
            return false;
        })) << "no window on the work area";
    }

    // Another start of the launcher in the same home, the way its entries
    // start it: with the program path and an argument, or with "--toggle".
    testsupport::ProcessResult startAgain(const QString& argument) const
    {
        return m_run.profile().run(kLauncher, kLauncher + u' ' + argument);
    }

    bool gameWindowShows() const { return launcherWindows().contains(m_gameWindow); }

    // A point of the band button that sits this far left of the right edge.
    QPoint bandButton(int fromRight, int width) const
    {
        return QPoint(m_workArea.right() + 1 - fromRight + width / 2, m_workArea.top() + 15);
    }

    LauncherRun m_run;
    const LoginForm m_form{m_run};
    quint64 m_gameWindow = 0;
};

} // namespace

TEST_F(GameJourneyE2e, GameFillsTheWorkAreaAndExitAsksThenEndsWithZero)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_EQ(m_workArea, QRect(0, 0, screen.width(), screen.height() - 40));
    playFirstServer();
    EXPECT_EQ(m_run.gameAddress(), kBase + demoroutes::gamePage(1));

    // The band over the top 30 rows, drawn from its left picture; the page
    // starts below it.
    const QImage shot = grabScreen();
    shot.save(screenshotPath(QStringLiteral("journey-game-window.png")));
    const QImage left = QImage(QStringLiteral(LAUNCHER_SOURCE_DIR "/res/images/png/203.png"))
                            .convertToFormat(QImage::Format_RGB32);
    int same = 0;
    for (int x = 0; x < left.width(); ++x)
        same += shot.pixel(x, 29) == left.pixel(x, 29) ? 1 : 0;
    EXPECT_GT(same, left.width() * 9 / 10);
    same = 0;
    for (int x = 0; x < left.width(); ++x)
        same += shot.pixel(x, 30) == left.pixel(x, 29) ? 1 : 0;
    EXPECT_LT(same, left.width() / 10);

    // Exit: Cancel keeps everything, OK ends the process at once.
    ASSERT_TRUE(xdo::moveTo(bandButton(28, 28)));
    ASSERT_TRUE(xdo::click());
    ASSERT_TRUE(answerQuestion(QStringLiteral(u"关闭提示"), QStringLiteral("Escape")));
    ASSERT_TRUE(m_run.waitForLog(QStringLiteral("exit cancelled")));
    EXPECT_TRUE(m_run.isRunning());
    EXPECT_EQ(m_run.geometry(m_gameWindow), m_workArea);

    ASSERT_TRUE(xdo::moveTo(bandButton(28, 28)));
    ASSERT_TRUE(xdo::click());
    ASSERT_TRUE(answerQuestion(QStringLiteral(u"关闭提示"), QStringLiteral("Return")));
    EXPECT_EQ(m_run.waitForExit(), 0) << m_run.log().toStdString();
    const QString log = m_run.log();
    EXPECT_LT(log.indexOf(QStringLiteral("exit confirmed")),
              log.indexOf(QStringLiteral("tray icon removed")));
    EXPECT_TRUE(log.contains(QStringLiteral("tray icon removed")));
}

TEST_F(GameJourneyE2e, BossKeyFromAnotherApplicationAndASecondaryWindowThatFollows)
{
    playFirstServer();
    const QString address = kBase + demoroutes::gamePage(2);
    SecondaryRun secondary(m_run.profile().environment(), m_gameWindow, address);
    ASSERT_TRUE(m_run.waitForLog(QStringLiteral("secondary game window attached:")))
        << secondary.log().toStdString();
    const quint64 child = secondary.window();
    ASSERT_NE(child, 0U) << secondary.log().toStdString();
    EXPECT_TRUE(childWindows(m_gameWindow).contains(child));
    const QRect belowBand(0, 30, m_workArea.width(), m_workArea.height() - 30);
    EXPECT_TRUE(waitFor([&] { return relativeGeometry(child) == belowBand; }))
        << relativeGeometry(child).x() << "," << relativeGeometry(child).y();
    grabScreen().save(screenshotPath(QStringLiteral("journey-secondary-window.png")));

    // Full screen from the band's button and back with the installed F11.
    ASSERT_TRUE(xdo::moveTo(bandButton(192, 85)));
    ASSERT_TRUE(xdo::click());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_TRUE(waitFor([&] { return relativeGeometry(child) == QRect(QPoint(), screen.size()); }));
    ASSERT_TRUE(xdo::key(QStringLiteral("F11")));
    EXPECT_TRUE(waitFor([&] { return relativeGeometry(child) == belowBand; }));

    // The host's refresh reloads the secondary page as well.
    const int fetches = m_platform->requestCount(demoroutes::gamePage(2));
    ASSERT_TRUE(xdo::moveTo(bandButton(467, 78)));
    ASSERT_TRUE(xdo::click());
    EXPECT_TRUE(secondary.waitForLog(QStringLiteral("host asks for a reload")));
    EXPECT_TRUE(
        waitFor([&] { return m_platform->requestCount(demoroutes::gamePage(2)) > fetches; }));

    // The installed boss key while another application has the focus.
    PeerWindow other;
    ASSERT_NE(other.id, 0U);
    ASSERT_TRUE(xdo::key(QStringLiteral("F10")));
    EXPECT_TRUE(waitFor([&] { return !launcherWindows().contains(m_gameWindow); }));
    ASSERT_TRUE(xdo::key(QStringLiteral("F10")));
    EXPECT_TRUE(waitFor([&] { return launcherWindows().contains(m_gameWindow); }));

    // Exit ends both processes with exit code 0.
    ASSERT_TRUE(xdo::moveTo(bandButton(28, 28)));
    ASSERT_TRUE(xdo::click());
    ASSERT_TRUE(answerQuestion(QStringLiteral(u"关闭提示"), QStringLiteral("Return")));
    EXPECT_EQ(m_run.waitForExit(), 0) << m_run.log().toStdString();
    EXPECT_EQ(secondary.waitForExit(), 0) << secondary.log().toStdString();
    EXPECT_TRUE(secondary.log().contains(QStringLiteral("secondary game window closes")));
}

TEST_F(GameJourneyE2e, ASecondaryWindowStartedRightAfterTheLoginIsLoggedIn)
{
    playFirstServer();
    // At once: the host's engine has not written its cookies to disk yet.
    const QString page = demoroutes::gamePage(2);
    SecondaryRun secondary(m_run.profile().environment(), m_gameWindow, kBase + page);
    ASSERT_TRUE(waitFor([&] { return m_platform->requestCount(page) > 0; }, 60000))
        << secondary.log().toStdString();

    const RequestLog requests = m_platform->requestLog();
    const QString hostSession = sessionCookie(requests.cookiesOf(demoroutes::gamePage(1)).value(0));
    ASSERT_FALSE(hostSession.isEmpty()) << requests.cookies.join(u'\n').toStdString();
    const QStringList secondaryCookies = requests.cookiesOf(page);
    ASSERT_FALSE(secondaryCookies.isEmpty());
    // Its very first request carries the host's session.
    EXPECT_EQ(sessionCookie(secondaryCookies.first()), hostSession)
        << secondaryCookies.first().toStdString();
    EXPECT_TRUE(secondary.waitForLog(QStringLiteral("cookies from the running launcher")))
        << secondary.log().toStdString();
    // Values stay out of both logs.
    const QString token = hostSession.section(u'=', 1);
    EXPECT_FALSE(secondary.log().contains(token));
    EXPECT_FALSE(m_run.log().contains(token));

    // The host's engine owns its profile folder; the secondary never opens it.
    const QString hostFolder = m_run.profile().resDir() + QStringLiteral("/web/");
    const QStringList opened = openFiles(secondary.pid());
    ASSERT_FALSE(opened.isEmpty());
    for (const QString& file : opened)
        EXPECT_FALSE(file.startsWith(hostFolder)) << file.toStdString();

    ASSERT_TRUE(xdo::moveTo(bandButton(28, 28)));
    ASSERT_TRUE(xdo::click());
    ASSERT_TRUE(answerQuestion(QStringLiteral(u"关闭提示"), QStringLiteral("Return")));
    EXPECT_EQ(m_run.waitForExit(), 0) << m_run.log().toStdString();
    EXPECT_EQ(secondary.waitForExit(), 0) << secondary.log().toStdString();
    // The player ended the launcher: a login without "remember me" ends
    // with it, and the engine wrote that on its way out.
    EXPECT_FALSE(m_run.log().contains(QStringLiteral("still not deleted")));
    const testsupport::ProcessResult stored =
        runCommand(QStringLiteral("sqlite3"),
                   {hostFolder + QStringLiteral("Cookies"),
                    QStringLiteral("select count(*) from cookies where name = 'qnbx_session'")});
    EXPECT_EQ(stored.exitCode, 0) << stored.output.toStdString();
    EXPECT_EQ(stored.output.trimmed(), QStringLiteral("0"));
}

TEST_F(GameJourneyE2e, ReselectionStartsAFreshLauncherAndTheOldOneEnds)
{
    playFirstServer();
    SecondaryRun secondary(m_run.profile().environment(), m_gameWindow,
                           kBase + demoroutes::gamePage(2));
    ASSERT_TRUE(m_run.waitForLog(QStringLiteral("secondary game window attached:")))
        << secondary.log().toStdString();
    ASSERT_TRUE(xdo::moveTo(bandButton(531, 59)));
    ASSERT_TRUE(xdo::click());
    ASSERT_TRUE(answerQuestion(QStringLiteral(u"选服"), QStringLiteral("Return")));
    EXPECT_EQ(m_run.waitForExit(), 0) << m_run.log().toStdString();
    EXPECT_TRUE(m_run.log().contains(QStringLiteral("starting a fresh launcher")));
    // The attached secondary window was told to close and ends too.
    EXPECT_EQ(secondary.waitForExit(), 0) << secondary.log().toStdString();
    EXPECT_TRUE(secondary.log().contains(QStringLiteral("secondary game window closes")));

    // The fresh process shows the server-selection window (1199 x 733).
    quint64 fresh = 0;
    EXPECT_TRUE(waitFor(
        [&] {
            for (quint64 window : launcherWindows()) {
                if (m_run.geometry(window).size() == kPictureSize)
                    fresh = window;
            }
            return fresh != 0;
        },
        60000));
    if (fresh == 0)
        return;
    grabScreen().save(screenshotPath(QStringLiteral("journey-reselected.png")));
    // The player has not left: the fresh launcher's first page carries the
    // session of the login without "remember me".
    const QString session =
        sessionCookie(m_platform->requestLog().cookiesOf(demoroutes::gamePage(1)).value(0));
    ASSERT_FALSE(session.isEmpty());
    EXPECT_TRUE(waitFor(
        [&] { return m_platform->requestLog().cookiesOf(demoroutes::kLoginPage).size() == 2; }));
    EXPECT_EQ(sessionCookie(m_platform->requestLog().cookiesOf(demoroutes::kLoginPage).value(1)),
              session);
    const testsupport::ProcessResult pid = runCommand(
        QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), QString::number(fresh)});
    const int freshPid = pid.output.trimmed().toInt();
    ASSERT_GT(freshPid, 0);
    // The fresh launcher is the one launcher now: it took the lock.
    EXPECT_EQ(
        testsupport::flockHolder(m_run.profile().installDir() + QStringLiteral("/launcher.lock")),
        freshPid);
    ::kill(freshPid, SIGTERM);
}

TEST_F(GameJourneyE2e, ASecondStartBringsTheLoginWindowForwardAndEnds)
{
    ASSERT_TRUE(m_run.start());
    ASSERT_TRUE(m_run.waitForWindows()) << m_run.log().toStdString();
    ASSERT_TRUE(m_run.waitForLog(QStringLiteral("showing the login page")));
    xdo::run({QStringLiteral("windowminimize"), QString::number(m_run.pictureWindow())});
    ASSERT_TRUE(waitFor([&] { return !launcherWindows().contains(m_run.pictureWindow()); }));

    const testsupport::ProcessResult second = startAgain(QStringLiteral("1"));
    ASSERT_TRUE(second.finished);
    EXPECT_EQ(second.exitCode, 0) << second.output.toStdString();
    EXPECT_TRUE(second.output.contains(QStringLiteral("runs already")))
        << second.output.toStdString();
    EXPECT_TRUE(m_run.waitForLog(QStringLiteral("the server selection brought to the front")));
    EXPECT_TRUE(waitFor([&] { return launcherWindows().contains(m_run.pictureWindow()); }))
        << m_run.log().toStdString()
        << runCommand(QStringLiteral("xprop"),
                      {QStringLiteral("-id"), QString::number(m_run.pictureWindow())})
               .output.toStdString()
        << runCommand(QStringLiteral("xwininfo"),
                      {QStringLiteral("-id"), QString::number(m_run.pictureWindow())})
               .output.toStdString();
    // One web engine: the first launcher's. Qt logs an engine's start.
    EXPECT_TRUE(m_run.log().contains(kEngineStarts));
    EXPECT_FALSE(second.output.contains(kEngineStarts)) << second.output.toStdString();
    EXPECT_TRUE(m_run.isRunning());
}

TEST_F(GameJourneyE2e, ToggleHidesAndShowsTheGameAndASecondStartBringsItBack)
{
    const testsupport::ProcessResult early = startAgain(QStringLiteral("--toggle"));
    EXPECT_EQ(early.exitCode, 1) << early.output.toStdString();
    EXPECT_TRUE(early.output.contains(QStringLiteral("no launcher is running")))
        << early.output.toStdString();

    playFirstServer();
    for (const bool shows : {false, true}) {
        const testsupport::ProcessResult toggle = startAgain(QStringLiteral("--toggle"));
        EXPECT_EQ(toggle.exitCode, 0) << toggle.output.toStdString();
        EXPECT_TRUE(waitFor([&] { return gameWindowShows() == shows; })) << shows;
    }

    // Hidden by the boss key, the game window comes back for another start.
    ASSERT_TRUE(xdo::key(QStringLiteral("F10")));
    ASSERT_TRUE(waitFor([&] { return !gameWindowShows(); }));
    const testsupport::ProcessResult second = startAgain(QStringLiteral("1"));
    EXPECT_EQ(second.exitCode, 0) << second.output.toStdString();
    EXPECT_TRUE(waitFor([&] { return gameWindowShows(); }));
    EXPECT_EQ(m_run.geometry(m_gameWindow), m_workArea);
    EXPECT_FALSE(second.output.contains(kEngineStarts)) << second.output.toStdString();

    ASSERT_TRUE(xdo::moveTo(bandButton(28, 28)));
    ASSERT_TRUE(xdo::click());
    ASSERT_TRUE(answerQuestion(QStringLiteral(u"关闭提示"), QStringLiteral("Return")));
    EXPECT_EQ(m_run.waitForExit(), 0) << m_run.log().toStdString();
    const testsupport::ProcessResult late = startAgain(QStringLiteral("--toggle"));
    EXPECT_EQ(late.exitCode, 1) << late.output.toStdString();
}

TEST_F(GameJourneyE2e, AKilledLauncherDoesNotBlockTheNextStart)
{
    ASSERT_TRUE(m_run.start());
    ASSERT_TRUE(m_run.waitForWindows()) << m_run.log().toStdString();
    ASSERT_TRUE(m_run.waitForLog(QStringLiteral("listening at")));
    ::kill(static_cast<pid_t>(m_run.processId()), SIGKILL);
    EXPECT_EQ(m_run.waitForExit(), -1);

    // The next start finds the killed one's socket, takes the lock and runs.
    const testsupport::ProcessResult next = m_run.profile().runUntilInstalled(kLauncher);
    EXPECT_TRUE(next.finished) << next.output.toStdString();
    EXPECT_TRUE(next.output.contains(QStringLiteral("listening at"))) << next.output.toStdString();
}
