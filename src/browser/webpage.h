#pragma once

#include "browser/newwindowpolicy.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>

class QWebEngineLoadingInfo;
class QWebEngineNewWindowRequest;

namespace launcher {

class PagePermissions;

// A page that reports every navigation before it happens (frames and server
// redirects included) and lets a subclass cancel it, and reports every load
// that completes or fails. Loads that end because a navigation was cancelled
// or replaced by a newer one are not reported. A renderer process that dies
// is logged and the page is loaded again, once.
//
// Only http, https, about, data and blob addresses are navigated; others
// (external handlers, local files) are refused and logged. A new window the
// page asks for opens as a launcher pop-up when its address is on the
// platform, goes to the player's default browser when it is another web
// address, and is refused otherwise.
//
// The main frame stays on the platform: any other web address the top level
// is asked to open goes to the player's default browser, every other scheme
// is refused there. Loads the launcher asks for itself (load()) and reloads
// are its own choice and are not judged. Frames may load what they like.
class WebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit WebPage(QWebEngineProfile* profile, QObject* parent = nullptr);
    ~WebPage() override;
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    // What the page may ask of the player's machine; made with the page.
    PagePermissions* permissions() const { return m_permissions; }

signals:
    void navigationRequested(const QUrl& url, bool isMainFrame, bool allowed);
    void loadCompleted(const QUrl& url);
    void loadFailed(const QUrl& url, int errorCode, const QString& errorText);

protected:
    // Asked before each navigation; false cancels it. The base allows all.
    virtual bool allowNavigation(const QUrl& url, NavigationType type, bool isMainFrame);

    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    // Every new window goes through newWindowRequested; none is made here.
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceId) override;

private:
    void onLoadingChanged(const QWebEngineLoadingInfo& info);
    void onRendererEnded(RenderProcessTerminationStatus status, int exitCode);
    void onNewWindowRequested(QWebEngineNewWindowRequest& request);
    void openPopup(QWebEngineNewWindowRequest& request, WindowTarget target);
    // A pop-up opened blank: its first real address decides where it goes.
    bool settleBlankPopup(const QUrl& url);
    bool keepsToPlatform(const QUrl& url, NavigationType type);
    // Logs a refused address; a blank pop-up that was to show it closes.
    void refuse(const QUrl& url, bool isMainFrame);
    void closeBlankPopup();

    NewWindowPolicy m_newWindowPolicy;
    PagePermissions* m_permissions;
    QList<QPointer<QWidget>> m_popups;
    bool m_awaitingFirstAddress = false;
    bool m_loadedOnce = false;
    QUrl m_lastRefused; // by the hook, so the stopped load does not log it again
    bool m_reloadedAfterCrash = false;
};

} // namespace launcher
