#pragma once

#include "base/result.h"

#include <QString>

#include <chrono>

namespace launcher {

class ProcessStarter;

// Stage one, after the player confirmed: copies the running executable to
// the cache folder and starts that copy with "-u " + selfPath.
Status startUninstallCleanup(const QString& selfPath, ProcessStarter& starter);

// How long the clean-up waits for a running launcher: time for a player to
// leave the game after confirming the uninstall.
inline constexpr std::chrono::milliseconds kUninstallLockBound{60000};

// Stage two: moves the shortcuts and the res folder to the trash, deletes
// the installed executable and trashes the start-menu folders that became
// empty. Acts only on an executable that lies directly in the install
// folder, and only while no launcher of this user runs: it waits up to
// lockBound for a running one to end, and otherwise removes nothing.
// Returns the exit code.
int uninstallCleanupMode(const QString& installedExecutable,
                         std::chrono::milliseconds lockBound = kUninstallLockBound);

// Moves path to the trash.
Status recycleItem(const QString& path);
// The desktop watches its folders itself; this only records the removal.
void notifyItemRemoved(const QString& path);
// recycleItem, then notifyItemRemoved on success.
Status recycleFolderAndNotify(const QString& path);

} // namespace launcher
