// The launcher's secondary game window mode against a host window of
// another X client (x11-peer): it becomes the host's child and ends when
// the host is gone, however it went.
#include "secondaryrun.h"

#include "support/demoplatform.h"
#include "support/launcherprofile.h"
#include "support/processrunner.h"

#include "support/desktop/x11peerprocess.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using testsupport::waitFor;

namespace {

class SecondaryWindowE2e : public ::testing::Test
{
protected:
    testsupport::LauncherProfile m_profile;
};

} // namespace

TEST_F(SecondaryWindowE2e, EndsWithZeroSoonAfterTheHostIsKilled)
{
    DemoPlatform platform;
    ASSERT_TRUE(platform.isListening());
    PeerWindow host;
    ASSERT_NE(host.id, 0U);
    SecondaryRun run(m_profile.environment(), host.id, platform.url(demoroutes::gamePage(3)));
    ASSERT_TRUE(run.waitForLog(QStringLiteral("attached to host window")))
        << run.log().toStdString();
    ASSERT_TRUE(waitFor([&] { return childWindows(host.id).contains(run.window()); }));
    // The peer's window is 200 x 100: the band's 30 rows stay free.
    EXPECT_EQ(relativeGeometry(run.window()), QRect(0, 30, 200, 70));
    EXPECT_TRUE(run.log().contains(
        QStringLiteral("opens \"%1\"").arg(platform.url(demoroutes::gamePage(3)))));
    // No launcher runs in this home: the page comes anyway, without cookies.
    EXPECT_TRUE(run.log().contains(QStringLiteral("loads without the player's cookies")))
        << run.log().toStdString();
    ASSERT_TRUE(waitFor([&] { return platform.requestCount(demoroutes::gamePage(3)) > 0; }));
    EXPECT_EQ(platform.requestLog().cookiesOf(demoroutes::gamePage(3)).value(0), QString());

    QElapsedTimer sinceKill;
    host.process.kill();
    sinceKill.start();
    // The watch looks once a second and gives the loop one more.
    EXPECT_EQ(run.waitForExit(4000), 0) << run.log().toStdString();
    EXPECT_LT(sinceKill.elapsed(), 4000);
    EXPECT_TRUE(run.log().contains(QStringLiteral("is gone")));
}

TEST_F(SecondaryWindowE2e, HostIdThatNamesNoWindowEndsAtOnce)
{
    // Above any id the server hands out to its clients.
    SecondaryRun run(m_profile.environment(), 0x1ffffff0, QStringLiteral("http://127.0.0.1:1/"));
    EXPECT_EQ(run.waitForExit(), 0) << run.log().toStdString();
    EXPECT_TRUE(run.log().contains(QStringLiteral("does not exist")));
    EXPECT_FALSE(run.log().contains(QStringLiteral("attached to host window")));
}

TEST_F(SecondaryWindowE2e, WithoutAnAddressItShowsAnEmptyPage)
{
    PeerWindow host;
    ASSERT_NE(host.id, 0U);
    SecondaryRun run(m_profile.environment(), host.id, QString());
    ASSERT_TRUE(run.waitForLog(QStringLiteral("attached to host window")))
        << run.log().toStdString();
    EXPECT_TRUE(run.log().contains(QStringLiteral("opens \"\""))) << run.log().toStdString();
    host.process.kill();
    EXPECT_EQ(run.waitForExit(), 0);
}
