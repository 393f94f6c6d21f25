#include "browser/webprofile.h"

#include "base/paths.h"
#include "base/productstrings.h"
#include "browser/browserlogging.h"

namespace launcher {

WebProfile::WebProfile(const QString& storageFolder, QObject* parent)
    : QWebEngineProfile(productString(ids::GameCode), parent)
{
    setPersistentStoragePath(storageFolder);
    setCachePath(storageFolder + QStringLiteral("/cache"));
    setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    // Session cookies too: clearing the HTTP cache resets the network context,
    // and a player must stay logged in across it.
    setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    qCDebug(lcBrowser) << "web profile in" << storageFolder;
}

QString WebProfile::defaultStorageFolder()
{
    return resourceDir() + QStringLiteral("/web");
}

} // namespace launcher
