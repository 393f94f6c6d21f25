#include "browser/loggedurl.h"

namespace launcher {

QString loggedUrl(const QUrl& url)
{
    if (url.scheme() != QLatin1String("data"))
        return url.toString();
    const QString text = url.toString();
    return QStringLiteral("%1… (%2 characters)")
        .arg(text.left(text.indexOf(u',') + 1))
        .arg(text.size());
}

} // namespace launcher
