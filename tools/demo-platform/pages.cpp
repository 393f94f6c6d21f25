/*
 * Renders HTML page templates kept as Qt resources. The shared style goes in first, then each
 * value, HTML-escaped, in place of its {{KEY}} placeholder.
 */
#include "pages.h"

#include "demologging.h"

#include <QFile>

QByteArray Pages::render(const QString& name, const Values& values)
{
    QString page = QString::fromUtf8(resource(QStringLiteral(":/pages/") + name + u".html"));
    page.replace(QStringLiteral("{{STYLE}}"),
                 QString::fromUtf8(resource(QStringLiteral(":/pages/common.css"))));
    for (const auto& [key, value] : values)
        page.replace(u"{{" + key + u"}}", value.toHtmlEscaped());
    // A leftover placeholder is only logged, and the page is still returned as it is.
    if (page.contains(QStringLiteral("{{")))
        qCWarning(lcDemo) << "page" << name << "has a placeholder without a value";
    return page.toUtf8();
}

QByteArray Pages::resource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCCritical(lcDemo) << "missing resource" << path;
        // A missing resource gives empty bytes, so render turns a missing template into an empty
        // page.
        return {};
    }
    return file.readAll();
}
