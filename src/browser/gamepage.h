#pragma once

#include "browser/clickreporter.h"
#include "browser/webpage.h"

namespace launcher {

// The game page: every click that lands in a link, in any frame, writes the
// debug line "单击事件:" + the link's href to the browser category. It may
// lock the pointer and ask for element full screen. Its top level keeps to
// the platform's addresses; other web addresses open in the default browser.
class GamePage : public WebPage
{
    Q_OBJECT
public:
    explicit GamePage(QWebEngineProfile* profile, QObject* parent = nullptr);

signals:
    void linkClicked(const QString& href);

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceId) override;

private:
    ClickReporter m_clickReporter;
};

} // namespace launcher
