#pragma once

#include <QUrl>
#include <QWebEnginePage>

class QWebEngineLoadingInfo;

namespace launcher {

// A page that reports every navigation before it happens (frames and server
// redirects included) and lets a subclass cancel it, and reports every load
// that completes or fails. Loads that end because a navigation was cancelled
// or replaced by a newer one are not reported. A renderer process that dies
// is logged and the page is loaded again, once.
class WebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit WebPage(QWebEngineProfile* profile, QObject* parent = nullptr);

signals:
    void navigationRequested(const QUrl& url, bool isMainFrame, bool allowed);
    void loadCompleted(const QUrl& url);
    void loadFailed(const QUrl& url, int errorCode, const QString& errorText);

protected:
    // Asked before each navigation; false cancels it. The base allows all.
    virtual bool allowNavigation(const QUrl& url, NavigationType type, bool isMainFrame);

    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    void onLoadingChanged(const QWebEngineLoadingInfo& info);
    void onRendererEnded(RenderProcessTerminationStatus status, int exitCode);

    bool m_reloadedAfterCrash = false;
};

} // namespace launcher
