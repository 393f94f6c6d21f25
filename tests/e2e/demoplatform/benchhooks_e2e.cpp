// What the demo platform adds for the journey benchmark with --bench-hooks,
// and that it adds none of it without.
#include "support/casename.h"
#include "support/demoplatform.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <chrono>

namespace {

const QString kScriptMark = QStringLiteral("/control/beacon?what=");

double monotonicMs()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) /
           1000.0;
}

QJsonArray recordedBeacons(const DemoPlatform& platform)
{
    return QJsonDocument::fromJson(platform.get(demoroutes::kBeacons).body)
        .object()
        .value(QStringLiteral("beacons"))
        .toArray();
}

TEST(DemoPlatformBenchHooks, OffByDefault)
{
    DemoPlatform platform;
    ASSERT_TRUE(platform.isListening());
    const HttpAnswer login = platform.get(demoroutes::kLoginPage);
    EXPECT_EQ(login.status, 200);
    EXPECT_FALSE(login.text().contains(kScriptMark));
    for (const char* path : {"/control/beacons", "/control/beacon?what=painted",
                             "/control/sign-in?user=player&password=quorvel&next=/news"})
        EXPECT_EQ(platform.get(QString::fromLatin1(path)).status, 404) << path;
}

TEST(DemoPlatformBenchHooks, PagesCarryTheScriptAndBeaconsAreStampedOnArrival)
{
    DemoPlatform platform({QStringLiteral("--bench-hooks")});
    ASSERT_TRUE(platform.isListening());
    for (const QString& path :
         {demoroutes::kLoginPage, QStringLiteral("/news"), QStringLiteral("/help")}) {
        const HttpAnswer page = platform.get(path);
        EXPECT_EQ(page.status, 200) << path.toStdString();
        EXPECT_TRUE(page.text().contains(kScriptMark)) << path.toStdString();
        // In the head, so it runs before the page's first frame.
        EXPECT_LT(page.text().indexOf(kScriptMark), page.text().indexOf(QStringLiteral("</head>")))
            << path.toStdString();
    }

    const double before = monotonicMs();
    const HttpAnswer sent = platform.post(
        QStringLiteral("/control/beacon?what=painted&page=%2Fnews&detail=686x437"), QByteArray());
    const double after = monotonicMs();
    EXPECT_EQ(sent.status, 204);
    const QJsonArray beacons = recordedBeacons(platform);
    ASSERT_EQ(beacons.size(), 1);
    const QJsonObject beacon = beacons[0].toObject();
    EXPECT_EQ(beacon.value(QStringLiteral("what")).toString(), QStringLiteral("painted"));
    EXPECT_EQ(beacon.value(QStringLiteral("page")).toString(), QStringLiteral("/news"));
    EXPECT_EQ(beacon.value(QStringLiteral("detail")).toString(), QStringLiteral("686x437"));
    const double stamp = beacon.value(QStringLiteral("ms")).toDouble();
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
}

struct SignInCase
{
    const char* name;
    const char* query;
    int status;
    bool loggedIn;
};

void PrintTo(const SignInCase& c, std::ostream* os)
{
    *os << c.name << ": " << c.query;
}

class DemoPlatformSignIn : public ::testing::TestWithParam<SignInCase>
{
};

TEST_P(DemoPlatformSignIn, LogsInOnlyADemoAccountAndOnlyToAPathHere)
{
    const SignInCase& c = GetParam();
    DemoPlatform platform({QStringLiteral("--bench-hooks")});
    ASSERT_TRUE(platform.isListening());
    const HttpAnswer answer =
        platform.get(demoroutes::kSignIn + u'?' + QString::fromLatin1(c.query));
    EXPECT_EQ(answer.status, c.status) << ::testing::PrintToString(answer);
    EXPECT_EQ(!answer.cookies.isEmpty(), c.loggedIn) << ::testing::PrintToString(answer);
    if (!c.loggedIn)
        return;
    EXPECT_EQ(QString::fromUtf8(answer.location), demoroutes::kServerList);
    const HttpAnswer list =
        platform.get(demoroutes::kServerList, HttpExchange::cookieHeader(answer.cookies));
    EXPECT_EQ(list.status, 200) << ::testing::PrintToString(list);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DemoPlatformSignIn,
    ::testing::Values(
        SignInCase{"DemoAccount", "user=player&password=quorvel&next=/ostrels/qnbx/serverlist.php",
                   303, true},
        SignInCase{"WrongPassword", "user=player&password=nope&next=/news", 403, false},
        SignInCase{"AbsoluteAddress", "user=player&password=quorvel&next=http://example.invalid/",
                   400, false},
        SignInCase{"OtherHostWithoutScheme", "user=player&password=quorvel&next=//example.invalid/",
                   400, false}),
    testsupport::CaseName());

} // namespace
