#pragma once

#include <QNetworkCookie>
#include <QUrl>

class QWebEngineCookieStore;

namespace launcher {

// The address a cookie the engine reported belongs to: its host (the domain
// without a leading dot), https for a secure cookie, since the engine sets
// a secure cookie only from a secure address.
QUrl cookieOrigin(const QNetworkCookie& cookie);

// Sets a cookie so that it keeps its kind. The engine reports a host-only
// cookie with its bare host as the domain and a domain cookie with a leading
// dot; a cookie set with a domain becomes a domain cookie, so a host-only one
// is set without a domain, for origin's host.
void setCookieKeepingKind(QWebEngineCookieStore& store, QNetworkCookie cookie, const QUrl& origin);

} // namespace launcher
