#include "browser/sessioncookies.h"

#include "browser/browserlogging.h"
#include "browser/cookieseeder.h"

#include <QEventLoop>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

namespace launcher {

namespace {

// A host nobody resolves: the marker never travels.
const QString kMarkerHost = QStringLiteral("session-end.invalid");

QUrl markerOrigin()
{
    QUrl origin;
    origin.setScheme(QStringLiteral("http"));
    origin.setHost(kMarkerHost);
    origin.setPath(QStringLiteral("/"));
    return origin;
}

QNetworkCookie markerCookie()
{
    QNetworkCookie marker(QByteArrayLiteral("launcher_session_end"), QByteArrayLiteral("1"));
    marker.setDomain(kMarkerHost);
    marker.setPath(QStringLiteral("/"));
    return marker;
}

} // namespace

SessionCookies::SessionCookies(QWebEngineProfile* profile, QObject* parent)
    : QObject(parent), m_profile(profile)
{
}

void SessionCookies::startEnding(int boundMs)
{
    if (m_seeder)
        return;
    // The store never says when a deletion is done, but it carries out its
    // requests in order: a marker set after the deletion and reported back
    // means the deletion has been carried out too.
    m_profile->cookieStore()->deleteSessionCookies();
    m_seeder = new CookieSeeder(m_profile, this);
    connect(m_seeder, &CookieSeeder::finished, this, &SessionCookies::onSeeded);
    m_seeder->seed({{markerCookie(), markerOrigin()}}, boundMs);
}

void SessionCookies::onSeeded(const Status& status)
{
    m_profile->cookieStore()->deleteCookie(markerCookie(), markerOrigin());
    m_seeder->deleteLater();
    m_result = status;
    if (status)
        qCInfo(lcBrowser) << "session cookies ended";
    emit finished(status);
}

Status SessionCookies::end(QWebEngineProfile* profile, int boundMs)
{
    SessionCookies ending(profile);
    QEventLoop loop;
    QObject::connect(&ending, &SessionCookies::finished, &loop, &QEventLoop::quit);
    ending.startEnding(boundMs);
    if (!ending.result())
        loop.exec();
    return *ending.result();
}

} // namespace launcher
