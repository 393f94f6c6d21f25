#include "base/paths.h"

#include "base/productstrings.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace launcher {

QString nativePath(const QString& path)
{
    QString result = path;
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QRegularExpression runs(QStringLiteral("/{2,}"));
    result.replace(runs, QStringLiteral("/"));
    return result;
}

QString appDataDir()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return dir.endsWith(QLatin1Char('/')) ? dir.chopped(1) : dir;
}

QString composeInstallDir(const QString& appData)
{
    return nativePath(appData + u'\\' + productString(ids::PlatformCode) + u'\\' +
                      productString(ids::GameCode) + u'\\');
}

QString installDir()
{
    static QString installDir;
    if (installDir.isEmpty())
        installDir = composeInstallDir(appDataDir());
    return installDir;
}

QString resourceDir()
{
    return nativePath(installDir() + QStringLiteral("res"));
}

QString settingsFilePath()
{
    return nativePath(installDir() + productString(ids::SettingsRelativePath));
}

QString updateLogPath()
{
    return nativePath(installDir() + QStringLiteral("res\\update.log"));
}

QString launcherLockPath(const QString& installFolder)
{
    return nativePath(installFolder + QStringLiteral("/launcher.lock"));
}

QString cacheDir()
{
    return nativePath(appDataDir() + QStringLiteral("\\cache"));
}

QString updateDownloadPath()
{
    return nativePath(appDataDir() + QStringLiteral("\\cache") +
                      productString(ids::UpdateFileName));
}

QString uninstallerCopyPath()
{
    return nativePath(appDataDir() + productString(ids::UninstallerCopy));
}

QString updateSubFolder()
{
    return productString(ids::PlatformCodeSlashed) + productString(ids::GameCode) + u'\\';
}

QString fileNameOf(const QString& path)
{
    const QString native = nativePath(path);
    return native.mid(native.lastIndexOf(QLatin1Char('/')) + 1);
}

QString updateTargetPath(const QString& runningExecutable)
{
    return nativePath(appDataDir() + updateSubFolder() + fileNameOf(runningExecutable));
}

bool liesDirectlyIn(const QString& path, const QString& folder)
{
    const QString native = nativePath(path);
    if (native.isEmpty() || folder.isEmpty() || native.endsWith(QLatin1Char('/')))
        return false;
    const QFileInfo entry(native);
    if (!entry.isAbsolute())
        return false;
    const QString name = entry.fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    const QString parent = QDir::cleanPath(entry.absolutePath());
    const QString wanted = QDir::cleanPath(nativePath(folder));
    if (parent == wanted)
        return true;
    // The same folder reached through a symbolic link still counts.
    const QString canonicalParent = QFileInfo(parent).canonicalFilePath();
    return !canonicalParent.isEmpty() && canonicalParent == QFileInfo(wanted).canonicalFilePath();
}

} // namespace launcher
