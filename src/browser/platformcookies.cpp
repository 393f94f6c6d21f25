#include "browser/platformcookies.h"

#include "base/loggedtext.h"
#include "browser/browserlogging.h"

#include <algorithm>

#include <QDateTime>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

namespace launcher {

namespace {

// A secure cookie is set only from a secure address.
QUrl originFor(const QNetworkCookie& cookie, const QUrl& address)
{
    QUrl origin;
    origin.setScheme(cookie.isSecure() ? QStringLiteral("https") : address.scheme());
    origin.setHost(address.host());
    origin.setPath(QStringLiteral("/"));
    return origin;
}

// The store need not tell when a kept cookie runs out.
bool hasExpired(const QNetworkCookie& cookie)
{
    return !cookie.isSessionCookie() && cookie.expirationDate() <= QDateTime::currentDateTimeUtc();
}

} // namespace

PlatformCookies::PlatformCookies(QWebEngineProfile* profile, QList<QUrl> addresses, QObject* parent)
    : QObject(parent), m_addresses(std::move(addresses)), m_cookies(profile)
{
}

void PlatformCookies::addAddress(const QUrl& address)
{
    if (!address.host().isEmpty() && !m_addresses.contains(address))
        m_addresses.append(address);
}

bool PlatformCookies::appliesTo(const QNetworkCookie& cookie, const QString& host)
{
    const QString domain = cookie.domain();
    if (host.isEmpty() || domain.isEmpty())
        return false;
    if (!domain.startsWith(u'.'))
        return host.compare(domain, Qt::CaseInsensitive) == 0;
    return host.compare(QStringView(domain).mid(1), Qt::CaseInsensitive) == 0 ||
           host.endsWith(domain, Qt::CaseInsensitive);
}

QList<HandedCookie> PlatformCookies::forPlatform() const
{
    QList<HandedCookie> handed;
    QStringList described;
    for (const QNetworkCookie& cookie : m_cookies.cookies()) {
        const auto address =
            std::find_if(m_addresses.cbegin(), m_addresses.cend(),
                         [&](const QUrl& a) { return appliesTo(cookie, a.host()); });
        if (address == m_addresses.cend() || hasExpired(cookie))
            continue;
        handed.append({cookie, originFor(cookie, *address)});
        described.append(QString::fromUtf8(cookie.name()) + u'@' + cookie.domain());
    }
    qCInfo(lcBrowser).noquote() << "handing over" << handed.size() << "platform cookies:"
                                << loggedText(described.join(QStringLiteral(", ")));
    return handed;
}

} // namespace launcher
