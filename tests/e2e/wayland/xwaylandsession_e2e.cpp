// The real launcher in a Wayland session (weston, headless, with XWayland)
// the way a player's desktop starts it: without QT_QPA_PLATFORM it runs
// through XWayland, where its windows, input and hot keys work; a platform
// the player chose is kept and what does not work there is logged once.
#include "support/casename.h"
#include "support/demoplatform.h"
#include "support/logindialoglayout.h"
#include "support/processrunner.h"

#include "support/desktop/launcherrun.h"
#include "support/desktop/loginform.h"
#include "support/desktop/waylande2etest.h"
#include "support/desktop/xdotool.h"

#include <gtest/gtest.h>

using testsupport::waitFor;

namespace {

const QString kBase = DemoPlatform::buildBaseUrl();
const QString kLauncher = QStringLiteral(LAUNCHER_EXE);
const QString kUnsupported =
    QStringLiteral("launcher.app: on the wayland display platform these need X11 and do not work:");

QList<quint64> visibleWindowsOf(const LauncherRun& run)
{
    return xdo::visibleWindows({QStringLiteral("--pid"), QString::number(run.processId())});
}

class XWaylandSessionE2e : public WaylandE2eTest
{
protected:
    LauncherRun m_run;
};

} // namespace

TEST_F(XWaylandSessionE2e,
       WithoutAChoiceTheLauncherRunsOnXWaylandIntoTheGameWithItsBossKeyAndToggle)
{
    joinSession(m_run);
    ASSERT_TRUE(m_run.start());
    // Both login windows are X windows of the session's XWayland.
    ASSERT_TRUE(m_run.waitForWindows()) << m_run.log().toStdString() << s_session->describe();
    ASSERT_TRUE(m_run.waitForLog(QStringLiteral("launcher.app: display platform: xcb")))
        << m_run.log().toStdString();
    EXPECT_TRUE(m_run.log().contains(
        QStringLiteral("launcher.app: display platform: asking Qt for xcb;wayland")));
    EXPECT_FALSE(m_run.log().contains(QStringLiteral("do not work")));

    ASSERT_TRUE(m_run.waitForLog(QStringLiteral("showing the login page")));
    ASSERT_TRUE(m_run.waitForLog(QStringLiteral("loaded ") + kBase + demoroutes::kLoginPage));
    const LoginForm form(m_run);
    ASSERT_TRUE(form.fillDemoAccount()) << m_run.log().toStdString();
    ASSERT_TRUE(xdo::key(QStringLiteral("Return")));
    ASSERT_TRUE(m_run.waitForLog(QStringLiteral("loaded ") + kBase + demoroutes::kServerList))
        << m_run.log().toStdString();
    ASSERT_TRUE(form.keysIntoPage({QStringLiteral("Tab")}));
    ASSERT_TRUE(form.keysIntoPage({QStringLiteral("Tab")}));
    ASSERT_TRUE(xdo::key(QStringLiteral("Return")));
    ASSERT_TRUE(m_run.waitForLog(QStringLiteral("loaded ") + kBase + demoroutes::gamePage(1)))
        << m_run.log().toStdString();
    EXPECT_EQ(m_run.gameAddress(), kBase + demoroutes::gamePage(1));

    // The boss key is grabbed on XWayland's root window, without a refusal.
    ASSERT_TRUE(m_run.waitForLog(QStringLiteral("launcher.game: boss key registered")))
        << m_run.log().toStdString();
    EXPECT_FALSE(m_run.log().contains(QStringLiteral("not registered")))
        << m_run.log().toStdString();

    // The game window is an X window too, and the installed F10 hides and
    // shows it.
    quint64 gameWindow = 0;
    ASSERT_TRUE(waitFor([&] {
        for (const quint64 window : visibleWindowsOf(m_run)) {
            const QSize size = m_run.geometry(window).size();
            if (size != kPictureSize && size != kDialogSize && size.width() > kPictureSize.width())
                gameWindow = window;
        }
        return gameWindow != 0;
    })) << "no game window among the launcher's X windows";
    ASSERT_TRUE(xdo::key(QStringLiteral("F10")));
    EXPECT_TRUE(waitFor([&] { return !visibleWindowsOf(m_run).contains(gameWindow); }))
        << m_run.log().toStdString();
    ASSERT_TRUE(xdo::key(QStringLiteral("F10")));
    EXPECT_TRUE(waitFor([&] { return visibleWindowsOf(m_run).contains(gameWindow); }))
        << m_run.log().toStdString();

    // Keys pressed in Wayland windows never reach an X client: a desktop
    // shortcut runs the toggle command instead, from the same session.
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "toggle shows" : "toggle hides");
        const testsupport::ProcessResult toggle = testsupport::runWithCommandLine(
            kLauncher, kLauncher + QStringLiteral(" --toggle"), m_run.environment());
        EXPECT_EQ(toggle.exitCode, 0) << toggle.output.toStdString();
        EXPECT_TRUE(waitFor([&] { return visibleWindowsOf(m_run).contains(gameWindow) == shown; }))
            << m_run.log().toStdString();
    }
}

namespace {

struct WaylandCase
{
    std::string name;
    QStringList changes; // to the session's client environment
    const char* decision;
};

void PrintTo(const WaylandCase& c, std::ostream* out)
{
    *out << c.name << ": " << c.changes.join(u' ').toStdString();
}

class WaylandPlatformE2e : public WaylandE2eTest, public ::testing::WithParamInterface<WaylandCase>
{
protected:
    LauncherRun m_run;
};

const WaylandCase kWaylandCases[] = {
    {"PlayerChoseWayland",
     {QStringLiteral("QT_QPA_PLATFORM=wayland")},
     "display platform: QT_QPA_PLATFORM=wayland is kept"},
    // A session without XWayland: Wayland rather than Qt's abort.
    {"SessionWithoutXWayland",
     {QStringLiteral("DISPLAY")},
     "display platform: asking Qt for wayland"},
};

INSTANTIATE_TEST_SUITE_P(Sessions, WaylandPlatformE2e, ::testing::ValuesIn(kWaylandCases),
                         testsupport::CaseName{});

} // namespace

TEST_P(WaylandPlatformE2e, RunsAsAWaylandClientAndLogsWhatDoesNotWorkOnce)
{
    joinSession(m_run, GetParam().changes);
    ASSERT_TRUE(m_run.start());
    ASSERT_TRUE(m_run.waitForLog(QStringLiteral("showing the login page")))
        << m_run.log().toStdString() << s_session->describe();
    const QString log = m_run.log();
    EXPECT_TRUE(log.contains(QString::fromUtf8(GetParam().decision))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("launcher.app: display platform: wayland\n")))
        << log.toStdString();
    EXPECT_EQ(log.count(kUnsupported), 1) << log.toStdString();
    // Its login windows are no X windows: they are the compositor's own.
    EXPECT_TRUE(visibleWindowsOf(m_run).isEmpty());
    EXPECT_TRUE(m_run.isRunning());
}
