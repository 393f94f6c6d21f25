#pragma once

#include "browser/cookiemirror.h"

#include <QList>
#include <QNetworkCookie>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWebEngineProfile>

namespace launcher {

// Empties the web profile's HTTP cache and its cache folder while keeping
// the player logged in. The engine's cache is switched off on this thread
// (Qt allows no other), the folder is walked on a worker thread, then the
// cache is switched on again, empty. Each switch makes the engine's network
// context anew, which may drop cookies and cuts an open page off its
// server: the cookies the store holds are put back, each of its own kind,
// when the work ends, and
// finished() tells the owner, once the engine has settled, to reload its
// page.
class CacheCleaner : public QObject
{
    Q_OBJECT
public:
    explicit CacheCleaner(QWebEngineProfile* profile, QObject* parent = nullptr);
    ~CacheCleaner() override;

    // Starts a cleaning; while one runs, a second request joins it.
    void start();
    bool isRunning() const { return m_worker != nullptr || m_settling.isActive(); }

    // How long the engine is given after the cache is switched on again
    // before the page may load: a page loaded at once was now and then
    // handed a connection that the engine dropped a moment later, and then
    // none of its own requests got out. No signal tells when that is over;
    // 1.5 s sufficed in 32 of 32 loaded runs, where no wait failed about
    // one run in ten.
    static constexpr int kSettleMs = 2000;

signals:
    void started();
    // Always comes after started(), whatever failed on the way.
    void finished();

private:
    void onWorkerFinished();
    void restoreCookies();

    QWebEngineProfile* m_profile;
    CookieMirror m_cookies;
    QPointer<QThread> m_worker;
    QTimer m_settling;
    QWebEngineProfile::HttpCacheType m_cacheType = QWebEngineProfile::DiskHttpCache;
};

} // namespace launcher
