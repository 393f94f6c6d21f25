// The platform's cookies from one real engine profile to another: only
// those the platform's hosts get travel, and each arrives with its domain
// exactly as it was, so a host-only cookie stays host-only.
#include "browser/cookiecodec.h"
#include "browser/cookieseeder.h"
#include "browser/platformcookies.h"

#include "support/processrunner.h"
#include "support/qtprinters.h"
#include "support/testcookie.h"

#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

#include <gtest/gtest.h>

#include <optional>

using namespace launcher;
using testsupport::waitFor;

namespace {

// Seeds and waits for the seeder's own answer.
std::optional<Status> seed(QWebEngineProfile* profile, const QList<HandedCookie>& cookies,
                           int boundMs = CookieSeeder::kBoundMs)
{
    // Connects before seeding and checks that finished did not fire inside seed() itself. The wait
    // runs to the seeder's bound plus ten seconds, and nullopt comes back if no answer arrived by
    // then.
    CookieSeeder seeder(profile);
    std::optional<Status> result;
    QObject::connect(&seeder, &CookieSeeder::finished, [&](const Status& s) { result = s; });
    seeder.seed(cookies, boundMs);
    EXPECT_FALSE(result.has_value()) << "finished before seed() returned";
    waitFor([&] { return result.has_value(); }, boundMs + 10000);
    return result;
}

TEST(CookieHandOver, HostOnlyAndDomainCookiesArriveAsTheyWere)
{
    // The platform here is login.example.test. The four cookies cover a host-only one, a
    // domain-wide one, the parent domain's own one and a foreign host's one.
    const QUrl login(QStringLiteral("http://login.example.test/loginexe.php"));
    QWebEngineProfile host;
    PlatformCookies platform(&host, {login});
    const std::optional<Status> hostSeeded =
        seed(&host, {{testsupport::testCookie("session", "login.example.test"), login},
                     {testsupport::testCookie("wide", ".example.test"), login},
                     {testsupport::testCookie("parent", "example.test"),
                      QUrl(QStringLiteral("http://example.test/"))},
                     {testsupport::testCookie("foreign", "other.test"),
                      QUrl(QStringLiteral("http://other.test/"))}});
    ASSERT_TRUE(hostSeeded.has_value());
    ASSERT_TRUE(*hostSeeded) << hostSeeded->errorText().toStdString();

    // The platform's selection goes through encode and decode before seeding, so what the second
    // profile gets is what the codec gives back.
    const Result<QList<HandedCookie>> handed =
        CookieCodec::decode(CookieCodec::encode(platform.forPlatform()));
    ASSERT_TRUE(handed);
    QStringList names;
    for (const HandedCookie& c : handed.value())
        names.append(QString::fromUtf8(c.cookie.name()));
    names.sort();
    // "parent" is example.test's own: login.example.test never gets it.
    EXPECT_EQ(names, QStringList({QStringLiteral("session"), QStringLiteral("wide")}));

    QWebEngineProfile secondary;
    QStringList added;
    // Records every cookie the second store reports, with its domain, to compare against the
    // domains handed over.
    QObject::connect(secondary.cookieStore(), &QWebEngineCookieStore::cookieAdded, &secondary,
                     [&](const QNetworkCookie& c) {
                         added.append(QString::fromUtf8(c.name()) + u'@' + c.domain());
                     });
    const std::optional<Status> seeded = seed(&secondary, handed.value());
    ASSERT_TRUE(seeded.has_value());
    ASSERT_TRUE(*seeded) << seeded->errorText().toStdString();
    added.sort();
    // The leading dot marks the domain-wide cookie; session arrives with no dot, so it stays
    // host-only.
    EXPECT_EQ(added, QStringList({QStringLiteral("session@login.example.test"),
                                  QStringLiteral("wide@.example.test")}));
}

TEST(CookieHandOver, ACookieTheStoreRefusesEndsTheWaitAtItsBound)
{
    // The engine never reports the refusal, so the seeder runs to its 2000 ms bound. It then
    // returns a Timeout whose text names the missing cookie as name@domain.
    QWebEngineProfile secondary;
    // A secure cookie from a plain address is refused by the engine.
    QNetworkCookie secure = testsupport::testCookie("secure", "login.example.test");
    secure.setSecure(true);
    const std::optional<Status> seeded =
        seed(&secondary, {{secure, QUrl(QStringLiteral("http://login.example.test/"))}}, 2000);
    ASSERT_TRUE(seeded.has_value());
    ASSERT_FALSE(*seeded);
    EXPECT_EQ(seeded->errorCode(), ErrorCode::Timeout);
    EXPECT_TRUE(seeded->errorText().contains(QStringLiteral("secure@login.example.test")));
}

TEST(CookieHandOver, NothingToSeedFinishesAtOnce)
{
    QWebEngineProfile secondary;
    // An empty list must succeed without waiting. The 60-second bound would make any wait plain,
    // since the helper would wait up to 70 seconds.
    const std::optional<Status> seeded = seed(&secondary, {}, 60000);
    ASSERT_TRUE(seeded.has_value());
    EXPECT_TRUE(*seeded);
}

} // namespace
