#include "browser/gamepage.h"

#include "base/loggedtext.h"
#include "browser/browserlogging.h"
#include "browser/pagepermissions.h"

#include <QWebEngineScriptCollection>

namespace launcher {

namespace {

// One token for the whole process: every game page shares it.
const ClickReporter& processClickReporter()
{
    static const ClickReporter reporter;
    return reporter;
}

} // namespace

GamePage::GamePage(QWebEngineProfile* profile, QObject* parent)
    : WebPage(profile, parent), m_clickReporter(processClickReporter())
{
    scripts().insert(m_clickReporter.script());
    permissions()->allowGameRequests();
}

void GamePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                        int lineNumber, const QString& sourceId)
{
    const std::optional<QString> href = m_clickReporter.reportedAddress(message);
    if (!href) {
        WebPage::javaScriptConsoleMessage(level, message, lineNumber, sourceId);
        return;
    }
    qCDebug(lcBrowser).noquote() << QStringLiteral(u"单击事件:") + loggedText(*href);
    emit linkClicked(*href);
}

} // namespace launcher
