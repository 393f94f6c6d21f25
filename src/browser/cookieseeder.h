#pragma once

#include "base/result.h"
#include "browser/cookiecodec.h"

#include <QList>
#include <QNetworkCookie>
#include <QObject>
#include <QTimer>

class QWebEnginePage;
class QWebEngineProfile;

namespace launcher {

// Puts handed cookies into a profile's cookie store and tells when the
// store has taken every one of them: setting a cookie only asks the
// engine, and a page loaded before the engine has it goes out without it.
// A fresh profile's store takes and reports cookies only once the engine
// has made the profile's network, which it does for its first page: a
// blank page of the seeder's own makes it.
class CookieSeeder : public QObject
{
    Q_OBJECT
public:
    // How long the engine is given for all of them.
    static constexpr int kBoundMs = 10000;

    explicit CookieSeeder(QWebEngineProfile* profile, QObject* parent = nullptr);

    // finished() follows, never before this returns.
    void seed(const QList<HandedCookie>& cookies, int boundMs = kBoundMs);

signals:
    // Fails with Timeout, naming the cookies the store did not report.
    void finished(const launcher::Status& result);

private:
    void onCookieAdded(const QNetworkCookie& cookie);
    void finish(const Status& result);

    QWebEngineProfile* m_profile;
    QWebEnginePage* m_blank = nullptr;
    QList<QNetworkCookie> m_pending;
    QTimer m_bound;
    bool m_seeding = false;
};

} // namespace launcher
