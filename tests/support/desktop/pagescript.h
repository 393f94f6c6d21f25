#pragma once

#include <QVariant>

class QWebEnginePage;

// Runs a script in the page's main frame and waits for its value (an
// invalid QVariant when none came in time).
QVariant runScript(QWebEnginePage& page, const QString& source);
