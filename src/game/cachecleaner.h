#pragma once

#include <QList>
#include <QNetworkCookie>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QWebEngineProfile>

namespace launcher {

// Empties the web profile's HTTP cache and its cache folder while keeping
// the player logged in. The engine's cache is switched off on this thread
// (Qt allows no other), the folder is walked on a worker thread, then the
// cache is switched on again, empty. Each switch makes the engine's network
// context anew, which may drop cookies and cuts an open page off its
// server: the cookies seen before are put back when the work ends, and
// finished() tells the owner to reload its page.
class CacheCleaner : public QObject
{
    Q_OBJECT
public:
    explicit CacheCleaner(QWebEngineProfile* profile, QObject* parent = nullptr);
    ~CacheCleaner() override;

    // Starts a cleaning; while one runs, a second request joins it.
    void start();
    bool isRunning() const { return m_worker != nullptr; }

signals:
    void started();
    // Always comes after started(), whatever failed on the way.
    void finished();

private:
    void onCookieAdded(const QNetworkCookie& cookie);
    void onCookieRemoved(const QNetworkCookie& cookie);
    void onWorkerFinished();
    void restoreCookies();

    QWebEngineProfile* m_profile;
    QList<QNetworkCookie> m_cookies;
    QList<QNetworkCookie> m_keptCookies;
    QPointer<QThread> m_worker;
    QWebEngineProfile::HttpCacheType m_cacheType = QWebEngineProfile::DiskHttpCache;
};

} // namespace launcher
