#pragma once

#include <QList>
#include <QNetworkCookie>
#include <QObject>

class QWebEngineProfile;

namespace launcher {

// What a profile's cookie store holds, kept up to date from its signals:
// the store has no way to be read at once.
class CookieMirror : public QObject
{
    Q_OBJECT
public:
    explicit CookieMirror(QWebEngineProfile* profile, QObject* parent = nullptr);

    const QList<QNetworkCookie>& cookies() const { return m_cookies; }

private:
    void onCookieAdded(const QNetworkCookie& cookie);
    void onCookieRemoved(const QNetworkCookie& cookie);

    QList<QNetworkCookie> m_cookies;
};

} // namespace launcher
