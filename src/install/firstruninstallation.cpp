#include "install/firstruninstallation.h"

#include "archive/archivereader.h"
#include "base/fileutils.h"
#include "base/paths.h"
#include "base/productstrings.h"
#include "install/createshortcut.h"
#include "install/installlogging.h"
#include "install/shortcutlayout.h"
#include "platform/files.h"
#include "platform/versionnote.h"
#include "settings/settingsfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QResource>

namespace launcher {
namespace {

constexpr qint64 kInstalledMarker = 1001;
const QString kSettingsEntry = QStringLiteral("systemset.ini");

void MakeFolder(const QString& path)
{
    if (!QFileInfo::exists(path) && !QDir().mkdir(path))
        qCWarning(lcInstall) << "cannot create folder" << path;
}

bool AlreadyUnpacked()
{
    const QString marker =
        ReadSetting(QStringLiteral("Setting"), QStringLiteral("start"), QStringLiteral("-1"));
    return LeadingInteger(marker) == kInstalledMarker;
}

void ExtractEntries(ArchiveReader* reader, const QString& resFolder)
{
    ArchiveEntry count;
    GetArchiveEntry(reader, -1, count);
    for (int index = 0; index < count.index; ++index) {
        ArchiveEntry entry;
        GetArchiveEntry(reader, index, entry);
        // The player's settings are never replaced.
        if (entry.name == kSettingsEntry && QFileInfo::exists(resFolder + u'/' + entry.name))
            continue;
        const ArchiveResult result = ExtractArchiveEntry(reader, index, entry.name);
        if (result != kArchiveOk)
            qCWarning(lcInstall).noquote()
                << "default file" << entry.name << "not extracted, result" << Qt::hex
                << Qt::showbase << result;
    }
}

void UnpackDefaults(const QString& resFolder)
{
    MakeFolder(resFolder);
    // Kept in scope: the reader works on the resource's bytes in place.
    const QResource resource(QStringLiteral(":/zip/269.zip"));
    const QByteArray copy = resource.compressionAlgorithm() == QResource::NoCompression
                                ? QByteArray()
                                : resource.uncompressedData();
    const QByteArrayView bytes =
        copy.isEmpty() ? QByteArrayView(resource.data(), resource.size()) : QByteArrayView(copy);
    std::unique_ptr<ArchiveReader> reader = OpenArchive(bytes);
    if (!reader)
        qCWarning(lcInstall) << "the embedded archive cannot be opened";
    SetBaseDirectory(reader.get(), resFolder);
    if (reader)
        ExtractEntries(reader.get(), resFolder);
    CloseArchive(std::move(reader));
    const QString leftover = resFolder + QStringLiteral("/data.zip");
    if (QFileInfo::exists(leftover))
        QFile::remove(leftover);
    // Written whatever the archive gave: the next start does not try again.
    WriteSetting(QStringLiteral("Setting"), QStringLiteral("start"),
                 QString::number(kInstalledMarker));
}

void MakeShortcuts(const QString& installedExe)
{
    const ShortcutLayout layout = ShortcutLayout::forSystem();
    if (layout.desktopFolder().isEmpty()) {
        qCWarning(lcInstall) << "no desktop folder: no desktop shortcut";
    } else if (!QFileInfo::exists(layout.desktopShortcut())) {
        QDir().mkpath(layout.desktopFolder());
        CreateShortcut(installedExe, QStringLiteral("1"), layout.desktopFolder(),
                       layout.desktopShortcutName(), false);
    }
    if (layout.programsFolder().isEmpty()) {
        qCWarning(lcInstall) << "no programs folder: no start-menu shortcuts";
        return;
    }
    QDir().mkpath(layout.programsFolder());
    MakeFolder(layout.platformMenuFolder());
    MakeFolder(layout.startMenuFolder());
    CreateShortcut(installedExe, QStringLiteral("1"), layout.startMenuFolder(),
                   layout.gameShortcutName(), false);
    CreateShortcut(installedExe, QStringLiteral("-u"), layout.startMenuFolder(),
                   layout.uninstallShortcutName(), true);
}

qint64 VersionNumber(const QString& executable)
{
    return LeadingInteger(GetFileVersionText(executable).remove(u'.'));
}

void CopyWhenNewer(const QString& ownPath, const QString& installedExe)
{
    const qint64 installed = VersionNumber(installedExe);
    const qint64 own = VersionNumber(ownPath);
    if (installed != 0 && installed >= own)
        return;
    const Status copied = AtomicCopyFile(ownPath, installedExe, true);
    if (copied)
        qCInfo(lcInstall) << "installed" << ownPath << "as" << installedExe << "version" << own
                          << "over" << installed;
    else
        qCWarning(lcInstall) << "cannot install the launcher:" << copied.errorText();
}

} // namespace

void RunFirstRunInstallation()
{
    const QString appData = AppDataDir();
    const QString ownPath = CurrentExecutablePath();
    if (appData.isEmpty() || ownPath.isEmpty()) {
        qCWarning(lcInstall) << "no application-data folder or own path: nothing installed";
        return;
    }
    const QString platformFolder =
        NativePath(appData + u'/' + LoadProductString(ids::PlatformCode));
    const QString installDir = NativePath(platformFolder + u'/' + LoadProductString(ids::GameCode));
    QDir().mkpath(appData); // a fresh profile may not have its data folder yet
    MakeFolder(platformFolder);
    MakeFolder(installDir);
    if (!AlreadyUnpacked())
        UnpackDefaults(installDir + QStringLiteral("/res"));
    const QString installedExe = installDir + u'/' + FileNameOf(ownPath);
    MakeShortcuts(installedExe);
    CopyWhenNewer(ownPath, installedExe);
}

} // namespace launcher
