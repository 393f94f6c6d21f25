#include "browser/platformhosts.h"

#include "base/productstrings.h"

namespace launcher {

namespace {

bool isWebScheme(const QString& scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

PlatformHosts::PlatformHosts(const QUrl& loginUrl, const QString& listedHosts)
{
    if (isWebScheme(loginUrl.scheme()) && !loginUrl.host().isEmpty())
        m_hosts.append(loginUrl.host().toLower());
    for (const QString& host : listedHosts.split(u',', Qt::SkipEmptyParts)) {
        const QString trimmed = host.trimmed().toLower();
        if (!trimmed.isEmpty() && !m_hosts.contains(trimmed))
            m_hosts.append(trimmed);
    }
}

PlatformHosts PlatformHosts::fromProductStrings()
{
    return {QUrl(productString(ids::LoginUrl)), productString(ids::PlatformHosts)};
}

bool PlatformHosts::contains(const QUrl& url) const
{
    // QUrl keeps host names in lower case already; an empty host never matches.
    return url.isValid() && isWebScheme(url.scheme()) && !url.host().isEmpty() &&
           m_hosts.contains(url.host().toLower());
}

bool isNavigableScheme(const QUrl& url)
{
    static const QStringList kNavigable = {QStringLiteral("http"), QStringLiteral("https"),
                                           QStringLiteral("about"), QStringLiteral("data"),
                                           QStringLiteral("blob")};
    return kNavigable.contains(url.scheme());
}

} // namespace launcher
