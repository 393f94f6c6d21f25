#include "install/firstruninstallation.h"

#include "archive/archivereader.h"
#include "base/fileutils.h"
#include "base/imageids.h"
#include "base/paths.h"
#include "base/productstrings.h"
#include "install/createshortcut.h"
#include "install/installlogging.h"
#include "install/shortcutlayout.h"
#include "platform/files.h"
#include "platform/shortcuts.h"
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
const QString kProductIconResource = QStringLiteral(":/icon/%1.png").arg(images::kProductIcon);

void makeFolder(const QString& path)
{
    if (!QFileInfo::exists(path) && !QDir().mkdir(path))
        qCWarning(lcInstall) << "cannot create folder" << path;
}

bool alreadyUnpacked()
{
    const QString marker =
        readSetting(QStringLiteral("Setting"), QStringLiteral("start"), QStringLiteral("-1"));
    return leadingInteger(marker) == kInstalledMarker;
}

// The archive's result number is what this line has always shown.
void logNotExtracted(const QString& name, quint32 number)
{
    qCWarning(lcInstall).noquote()
        << "default file" << name << "not extracted, result" << Qt::hex << Qt::showbase << number;
}

// One entry's failure does not stop the others.
void extractEntries(ArchiveReader& reader, const QString& resFolder)
{
    const ArchiveResult<ArchiveEntry> count = reader.entry(-1);
    const int entries = count ? count.value().index : 0;
    for (int index = 0; index < entries; ++index) {
        const ArchiveResult<ArchiveEntry> entry = reader.entry(index);
        if (!entry) {
            logNotExtracted(QStringLiteral("#%1").arg(index), archiveResultNumber(entry));
            continue;
        }
        const QString& name = entry.value().name;
        // The player's settings are never replaced.
        if (name == kSettingsEntry && QFileInfo::exists(resFolder + u'/' + name))
            continue;
        const ArchiveStatus extracted = reader.extract(index, name);
        if (!extracted)
            logNotExtracted(name, archiveResultNumber(extracted));
    }
}

// Kept in scope by the caller: the reader works on the resource's bytes in place.
QByteArrayView archiveBytes(const QResource& resource, QByteArray& uncompressed)
{
    if (resource.compressionAlgorithm() != QResource::NoCompression)
        uncompressed = resource.uncompressedData();
    if (uncompressed.isEmpty())
        return QByteArrayView(resource.data(), resource.size());
    return QByteArrayView(uncompressed);
}

void unpackDefaults(const QString& resFolder)
{
    makeFolder(resFolder);
    const QResource resource(QStringLiteral(":/zip/269.zip"));
    QByteArray uncompressed;
    ArchiveResult<std::unique_ptr<ArchiveReader>> reader =
        openArchive(archiveBytes(resource, uncompressed));
    if (reader) {
        reader.value()->setBaseDirectory(resFolder);
        extractEntries(*reader.value(), resFolder);
        reader.value()->close();
    } else {
        qCWarning(lcInstall) << "the embedded archive cannot be opened:" << reader.errorText();
    }
    const QString leftover = resFolder + QStringLiteral("/data.zip");
    if (QFileInfo::exists(leftover) && !QFile::remove(leftover))
        qCWarning(lcInstall) << "cannot remove" << leftover;
    // Written whatever the archive gave: the next start does not try again.
    logAndContinue(lcInstall,
                   writeSetting(QStringLiteral("Setting"), QStringLiteral("start"),
                                QString::number(kInstalledMarker)),
                   "install marker not saved:");
}

// The icon the game entries show; written at every start so an entry never
// names an icon that is gone. Empty when it cannot be written (logged): the
// entries then show the desktop's default.
QString installProductIcon()
{
    QFile resource(kProductIconResource);
    if (!resource.open(QIODevice::ReadOnly)) {
        qCWarning(lcInstall) << "product icon resource missing:" << kProductIconResource;
        return {};
    }
    const Result<QString> icon =
        Shortcuts::system().installIcon(ShortcutLayout::productIconName(), resource.readAll());
    if (!icon) {
        qCWarning(lcInstall) << "product icon not installed:" << icon.errorText();
        return {};
    }
    return icon.value();
}

void makeShortcuts(const QString& installedExe)
{
    const ShortcutLayout layout = ShortcutLayout::forSystem();
    const EntryLook look{installProductIcon(), ShortcutLayout::windowClass()};
    if (layout.desktopFolder().isEmpty()) {
        qCWarning(lcInstall) << "no desktop folder: no desktop shortcut";
    } else if (!QFileInfo::exists(layout.desktopShortcut())) {
        QDir().mkpath(layout.desktopFolder());
        logAndContinue(lcInstall,
                       createShortcut(installedExe, QStringLiteral("1"), layout.desktopFolder(),
                                      layout.desktopShortcutName(), false, look),
                       "shortcut not saved:");
    }
    if (layout.programsFolder().isEmpty()) {
        qCWarning(lcInstall) << "no programs folder: no start-menu shortcuts";
        return;
    }
    QDir().mkpath(layout.programsFolder());
    makeFolder(layout.platformMenuFolder());
    makeFolder(layout.startMenuFolder());
    // Each shortcut is made even when another one failed.
    logAndContinue(lcInstall,
                   createShortcut(installedExe, QStringLiteral("1"), layout.startMenuFolder(),
                                  layout.gameShortcutName(), false, look),
                   "shortcut not saved:");
    logAndContinue(lcInstall,
                   createShortcut(installedExe, QStringLiteral("-u"), layout.startMenuFolder(),
                                  layout.uninstallShortcutName(), true),
                   "shortcut not saved:");
}

qint64 versionNumber(const QString& executable)
{
    return leadingInteger(fileVersionText(executable).remove(u'.'));
}

void copyWhenNewer(const QString& ownPath, const QString& installedExe)
{
    const qint64 installed = versionNumber(installedExe);
    const qint64 own = versionNumber(ownPath);
    if (installed != 0 && installed >= own)
        return;
    const Status copied = atomicCopyFile(ownPath, installedExe, true);
    if (copied)
        qCInfo(lcInstall) << "installed" << ownPath << "as" << installedExe << "version" << own
                          << "over" << installed;
    else
        qCWarning(lcInstall) << "cannot install the launcher:" << copied.errorText();
}

} // namespace

void runFirstRunInstallation()
{
    const QString appData = appDataDir();
    const QString ownPath = currentExecutablePath();
    if (appData.isEmpty() || ownPath.isEmpty()) {
        qCWarning(lcInstall) << "no application-data folder or own path: nothing installed";
        return;
    }
    const QString platformFolder = nativePath(appData + u'/' + productString(ids::PlatformCode));
    const QString installDir = nativePath(platformFolder + u'/' + productString(ids::GameCode));
    QDir().mkpath(appData); // a fresh profile may not have its data folder yet
    makeFolder(platformFolder);
    makeFolder(installDir);
    if (!alreadyUnpacked())
        unpackDefaults(installDir + QStringLiteral("/res"));
    // The product's name, not the running file's: a launcher that runs from
    // the cache folder (an update whose finish failed, the uninstaller's
    // copy) must not install itself under its download name.
    const QString installedExe = installDir + u'/' + productString(ids::ExecutableName);
    copyWhenNewer(ownPath, installedExe);
    // Entries that name a missing program would start nothing.
    if (QFileInfo(installedExe).isFile())
        makeShortcuts(installedExe);
    else
        qCWarning(lcInstall) << "no launcher at" << installedExe << "- entries left as they are";
}

} // namespace launcher
