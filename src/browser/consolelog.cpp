#include "browser/consolelog.h"

#include "base/loggedtext.h"

#include <QLoggingCategory>
#include <QUrl>

namespace launcher {

void logConsoleMessage(QWebEnginePage::JavaScriptConsoleMessageLevel level, const QString& message,
                       int lineNumber, const QString& sourceId)
{
    static const QLoggingCategory category("js", QtWarningMsg);
    const QByteArray file = loggedUrl(QUrl(sourceId)).toUtf8();
    const QMessageLogger logger(file.constData(), lineNumber, nullptr);
    const QString text = loggedText(message);
    switch (level) {
    case QWebEnginePage::InfoMessageLevel:
        logger.info(category).noquote() << text;
        break;
    case QWebEnginePage::WarningMessageLevel:
        logger.warning(category).noquote() << text;
        break;
    case QWebEnginePage::ErrorMessageLevel:
        logger.critical(category).noquote() << text;
        break;
    }
}

} // namespace launcher
