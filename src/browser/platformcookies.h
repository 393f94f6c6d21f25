#pragma once

#include "browser/cookiecodec.h"
#include "browser/cookiemirror.h"

#include <QList>
#include <QNetworkCookie>
#include <QObject>
#include <QUrl>

class QWebEngineProfile;

namespace launcher {

// The part of a profile's cookies another launcher process may have: the
// cookies that the platform's hosts get.
class PlatformCookies : public QObject
{
    Q_OBJECT
public:
    // addresses: the platform's pages whose hosts count (the login page
    // first); more may come with addAddress.
    PlatformCookies(QWebEngineProfile* profile, QList<QUrl> addresses, QObject* parent = nullptr);

    void addAddress(const QUrl& address);
    // Each cookie a request to one of the addresses would carry, once, with
    // that address's host as its origin. Values are never logged.
    QList<HandedCookie> forPlatform() const;

    // Whether a request to host carries the cookie: its own host for a
    // host-only cookie, the domain and every host below it for a domain
    // cookie (leading dot).
    static bool appliesTo(const QNetworkCookie& cookie, const QString& host);

private:
    QList<QUrl> m_addresses;
    CookieMirror m_cookies;
};

} // namespace launcher
