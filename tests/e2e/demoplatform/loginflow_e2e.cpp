// Logging in on the demo platform: the form, its error, the session and
// persistent cookies, and the server list they open.
#include "support/demoplatform.h"

#include <QDateTime>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

class DemoPlatformLogin : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_platform.isListening()); }

    HttpAnswer serverList(const QByteArray& cookieHeader) const
    {
        return m_platform.get(demoroutes::kServerList, cookieHeader);
    }

    void expectCookieBasics(const QNetworkCookie& cookie) const
    {
        EXPECT_TRUE(cookie.isHttpOnly()) << cookie.toRawForm().toStdString();
        EXPECT_EQ(cookie.path(), QStringLiteral("/"));
        EXPECT_EQ(cookie.sameSitePolicy(), QNetworkCookie::SameSite::Lax);
        EXPECT_GE(cookie.value().size(), 32) << "tokens must be long random values";
    }

    DemoPlatform m_platform;
};

TEST_F(DemoPlatformLogin, LoginPageIsAFormWithRememberMe)
{
    const HttpAnswer page = m_platform.get(demoroutes::kLoginPage);
    ASSERT_EQ(page.status, 200) << ::testing::PrintToString(page);
    for (const char* part : {"name=\"user\"", "name=\"password\"", "name=\"remember\"",
                             "method=\"post\"", "WenQuanYi Micro Hei", "#2b3340", "#d4a94a"})
        EXPECT_TRUE(page.body.contains(part)) << part;
}

TEST_F(DemoPlatformLogin, WrongPasswordShowsTheErrorAndLogsNobodyIn)
{
    const HttpAnswer page = m_platform.postLogin("user=player&password=tesmora&remember=1");
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.text().contains(QStringLiteral("用户名或密码错误")))
        << page.text().toStdString();
    EXPECT_TRUE(page.cookies.isEmpty());
}

TEST_F(DemoPlatformLogin, LoginSetsOneSessionCookieAndGoesToTheServerList)
{
    const HttpAnswer answer = m_platform.postLogin("user=tester&password=tesmora");
    EXPECT_EQ(answer.status, 303);
    EXPECT_EQ(QString::fromUtf8(answer.location), m_platform.url(demoroutes::kServerList));
    ASSERT_EQ(answer.cookies.size(), 1);
    EXPECT_TRUE(answer.cookies[0].isSessionCookie()) << answer.cookies[0].toRawForm().toStdString();
    expectCookieBasics(answer.cookies[0]);

    const HttpAnswer list = serverList(HttpExchange::cookieHeader(answer.cookies));
    EXPECT_EQ(list.status, 200);
    EXPECT_TRUE(list.text().contains(QStringLiteral("tester")));
}

TEST_F(DemoPlatformLogin, RememberMeAddsAPersistentCookieThatLogsInOnItsOwn)
{
    const HttpAnswer answer = m_platform.postLogin("user=player&password=quorvel&remember=1");
    ASSERT_EQ(answer.cookies.size(), 2) << ::testing::PrintToString(answer);
    const auto persistent =
        std::find_if(answer.cookies.cbegin(), answer.cookies.cend(),
                     [](const QNetworkCookie& cookie) { return !cookie.isSessionCookie(); });
    ASSERT_NE(persistent, answer.cookies.cend());
    expectCookieBasics(*persistent);
    const qint64 days = QDateTime::currentDateTimeUtc().daysTo(persistent->expirationDate());
    EXPECT_GE(days, 29);
    EXPECT_LE(days, 31);

    EXPECT_EQ(serverList(HttpExchange::cookieHeader({*persistent})).status, 200);
}

TEST_F(DemoPlatformLogin, ServerListWithoutAValidCookieRedirectsToTheLoginPage)
{
    const QString login = m_platform.url(demoroutes::kLoginPage);
    for (const QByteArray& cookie :
         {QByteArray(), QByteArray("qnbx_session=00112233445566778899aabbccddeeff"),
          QByteArray("qnbx_remember=; =x; garbage")}) {
        const HttpAnswer answer = serverList(cookie);
        EXPECT_EQ(answer.status, 302) << cookie.toStdString();
        EXPECT_EQ(QString::fromUtf8(answer.location), login) << cookie.toStdString();
    }
}

TEST_F(DemoPlatformLogin, LogoutDropsTheCookieOnTheServer)
{
    const QByteArray cookie = m_platform.loggedInCookie();
    ASSERT_EQ(serverList(cookie).status, 200);
    EXPECT_EQ(m_platform.get(demoroutes::kLogout, cookie).status, 303);
    EXPECT_EQ(serverList(cookie).status, 302);
}

} // namespace
