#include "browser/sessioncookies.h"

#include "browser/browserlogging.h"
#include "browser/cookieseeder.h"

#include <QEventLoop>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

#include <optional>

namespace launcher {

namespace {

// A host nobody resolves: the marker never travels.
const QString kMarkerHost = QStringLiteral("session-end.invalid");

} // namespace

Status SessionCookies::end(QWebEngineProfile* profile, int boundMs)
{
    QWebEngineCookieStore* store = profile->cookieStore();
    // The store never says when a deletion is done, but it carries out its
    // requests in order: a marker set after the deletion and reported back
    // means the deletion has been carried out too.
    store->deleteSessionCookies();
    QNetworkCookie marker(QByteArrayLiteral("launcher_session_end"), QByteArrayLiteral("1"));
    marker.setDomain(kMarkerHost);
    marker.setPath(QStringLiteral("/"));
    QUrl origin;
    origin.setScheme(QStringLiteral("http"));
    origin.setHost(kMarkerHost);
    origin.setPath(QStringLiteral("/"));

    CookieSeeder seeder(profile);
    std::optional<Status> result;
    QEventLoop loop;
    QObject::connect(&seeder, &CookieSeeder::finished, &loop, [&](const Status& status) {
        result = status;
        loop.quit();
    });
    seeder.seed({{marker, origin}}, boundMs);
    if (!result)
        loop.exec();
    store->deleteCookie(marker, origin);
    if (*result)
        qCInfo(lcBrowser) << "session cookies ended";
    return *result;
}

} // namespace launcher
