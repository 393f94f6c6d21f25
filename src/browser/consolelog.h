#pragma once

#include <QString>
#include <QWebEnginePage>

namespace launcher {

// A page's console line, logged as the engine logs it (category "js",
// warnings and errors by default) but with the page's text cut and its line
// breaks escaped: the page chooses what it writes there.
void logConsoleMessage(QWebEnginePage::JavaScriptConsoleMessageLevel level, const QString& message,
                       int lineNumber, const QString& sourceId);

} // namespace launcher
