// The game page and what it talks to: the login it needs, the connection
// check, the event reports and the long-cached picture.
#include "support/demoplatform.h"

#include <gtest/gtest.h>

namespace {

class DemoPlatformGamePage : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_platform.isListening()); }

    HttpAnswer get(const QString& pathAndQuery, const QByteArray& cookie = {}) const
    {
        return m_platform.get(pathAndQuery, cookie);
    }

    DemoPlatform m_platform;
};

TEST_F(DemoPlatformGamePage, WithoutLoginSaysPleaseLogInAndLinksToTheLoginPage)
{
    const HttpAnswer page = get(demoroutes::gamePage(1));
    EXPECT_EQ(page.status, 401);
    EXPECT_TRUE(page.text().contains(QStringLiteral("请先登录")));
    EXPECT_TRUE(page.text().contains(m_platform.url(demoroutes::kLoginPage)));
    EXPECT_FALSE(page.body.contains("<canvas"));
}

TEST_F(DemoPlatformGamePage, WithLoginHasTheGameTheCheckAndTheTestLinks)
{
    const HttpAnswer page = get(demoroutes::gamePage(1), m_platform.loggedInCookie());
    ASSERT_EQ(page.status, 200);
    for (const char* part :
         {"<canvas id=\"game\"", "id=\"connection-state\"", "id=\"mouse-events\"", "id=\"score\"",
          "fetch('/api/ping'", "/api/events?type=", "id=\"link-plain\" href=",
          "id=\"link-nested\" href=\"/help\"><span", "<a id=\"link-nohref\">",
          "<iframe id=\"link-frame\" src=\"/frames/links\"", "/static/coin.svg"})
        EXPECT_TRUE(page.body.contains(part)) << part;
    EXPECT_TRUE(get(QStringLiteral("/frames/links")).body.contains("id=\"frame-link\" href="));
}

TEST_F(DemoPlatformGamePage, PingAnswersOnlyALoggedInPage)
{
    EXPECT_EQ(get(demoroutes::kPing).status, 401);
    const HttpAnswer ping = get(demoroutes::kPing, m_platform.loggedInCookie());
    EXPECT_EQ(ping.status, 200);
    EXPECT_EQ(ping.body, QByteArray("{\"connected\":true}"));
}

TEST_F(DemoPlatformGamePage, EventReportsAcceptOnlyMouseEventsWithAButton)
{
    EXPECT_EQ(get(QStringLiteral("/api/events?type=contextmenu&button=2")).status, 204);
    EXPECT_EQ(get(QStringLiteral("/api/events?type=keydown&button=0")).status, 400);
    EXPECT_EQ(get(QStringLiteral("/api/events?type=mousedown")).status, 400);
}

TEST_F(DemoPlatformGamePage, PictureIsCachedForAYear)
{
    const HttpAnswer picture = get(QStringLiteral("/static/coin.svg"));
    EXPECT_EQ(picture.status, 200);
    EXPECT_EQ(picture.cacheControl, QByteArray("public, max-age=31536000"));
    EXPECT_TRUE(picture.body.startsWith("<svg"));
}

} // namespace
