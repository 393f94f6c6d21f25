#include "base/paths.h"

#include "base/productstrings.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace launcher {

QString NativePath(const QString& path)
{
    QString result = path;
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QRegularExpression runs(QStringLiteral("/{2,}"));
    result.replace(runs, QStringLiteral("/"));
    return result;
}

QString AppDataDir()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return dir.endsWith(QLatin1Char('/')) ? dir.chopped(1) : dir;
}

QString ComposeInstallDir(const QString& appData)
{
    return NativePath(appData + u'\\' + LoadProductString(ids::PlatformCode) + u'\\' +
                      LoadProductString(ids::GameCode) + u'\\');
}

QString GetInstallDir()
{
    static QString installDir;
    if (installDir.isEmpty())
        installDir = ComposeInstallDir(AppDataDir());
    return installDir;
}

QString ResourceDir()
{
    return NativePath(GetInstallDir() + QStringLiteral("res"));
}

QString SettingsFilePath()
{
    return NativePath(GetInstallDir() + LoadProductString(ids::SettingsRelativePath));
}

QString UpdateLogPath()
{
    return NativePath(GetInstallDir() + QStringLiteral("res\\update.log"));
}

QString CacheDir()
{
    return NativePath(AppDataDir() + QStringLiteral("\\cache"));
}

QString UpdateDownloadPath()
{
    return NativePath(AppDataDir() + QStringLiteral("\\cache") +
                      LoadProductString(ids::UpdateFileName));
}

QString UninstallerCopyPath()
{
    return NativePath(AppDataDir() + LoadProductString(ids::UninstallerCopy));
}

QString UpdateSubFolder()
{
    return LoadProductString(ids::PlatformCodeSlashed) + LoadProductString(ids::GameCode) + u'\\';
}

QString FileNameOf(const QString& path)
{
    const QString native = NativePath(path);
    return native.mid(native.lastIndexOf(QLatin1Char('/')) + 1);
}

QString UpdateTargetPath(const QString& runningExecutable)
{
    return NativePath(AppDataDir() + UpdateSubFolder() + FileNameOf(runningExecutable));
}

bool LiesDirectlyIn(const QString& path, const QString& folder)
{
    const QString native = NativePath(path);
    if (native.isEmpty() || folder.isEmpty() || native.endsWith(QLatin1Char('/')))
        return false;
    const QFileInfo entry(native);
    if (!entry.isAbsolute())
        return false;
    const QString name = entry.fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    const QString parent = QDir::cleanPath(entry.absolutePath());
    const QString wanted = QDir::cleanPath(NativePath(folder));
    if (parent == wanted)
        return true;
    // The same folder reached through a symbolic link still counts.
    const QString canonicalParent = QFileInfo(parent).canonicalFilePath();
    return !canonicalParent.isEmpty() && canonicalParent == QFileInfo(wanted).canonicalFilePath();
}

} // namespace launcher
