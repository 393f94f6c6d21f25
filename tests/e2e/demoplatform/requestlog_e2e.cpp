// The request log that tests read to count what the launcher fetched.
#include "demoplatformprocess.h"
#include "httpexchange.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

QJsonObject Requests(const DemoPlatformProcess& platform)
{
    return QJsonDocument::fromJson(
               HttpExchange::get(QUrl(platform.url(QStringLiteral("/control/requests")))).body)
        .object();
}

TEST(DemoPlatformRequestLog, CountsPerPathLogsEachRequestAndResets)
{
    DemoPlatformProcess platform;
    ASSERT_TRUE(platform.isListening());
    for (const char* path : {"/news", "/news?from=list", "/missing", "/news"})
        HttpExchange::get(QUrl(platform.url(QString::fromLatin1(path))));
    HttpExchange::post(QUrl(platform.url(QStringLiteral(DEMO_LOGIN_PATH))), "user=x&password=y");

    const QJsonObject log = Requests(platform);
    const QJsonObject expectedCounts{{QStringLiteral("/news"), 3},
                                     {QStringLiteral("/missing"), 1},
                                     {QStringLiteral(DEMO_LOGIN_PATH), 1}};
    EXPECT_EQ(log.value(QStringLiteral("counts")).toObject(), expectedCounts)
        << QJsonDocument(log).toJson().toStdString();
    const QJsonArray expectedLines{
        QStringLiteral("GET /news 200"), QStringLiteral("GET /news?from=list 200"),
        QStringLiteral("GET /missing 404"), QStringLiteral("GET /news 200"),
        QStringLiteral("POST " DEMO_LOGIN_PATH " 200")};
    EXPECT_EQ(log.value(QStringLiteral("log")).toArray(), expectedLines);

    HttpExchange::get(QUrl(platform.url(QStringLiteral("/control/reset"))));
    const QJsonObject cleared = Requests(platform);
    EXPECT_TRUE(cleared.value(QStringLiteral("counts")).toObject().isEmpty());
    EXPECT_TRUE(cleared.value(QStringLiteral("log")).toArray().isEmpty());
}

} // namespace
