/*
 * Collects the name=value pairs from every Cookie header of a request, in order, and looks them up
 * by name. The constructor feeds each matching header to parse. parse splits on ';', trims each
 * piece, skips empty and nameless pieces, and removes one pair of surrounding quotes from values.
 */
#include "cookieheader.h"

#include "demologging.h"

#include <QHttpServerRequest>

CookieHeader::CookieHeader(const QHttpServerRequest& request)
{
    // Header names are case-insensitive, and a client may send several.
    for (const auto& [name, value] : request.headers()) {
        if (name.compare("cookie", Qt::CaseInsensitive) == 0)
            parse(value);
    }
}

// Matches names exactly and case-sensitively. It returns every value of a repeated name in order,
// and an empty list when the name is absent.
QList<QByteArray> CookieHeader::values(const QByteArray& name) const
{
    QList<QByteArray> found;
    for (const auto& [cookieName, value] : m_cookies) {
        if (cookieName == name)
            found.append(value);
    }
    return found;
}

void CookieHeader::parse(const QByteArray& header)
{
    for (const QByteArray& piece : header.split(';')) {
        const QByteArray pair = piece.trimmed();
        const qsizetype equals = pair.indexOf('=');
        if (pair.isEmpty())
            continue;
        // equals is -1 when there is no '=' and 0 for a piece like "=x". Both are skipped with a
        // warning.
        if (equals <= 0) {
            qCWarning(lcDemo) << "ignored a cookie piece without a name:" << pair;
            continue;
        }
        QByteArray value = pair.mid(equals + 1).trimmed();
        // "\"abc\"" becomes abc. A lone '"' is kept, because stripping needs at least two
        // characters.
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        m_cookies.append({pair.left(equals).trimmed(), value});
    }
}
