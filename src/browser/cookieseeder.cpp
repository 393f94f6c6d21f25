#include "browser/cookieseeder.h"

#include "browser/browserlogging.h"
#include "browser/cookiekind.h"

#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace launcher {

CookieSeeder::CookieSeeder(QWebEngineProfile* profile, QObject* parent)
    : QObject(parent), m_profile(profile)
{
    m_bound.setSingleShot(true);
    connect(&m_bound, &QTimer::timeout, this, [this] {
        QStringList names;
        for (const QNetworkCookie& cookie : std::as_const(m_pending))
            names.append(QString::fromUtf8(cookie.name()) + u'@' + cookie.domain());
        finish(fail(ErrorCode::Timeout, QStringLiteral("the cookie store did not take %1 in %2 ms")
                                            .arg(names.join(QStringLiteral(", ")))
                                            .arg(m_bound.interval())));
    });
    connect(m_profile->cookieStore(), &QWebEngineCookieStore::cookieAdded, this,
            &CookieSeeder::onCookieAdded);
}

void CookieSeeder::seed(const QList<HandedCookie>& cookies, int boundMs)
{
    m_seeding = true;
    m_blank = new QWebEnginePage(m_profile, this);
    m_blank->load(QUrl(QStringLiteral("about:blank")));
    for (const HandedCookie& handed : cookies)
        m_pending.append(handed.cookie);
    QWebEngineCookieStore* store = m_profile->cookieStore();
    for (const HandedCookie& handed : cookies)
        setCookieKeepingKind(*store, handed.cookie, handed.origin);
    qCDebug(lcBrowser) << "waiting for the cookie store to take" << m_pending.size() << "cookies";
    if (m_pending.isEmpty()) {
        QMetaObject::invokeMethod(
            this, [this] { finish(success()); }, Qt::QueuedConnection);
        return;
    }
    m_bound.start(boundMs);
}

void CookieSeeder::onCookieAdded(const QNetworkCookie& cookie)
{
    if (!m_seeding)
        return;
    const qsizetype before = m_pending.size();
    m_pending.removeIf(
        [&](const QNetworkCookie& wanted) { return wanted.hasSameIdentifier(cookie); });
    if (m_pending.size() < before && m_pending.isEmpty())
        finish(success());
}

void CookieSeeder::finish(const Status& result)
{
    if (!m_seeding)
        return;
    m_seeding = false;
    m_bound.stop();
    m_blank->deleteLater();
    m_blank = nullptr;
    emit finished(result);
}

} // namespace launcher
