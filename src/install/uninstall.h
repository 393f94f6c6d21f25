#pragma once

#include "base/result.h"

#include <QString>

namespace launcher {

class ProcessStarter;

// Stage one, after the player confirmed: copies the running executable to
// the cache folder and starts that copy with "-u " + selfPath.
Status startUninstallCleanup(const QString& selfPath, ProcessStarter& starter);

// Stage two: moves the shortcuts and the res folder to the trash, deletes
// the installed executable and trashes the start-menu folders that became
// empty. Acts only on an executable that lies directly in the install
// folder. Returns the exit code.
int uninstallCleanupMode(const QString& installedExecutable);

// Moves path to the trash.
Status recycleItem(const QString& path);
// The desktop watches its folders itself; this only records the removal.
void notifyItemRemoved(const QString& path);
// recycleItem, then notifyItemRemoved on success.
Status recycleFolderAndNotify(const QString& path);

} // namespace launcher
