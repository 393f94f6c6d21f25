// The cookies a cache cleaning puts back: each of its own kind, and none
// that the platform removed while the cleaning ran.
#include "browser/cookiemirror.h"
#include "browser/cookieseeder.h"
#include "browser/webprofile.h"
#include "game/cachecleaner.h"

#include "support/processrunner.h"
#include "support/temphome.h"

#include <QWebEngineCookieStore>

#include <gtest/gtest.h>

#include <optional>

using namespace launcher;
using testsupport::waitFor;

namespace {

QNetworkCookie cookie(const char* name, const char* domain)
{
    QNetworkCookie made(name, "v");
    made.setDomain(QString::fromUtf8(domain));
    made.setPath(QStringLiteral("/"));
    return made;
}

QStringList namesAndDomains(const QList<QNetworkCookie>& cookies)
{
    QStringList list;
    for (const QNetworkCookie& c : cookies)
        list.append(QString::fromUtf8(c.name()) + u'@' + c.domain());
    list.sort();
    return list;
}

} // namespace

TEST(CacheCleanerCookies, KeepTheirKindAndRemovalsDuringTheCleaningStand)
{
    const QUrl login(QStringLiteral("http://login.example.test/"));
    WebProfile profile(testsupport::makeTemporaryFolder(QStringLiteral("web")));
    const QNetworkCookie gone = cookie("logout_removes", "login.example.test");
    {
        CookieSeeder seeder(&profile);
        std::optional<Status> seeded;
        QObject::connect(&seeder, &CookieSeeder::finished,
                         [&](const Status& result) { seeded = result; });
        seeder.seed({{cookie("host_only", "login.example.test"), login},
                     {cookie("wide", ".example.test"), login},
                     {gone, login}});
        ASSERT_TRUE(waitFor([&] { return seeded.has_value(); }, 30000));
        ASSERT_TRUE(*seeded) << seeded->errorText().toStdString();
    }

    CacheCleaner cleaner(&profile);
    bool removed = false;
    QObject::connect(profile.cookieStore(), &QWebEngineCookieStore::cookieRemoved,
                     [&](const QNetworkCookie& c) { removed = removed || c.name() == gone.name(); });
    // The platform's logout of one cookie while the cleaning runs.
    QObject::connect(&cleaner, &CacheCleaner::started, [&] {
        QNetworkCookie bare = gone;
        bare.setDomain(QString());
        profile.cookieStore()->deleteCookie(bare, login);
        waitFor([&] { return removed; }, 30000);
    });
    bool finished = false;
    QObject::connect(&cleaner, &CacheCleaner::finished, [&] { finished = true; });
    cleaner.start();
    ASSERT_TRUE(waitFor([&] { return finished; }, 60000));
    ASSERT_TRUE(removed);

    // A fresh look at the store: its cookies come in one answer.
    CookieMirror after(&profile);
    ASSERT_TRUE(waitFor([&] { return !after.cookies().isEmpty(); }, 30000));
    EXPECT_EQ(namesAndDomains(after.cookies()),
              QStringList({QStringLiteral("host_only@login.example.test"),
                           QStringLiteral("wide@.example.test")}));
}
