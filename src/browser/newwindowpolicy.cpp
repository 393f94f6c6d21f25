#include "browser/newwindowpolicy.h"

namespace launcher {

WindowTarget NewWindowPolicy::targetFor(const QUrl& url) const
{
    const QString scheme = url.scheme();
    if (url.isEmpty() || scheme == QLatin1String("about"))
        return WindowTarget::BlankPopup;
    if (!url.isValid() || !isNavigableScheme(url))
        return WindowTarget::Refused;
    if (scheme == QLatin1String("data") || scheme == QLatin1String("blob"))
        return WindowTarget::Popup;
    if (url.host().isEmpty())
        return WindowTarget::Refused;
    return m_hosts.contains(url) ? WindowTarget::Popup : WindowTarget::DefaultBrowser;
}

} // namespace launcher
