#pragma once

#include <QStringList>
#include <QUrl>

namespace launcher {

// The hosts whose pages belong to the platform: the login page's host and
// the listed ones. Hosts compare whole and case-insensitively; a look-alike
// or a subdomain is another host. Only http and https addresses belong.
class PlatformHosts
{
public:
    PlatformHosts(const QUrl& loginUrl, const QString& listedHosts);

    // From the product strings: the login address and the host list.
    static PlatformHosts fromProductStrings();

    bool contains(const QUrl& url) const;
    QStringList hosts() const { return m_hosts; }

private:
    QStringList m_hosts; // lower case
};

// Whether the engine may navigate to the address: http, https, about, data
// and blob. Every other scheme (external handlers, local files) is refused.
bool isNavigableScheme(const QUrl& url);

} // namespace launcher
