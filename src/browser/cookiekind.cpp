#include "browser/cookiekind.h"

#include <QWebEngineCookieStore>

namespace launcher {

QUrl cookieOrigin(const QNetworkCookie& cookie)
{
    QString host = cookie.domain();
    if (host.startsWith(u'.'))
        host.remove(0, 1);
    QUrl origin;
    origin.setScheme(cookie.isSecure() ? QStringLiteral("https") : QStringLiteral("http"));
    origin.setHost(host);
    origin.setPath(QStringLiteral("/"));
    return origin;
}

void setCookieKeepingKind(QWebEngineCookieStore& store, QNetworkCookie cookie, const QUrl& origin)
{
    if (!cookie.domain().startsWith(u'.'))
        cookie.setDomain(QString());
    store.setCookie(cookie, origin);
}

} // namespace launcher
