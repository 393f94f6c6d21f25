#pragma once

#include <QNetworkCookie>
#include <QString>

namespace testsupport {

// A cookie with the value "v" for every path of domain: a bare host name
// makes it host-only, a leading dot a domain cookie.
inline QNetworkCookie testCookie(const char* name, const char* domain)
{
    QNetworkCookie made(name, "v");
    made.setDomain(QString::fromUtf8(domain));
    made.setPath(QStringLiteral("/"));
    return made;
}

} // namespace testsupport
