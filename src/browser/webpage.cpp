#include "browser/webpage.h"

#include "base/loggedtext.h"
#include "browser/browserlogging.h"
#include "browser/consolelog.h"
#include "browser/pagepermissions.h"
#include "browser/popupwindow.h"

#include <QDesktopServices>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace launcher {

namespace {

// Chromium's net::ERR_ABORTED: the load was cancelled (by us, or because a
// newer navigation replaced it); nothing completed.
constexpr int kLoadAborted = -3;

void logRefused(const char* what, const QUrl& url)
{
    qCInfo(lcBrowser).noquote() << "refused" << what << loggedUrl(url) << "| scheme" << url.scheme()
                                << "is not opened";
}

// Outside the platform: the player's browser (xdg-open on our desktops).
void openInDefaultBrowser(const QUrl& url)
{
    qCInfo(lcBrowser).noquote() << "opening in the default browser:" << loggedUrl(url);
    if (!QDesktopServices::openUrl(url))
        qCWarning(lcBrowser).noquote() << "the default browser did not take" << loggedUrl(url);
}

} // namespace

WebPage::WebPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent), m_newWindowPolicy(PlatformHosts::fromProductStrings()),
      m_permissions(new PagePermissions(this))
{
    // Without this a link to an unknown scheme starts the system's handler.
    settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    connect(this, &QWebEnginePage::loadingChanged, this, &WebPage::onLoadingChanged);
    connect(this, &QWebEnginePage::renderProcessTerminated, this, &WebPage::onRendererEnded);
    connect(this, &QWebEnginePage::newWindowRequested, this, &WebPage::onNewWindowRequested);
}

// A pop-up's page must go before the profile it shares, which outlives this
// page but not necessarily a window the player left open.
WebPage::~WebPage()
{
    for (const QPointer<QWidget>& popup : std::as_const(m_popups))
        delete popup.data();
}

bool WebPage::allowNavigation(const QUrl&, NavigationType, bool)
{
    return true;
}

bool WebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (!isNavigableScheme(url)) {
        refuse(url, isMainFrame);
        emit navigationRequested(url, isMainFrame, false);
        return false;
    }
    const bool firstAddress = isMainFrame && m_awaitingFirstAddress;
    if (firstAddress && !settleBlankPopup(url)) {
        emit navigationRequested(url, isMainFrame, false);
        return false;
    }
    // The page's own rule first: the login page tells a refused game
    // address from an ordinary address off the platform.
    if (!allowNavigation(url, type, isMainFrame)) {
        qCDebug(lcBrowser).noquote() << "cancelled navigation to" << loggedUrl(url) << "| type"
                                     << type << "| main frame" << isMainFrame;
        emit navigationRequested(url, isMainFrame, false);
        return false;
    }
    const bool allowed = !isMainFrame || firstAddress || keepsToPlatform(url, type);
    qCDebug(lcBrowser).noquote() << (allowed ? "navigating to" : "cancelled navigation to")
                                 << loggedUrl(url) << "| type" << type << "| main frame"
                                 << isMainFrame;
    emit navigationRequested(url, isMainFrame, allowed);
    return allowed;
}

void WebPage::onLoadingChanged(const QWebEngineLoadingInfo& info)
{
    // The engine refuses unknown schemes itself, before the navigation hook
    // sees them; the load then stops without an error of its own.
    if (!info.url().isEmpty() && !isNavigableScheme(info.url())) {
        if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus ||
            info.status() == QWebEngineLoadingInfo::LoadFailedStatus) {
            if (info.url() != m_lastRefused)
                refuse(info.url(), true);
            m_lastRefused.clear();
        }
        return;
    }
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        m_loadedOnce = true;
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
                                   << "exit code" << exitCode << "| page" << loggedUrl(url());
    if (m_reloadedAfterCrash)
        return;
    m_reloadedAfterCrash = true;
    // Reloading from inside the notification would reuse the dying process.
    QTimer::singleShot(0, this, [this] { triggerAction(QWebEnginePage::Reload); });
}

QWebEnginePage* WebPage::createWindow(WebWindowType)
{
    return nullptr;
}

void WebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                       int lineNumber, const QString& sourceId)
{
    logConsoleMessage(level, message, lineNumber, sourceId);
}

void WebPage::onNewWindowRequested(QWebEngineNewWindowRequest& request)
{
    const QUrl url = request.requestedUrl();
    const WindowTarget target = m_newWindowPolicy.targetFor(url);
    switch (target) {
    case WindowTarget::Popup:
    case WindowTarget::BlankPopup:
        openPopup(request, target);
        break;
    case WindowTarget::DefaultBrowser:
        openInDefaultBrowser(url);
        break;
    case WindowTarget::Refused:
        logRefused("a new window for", url);
        break;
    }
}

void WebPage::openPopup(QWebEngineNewWindowRequest& request, WindowTarget target)
{
    qCInfo(lcBrowser).noquote() << "opening a pop-up window for"
                                << loggedUrl(request.requestedUrl());
    const QWebEngineView* opener = QWebEngineView::forPage(this);
    auto* popup = new PopupWindow(profile(), request.requestedGeometry(),
                                  opener ? opener->screen() : nullptr);
    // Content the opener made (data:, blob:) is judged as the first address,
    // since the main frame refuses it afterwards.
    popup->page()->m_awaitingFirstAddress =
        target == WindowTarget::BlankPopup ||
        !m_newWindowPolicy.hosts().contains(request.requestedUrl());
    // Adopting the engine's new page keeps window.opener working.
    request.openIn(popup->page());
    m_popups.removeAll(nullptr);
    m_popups.append(popup);
    popup->show();
}

bool WebPage::settleBlankPopup(const QUrl& url)
{
    const WindowTarget target = m_newWindowPolicy.targetFor(url);
    if (target == WindowTarget::BlankPopup)
        return true;
    if (target == WindowTarget::Popup) {
        m_awaitingFirstAddress = false;
        return true;
    }
    if (target == WindowTarget::DefaultBrowser) {
        openInDefaultBrowser(url);
        closeBlankPopup();
    } else {
        refuse(url, true);
    }
    return false;
}

bool WebPage::keepsToPlatform(const QUrl& url, NavigationType type)
{
    // Content a platform page made itself (blob:) is the platform's too.
    const bool onPlatform = url.scheme() == QLatin1String("blob")
                                ? m_newWindowPolicy.hosts().contains(QUrl(url.path()))
                                : m_newWindowPolicy.hosts().contains(url);
    if (type == NavigationTypeTyped || type == NavigationTypeReload || onPlatform)
        return true;
    if (m_newWindowPolicy.targetFor(url) == WindowTarget::DefaultBrowser) {
        openInDefaultBrowser(url);
        // A pop-up whose first page led straight off the platform has
        // nothing to show.
        if (!m_loadedOnce)
            closeBlankPopup();
        return false;
    }
    qCInfo(lcBrowser).noquote() << "refused navigation to" << loggedUrl(url)
                                << "| the page keeps to the platform's addresses";
    return false;
}

void WebPage::refuse(const QUrl& url, bool isMainFrame)
{
    m_lastRefused = url;
    logRefused("navigation to", url);
    if (isMainFrame && m_awaitingFirstAddress)
        closeBlankPopup();
}

void WebPage::closeBlankPopup()
{
    m_awaitingFirstAddress = false;
    // The blank window has nothing left to show.
    QTimer::singleShot(0, this, &QWebEnginePage::windowCloseRequested);
}

} // namespace launcher
