#include "browser/cookiemirror.h"

#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

namespace launcher {

CookieMirror::CookieMirror(QWebEngineProfile* profile, QObject* parent) : QObject(parent)
{
    QWebEngineCookieStore* store = profile->cookieStore();
    connect(store, &QWebEngineCookieStore::cookieAdded, this, &CookieMirror::onCookieAdded);
    connect(store, &QWebEngineCookieStore::cookieRemoved, this, &CookieMirror::onCookieRemoved);
    store->loadAllCookies();
}

void CookieMirror::onCookieAdded(const QNetworkCookie& cookie)
{
    for (QNetworkCookie& known : m_cookies) {
        if (known.hasSameIdentifier(cookie)) {
            known = cookie;
            return;
        }
    }
    m_cookies.append(cookie);
}

void CookieMirror::onCookieRemoved(const QNetworkCookie& cookie)
{
    m_cookies.removeIf(
        [&](const QNetworkCookie& known) { return known.hasSameIdentifier(cookie); });
}

} // namespace launcher
