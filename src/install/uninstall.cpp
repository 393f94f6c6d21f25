#include "install/uninstall.h"

#include "base/fileutils.h"
#include "base/paths.h"
#include "install/installlogging.h"
#include "install/shortcutlayout.h"
#include "platform/files.h"
#include "platform/processstarter.h"
#include "platform/trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace launcher {
namespace {

// An empty path means the folder holding the item is unknown.
void RecycleAndNotify(const QString& path)
{
    if (!path.isEmpty())
        RecycleFolderAndNotify(path);
}

void RecycleFolderWhenEmpty(const QString& folder)
{
    if (!folder.isEmpty() && IsFolderEmpty(folder))
        RecycleFolderAndNotify(folder);
}

void DeleteExecutable(const QString& exe)
{
    if (!QFileInfo::exists(exe))
        return;
    if (QFile::remove(exe))
        qCInfo(lcInstall) << "deleted" << exe;
    else
        qCWarning(lcInstall) << "cannot delete" << exe;
}

} // namespace

Status StartUninstallCleanup(const QString& selfPath, ProcessStarter& starter)
{
    QDir().mkpath(CacheDir());
    const QString copy = UninstallerCopyPath();
    // Without a fresh copy nothing starts: an older copy left in the cache
    // is not ours to run.
    const Status copied = AtomicCopyFile(selfPath, copy, true);
    if (!copied)
        return Fail(QStringLiteral("uninstaller copy failed: ") + copied.errorText());
    return starter.startDetached(copy, QStringLiteral("-u ") + selfPath);
}

int UninstallCleanupMode(const QString& commandLine)
{
    const QString exe = NativePath(commandLine.mid(3));
    // The path comes from a command line anyone can write: only our own
    // installation may be removed.
    if (!LiesDirectlyIn(exe, GetInstallDir()) || QFileInfo(exe).isDir()) {
        qCWarning(lcInstall).noquote()
            << QStringLiteral("uninstall refused: %1 is not a file directly in "
                              "the install folder %2; nothing removed")
                   .arg(commandLine.mid(3), GetInstallDir());
        return 1;
    }
    const ShortcutLayout layout = ShortcutLayout::forSystem();
    if (layout.desktopFolder().isEmpty())
        qCWarning(lcInstall) << "no desktop folder: the desktop shortcut stays";
    if (layout.programsFolder().isEmpty())
        qCWarning(lcInstall) << "no programs folder: the start-menu shortcuts stay";
    RecycleAndNotify(layout.desktopShortcut());
    RecycleAndNotify(layout.uninstallShortcut());
    RecycleAndNotify(layout.gameShortcut());
    DeleteExecutable(exe);
    RecycleAndNotify(QFileInfo(exe).absolutePath() + QStringLiteral("/res"));
    RecycleFolderWhenEmpty(layout.startMenuFolder());
    RecycleFolderWhenEmpty(layout.platformMenuFolder());
    return 0;
}

bool RecycleItem(const QString& path)
{
    const Status moved = Trash::system().moveToTrash(path);
    if (!moved)
        qCInfo(lcInstall) << "not moved to the trash:" << moved.errorText();
    return moved.ok();
}

void NotifyItemRemoved(const QString& path)
{
    const QString native = NativePath(path);
    const QString parent = native.left(std::max<qsizetype>(native.lastIndexOf(u'/'), 0));
    qCDebug(lcInstall) << "removed" << native << "from" << parent;
}

bool RecycleFolderAndNotify(const QString& path)
{
    if (!RecycleItem(path))
        return false;
    NotifyItemRemoved(path);
    return true;
}

} // namespace launcher
