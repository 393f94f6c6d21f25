#include "browser/webpage.h"

#include "browser/browserlogging.h"
#include "browser/pagepermissions.h"

#include <QTimer>
#include <QWebEngineLoadingInfo>

namespace launcher {

namespace {

// Chromium's net::ERR_ABORTED: the load was cancelled (by us, or because a
// newer navigation replaced it); nothing completed.
constexpr int kLoadAborted = -3;

// A data: address holds a whole page; the log gets its kind and size.
QString loggedUrl(const QUrl& url)
{
    if (url.scheme() != QLatin1String("data"))
        return url.toString();
    const QString text = url.toString();
    return QStringLiteral("%1… (%2 characters)")
        .arg(text.left(text.indexOf(u',') + 1))
        .arg(text.size());
}

} // namespace

WebPage::WebPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent)
{
    connect(this, &QWebEnginePage::loadingChanged, this, &WebPage::onLoadingChanged);
    connect(this, &QWebEnginePage::renderProcessTerminated, this, &WebPage::onRendererEnded);
    new PagePermissions(this);
}

bool WebPage::allowNavigation(const QUrl&, NavigationType, bool)
{
    return true;
}

bool WebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    const bool allowed = allowNavigation(url, type, isMainFrame);
    qCDebug(lcBrowser).noquote() << (allowed ? "navigating to" : "cancelled navigation to")
                                 << loggedUrl(url) << "| type" << type << "| main frame"
                                 << isMainFrame;
    emit navigationRequested(url, isMainFrame, allowed);
    return allowed;
}

void WebPage::onLoadingChanged(const QWebEngineLoadingInfo& info)
{
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        qCDebug(lcBrowser).noquote() << "loaded" << loggedUrl(info.url());
        emit loadCompleted(info.url());
        break;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        if (info.errorCode() == kLoadAborted)
            return;
        qCWarning(lcBrowser).noquote() << "loading" << loggedUrl(info.url())
                                       << "failed:" << info.errorCode() << info.errorString();
        emit loadFailed(info.url(), info.errorCode(), info.errorString());
        break;
    case QWebEngineLoadingInfo::LoadStartedStatus:
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        break;
    }
}

void WebPage::onRendererEnded(RenderProcessTerminationStatus status, int exitCode)
{
    if (status == NormalTerminationStatus)
        return;
    qCWarning(lcBrowser).noquote() << "the page's renderer process ended, status" << status
                                   << "exit code" << exitCode << "| page" << url().toString();
    if (m_reloadedAfterCrash)
        return;
    m_reloadedAfterCrash = true;
    // Reloading from inside the notification would reuse the dying process.
    QTimer::singleShot(0, this, [this] { triggerAction(QWebEnginePage::Reload); });
}

} // namespace launcher
