#pragma once

#include <QString>
#include <QUrl>

namespace launcher {

// The page the login panel shows when the platform cannot be reached: what
// happened, in the launcher's theme, and a button that tries again.
QString unreachablePageHtml(const QUrl& loginUrl, const QString& errorText);

} // namespace launcher
