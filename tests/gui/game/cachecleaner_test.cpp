// The cookies a cache cleaning puts back: each of its own kind, and none
// that the platform removed while the cleaning ran.
#include "browser/cookieseeder.h"
#include "browser/webprofile.h"
#include "game/cachecleaner.h"

#include "support/processrunner.h"
#include "support/temphome.h"
#include "support/testcookie.h"

#include <QWebEngineCookieStore>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace launcher;
using testsupport::waitFor;

TEST(CacheCleanerCookies, KeepTheirKindAndRemovalsDuringTheCleaningStand)
{
    const QUrl login(QStringLiteral("http://login.example.test/"));
    const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("web"));
    auto profile = std::make_unique<WebProfile>(folder);
    QWebEngineCookieStore* store = profile->cookieStore();
    const QNetworkCookie gone = testsupport::testCookie("logout_removes", "login.example.test");
    {
        // Made first, the cleaner follows the store from the start.
        CacheCleaner cleaner(profile.get());
        CookieSeeder seeder(profile.get());
        std::optional<Status> seeded;
        QObject::connect(&seeder, &CookieSeeder::finished,
                         [&](const Status& result) { seeded = result; });
        seeder.seed({{testsupport::testCookie("host_only", "login.example.test"), login},
                     {testsupport::testCookie("wide", ".example.test"), login},
                     {gone, login}});
        ASSERT_TRUE(waitFor([&] { return seeded.has_value(); }, 30000));
        ASSERT_TRUE(*seeded) << seeded->errorText().toStdString();

        bool removed = false;
        QObject::connect(
            store, &QWebEngineCookieStore::cookieRemoved,
            [&](const QNetworkCookie& c) { removed = removed || c.name() == gone.name(); });
        // The platform's logout of one cookie while the cleaning runs.
        QObject::connect(&cleaner, &CacheCleaner::started, [&] {
            QNetworkCookie bare = gone;
            bare.setDomain(QString());
            store->deleteCookie(bare, login);
            waitFor([&] { return removed; }, 30000);
        });
        bool finished = false;
        QObject::connect(&cleaner, &CacheCleaner::finished, [&] { finished = true; });
        cleaner.start();
        ASSERT_TRUE(waitFor([&] { return finished; }, 60000));
        ASSERT_TRUE(removed);
    }
    profile.reset();

    // A leading dot marks a domain cookie, a bare host a host-only one.
    const testsupport::ProcessResult stored = testsupport::runCommand(
        QStringLiteral("sqlite3"),
        {folder + QStringLiteral("/Cookies"),
         QStringLiteral("select host_key || ' ' || name from cookies order by name, host_key")});
    EXPECT_EQ(stored.output.trimmed(),
              QStringLiteral("login.example.test host_only\n.example.test wide"));
}
