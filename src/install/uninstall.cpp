#include "install/uninstall.h"

#include "base/fileutils.h"
#include "base/paths.h"
#include "install/installlogging.h"
#include "install/shortcutlayout.h"
#include "platform/files.h"
#include "platform/instancelock.h"
#include "platform/processstarter.h"
#include "platform/shortcuts.h"
#include "platform/trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace launcher {
namespace {

// Every item is tried whatever became of the others; one that is missing
// or stays is only worth a note.
void recycleAndContinue(const QString& path)
{
    if (const Status moved = recycleFolderAndNotify(path); !moved)
        qCInfo(lcInstall) << "not moved to the trash:" << moved.errorText();
}

// An empty path means the folder holding the item is unknown.
void recycleAndNotify(const QString& path)
{
    if (!path.isEmpty())
        recycleAndContinue(path);
}

void recycleFolderWhenEmpty(const QString& folder)
{
    if (!folder.isEmpty() && isFolderEmpty(folder))
        recycleAndContinue(folder);
}

void deleteExecutable(const QString& exe)
{
    if (!QFileInfo::exists(exe))
        return;
    if (QFile::remove(exe))
        qCInfo(lcInstall) << "deleted" << exe;
    else
        qCWarning(lcInstall) << "cannot delete" << exe;
}

// Unset when a launcher kept the lock for the whole bound. A lock file that
// cannot be used at all does not stop the uninstall.
std::optional<InstanceLock> waitForRunningLauncher(std::chrono::milliseconds bound)
{
    Result<InstanceLock> lock =
        InstanceLock::acquire(launcherLockPath(installDir()), bound, [bound] {
            qCInfo(lcInstall) << "a launcher runs: waiting up to" << bound.count()
                              << "ms for it to end";
        });
    if (lock)
        return std::move(lock).value();
    if (lock.errorCode() != ErrorCode::Timeout) {
        qCWarning(lcInstall) << "uninstalling without the launcher lock:" << lock.errorText();
        return InstanceLock();
    }
    qCWarning(lcInstall).noquote() << "uninstall given up, nothing removed: a launcher still runs ("
                                   << lock.errorText() << ")";
    return std::nullopt;
}

} // namespace

Status startUninstallCleanup(const QString& selfPath, ProcessStarter& starter)
{
    QDir().mkpath(cacheDir());
    const QString copy = uninstallerCopyPath();
    // Without a fresh copy nothing starts: an older copy left in the cache
    // is not ours to run.
    const Status copied = atomicCopyFile(selfPath, copy, true);
    if (!copied)
        return fail(copied.errorCode(),
                    QStringLiteral("uninstaller copy failed: ") + copied.errorText(),
                    copied.systemError());
    return starter.startDetached(copy, QStringLiteral("-u ") + selfPath);
}

int uninstallCleanupMode(const QString& installedExecutable, std::chrono::milliseconds lockBound)
{
    const QString exe = nativePath(installedExecutable);
    // The path comes from a command line anyone can write: only our own
    // installation may be removed.
    if (!liesDirectlyIn(exe, installDir()) || QFileInfo(exe).isDir()) {
        qCWarning(lcInstall).noquote()
            << QStringLiteral("uninstall refused: %1 is not a file directly in "
                              "the install folder %2; nothing removed")
                   .arg(installedExecutable, installDir());
        return 1;
    }
    // Files of a running launcher are not removed under it.
    const std::optional<InstanceLock> lock = waitForRunningLauncher(lockBound);
    if (!lock)
        return 1;
    const ShortcutLayout layout = ShortcutLayout::forSystem();
    if (layout.desktopFolder().isEmpty())
        qCWarning(lcInstall) << "no desktop folder: the desktop shortcut stays";
    if (layout.programsFolder().isEmpty())
        qCWarning(lcInstall) << "no programs folder: the start-menu shortcuts stay";
    recycleAndNotify(layout.desktopShortcut());
    recycleAndNotify(layout.uninstallShortcut());
    recycleAndNotify(layout.gameShortcut());
    for (const QString& icon : Shortcuts::system().iconFiles(ShortcutLayout::productIconName()))
        recycleAndNotify(icon);
    deleteExecutable(exe);
    recycleAndNotify(QFileInfo(exe).absolutePath() + QStringLiteral("/res"));
    recycleFolderWhenEmpty(layout.startMenuFolder());
    recycleFolderWhenEmpty(layout.platformMenuFolder());
    return 0;
}

Status recycleItem(const QString& path)
{
    return Trash::system().moveToTrash(path);
}

void notifyItemRemoved(const QString& path)
{
    const QString native = nativePath(path);
    const QString parent = native.left(std::max<qsizetype>(native.lastIndexOf(u'/'), 0));
    qCDebug(lcInstall) << "removed" << native << "from" << parent;
}

Status recycleFolderAndNotify(const QString& path)
{
    Status moved = recycleItem(path);
    if (moved)
        notifyItemRemoved(path);
    return moved;
}

} // namespace launcher
