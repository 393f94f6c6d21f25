#include "browser/webprofile.h"

#include "base/paths.h"
#include "base/productstrings.h"
#include "browser/browserlogging.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace launcher {

namespace {

QString s_applicationName;

// Qt 6.4 sets a named profile up at its default location,
// <data home>/<application name>/QtWebEngine/<name>, and writes its
// preferences there before setPersistentStoragePath can move it. While the
// profile is being built, the application name points that location into
// storageFolder, so the engine writes nothing outside the folder the
// uninstaller clears. Left alone when the folder is not below the data home.
const QString& withDefaultLocationIn(const QString& storageFolder, const QString& name)
{
    s_applicationName = QCoreApplication::applicationName();
    const QString inDataHome =
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
            .relativeFilePath(storageFolder);
    if (QCoreApplication::organizationName().isEmpty() && !inDataHome.startsWith(u'.') &&
        !QDir::isAbsolutePath(inDataHome))
        QCoreApplication::setApplicationName(inDataHome);
    return name;
}

void restoreApplicationName()
{
    if (QCoreApplication::applicationName() != s_applicationName)
        QCoreApplication::setApplicationName(s_applicationName);
}

} // namespace

WebProfile::WebProfile(const QString& storageFolder, QObject* parent)
    : QWebEngineProfile(withDefaultLocationIn(storageFolder, productString(ids::GameCode)), parent)
{
    restoreApplicationName();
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
