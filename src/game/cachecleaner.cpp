#include "game/cachecleaner.h"

#include "browser/cookiekind.h"
#include "game/cachefolder.h"
#include "game/gamelogging.h"

#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

namespace launcher {

CacheCleaner::CacheCleaner(QWebEngineProfile* profile, QObject* parent)
    : QObject(parent), m_profile(profile), m_cookies(profile)
{
    m_settling.setSingleShot(true);
    m_settling.setInterval(kSettleMs);
    connect(&m_settling, &QTimer::timeout, this, [this] {
        qCDebug(lcCache) << "cache cleaning finished";
        emit finished();
    });
}

CacheCleaner::~CacheCleaner()
{
    // The walk touches only files; waiting for it keeps the thread object
    // from outliving its owner.
    if (m_worker)
        m_worker->wait();
}

void CacheCleaner::start()
{
    if (isRunning()) {
        qCDebug(lcCache) << "a cleaning is already running; this request joins it";
        return;
    }
    emit started();
    qCDebug(lcCache) << "clearing the HTTP cache, keeping" << m_cookies.cookies().size()
                     << "cookies";
    // Switching the cache off makes the engine let go of its cache files at
    // once, so the walk never deletes files in use. The engine's own
    // clearing would reset the network context later, at a moment nobody
    // is told of, and cut a page loaded before it off its server for good.
    m_cacheType = m_profile->httpCacheType();
    m_profile->setHttpCacheType(QWebEngineProfile::NoCache);

    const QString folder = m_profile->cachePath();
    m_worker = QThread::create([folder] {
        qCDebug(lcCache).noquote() << QStringLiteral(u"临时文件夹路径为:%1").arg(folder);
        logAndContinue(lcCache, cleanFolder(folder), "cache folder not cleaned:");
    });
    connect(m_worker, &QThread::finished, this, &CacheCleaner::onWorkerFinished);
    connect(m_worker, &QThread::finished, m_worker, &QObject::deleteLater);
    m_worker->start();
}

void CacheCleaner::onWorkerFinished()
{
    m_worker = nullptr;
    // A fresh, empty cache; pages loaded once the engine has settled keep
    // their connection.
    m_profile->setHttpCacheType(m_cacheType);
    restoreCookies();
    qCDebug(lcCache) << "cache folder walked; the page loads again in" << kSettleMs << "ms";
    m_settling.start();
}

// What the store holds now, each cookie of its own kind: the mirror went on
// following the store, so a cookie the platform removed meanwhile is not
// put back.
void CacheCleaner::restoreCookies()
{
    QWebEngineCookieStore* store = m_profile->cookieStore();
    for (const QNetworkCookie& cookie : m_cookies.cookies())
        setCookieKeepingKind(*store, cookie, cookieOrigin(cookie));
}

} // namespace launcher
