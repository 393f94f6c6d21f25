// The request log that tests read to count what the launcher fetched.
#include "support/demoplatform.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>

namespace {

TEST(DemoPlatformRequestLog, CountsPerPathLogsEachRequestAndResets)
{
    DemoPlatform platform;
    ASSERT_TRUE(platform.isListening());
    for (const char* path : {"/news", "/news?from=list", "/missing", "/news"})
        platform.get(QString::fromLatin1(path));
    platform.post(demoroutes::kLoginPage, "user=x&password=y");

    const RequestLog log = platform.requestLog();
    const QMap<QString, int> expectedCounts{
        {QStringLiteral("/news"), 3}, {QStringLiteral("/missing"), 1}, {demoroutes::kLoginPage, 1}};
    EXPECT_EQ(log.counts, expectedCounts) << log.lines.join(u'\n').toStdString();
    const QStringList expectedLines{
        QStringLiteral("GET /news 200"), QStringLiteral("GET /news?from=list 200"),
        QStringLiteral("GET /missing 404"), QStringLiteral("GET /news 200"),
        QStringLiteral("POST ") + demoroutes::kLoginPage + QStringLiteral(" 200")};
    EXPECT_EQ(log.lines, expectedLines);
    EXPECT_EQ(log.cookies, QStringList(expectedLines.size(), QString()));

    platform.get(demoroutes::kReset);
    const RequestLog cleared = platform.requestLog();
    EXPECT_TRUE(cleared.counts.isEmpty());
    EXPECT_TRUE(cleared.lines.isEmpty());
}

TEST(DemoPlatformRequestLog, KeepsTheCookieHeaderOfEachRequest)
{
    DemoPlatform platform;
    ASSERT_TRUE(platform.isListening());
    platform.get(QStringLiteral("/news"), "a=1; b=2");
    platform.get(QStringLiteral("/news?again"));
    platform.get(QStringLiteral("/news"), "c=3");

    const RequestLog log = platform.requestLog();
    EXPECT_EQ(log.cookies,
              QStringList({QStringLiteral("a=1; b=2"), QString(), QStringLiteral("c=3")}));
    EXPECT_EQ(log.cookiesOf(QStringLiteral("/news")),
              QStringList({QStringLiteral("a=1; b=2"), QStringLiteral("c=3")}));
}

} // namespace
