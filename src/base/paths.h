#pragma once

#include <QString>

namespace launcher {

// Turns a path written with the product strings' backslashes into the form
// the platform takes: "\" becomes "/" and runs of "/" fold into one.
QString NativePath(const QString& path);

// The user's application-data folder (XDG data home), no trailing separator;
// empty when the platform cannot name it.
QString AppDataDir();

// InstallDir for a given application-data folder: appData/<124>/<117>/.
QString ComposeInstallDir(const QString& appData);

// InstallDir, composed on first use and kept for the life of the process.
// Ends in exactly one "/".
QString GetInstallDir();

QString ResourceDir();         // InstallDir + "res"
QString SettingsFilePath();    // InstallDir + string 197
QString UpdateLogPath();       // InstallDir + "res\update.log"
QString CacheDir();            // appData + "\cache"
QString UpdateDownloadPath();  // appData + "\cache" + string 118
QString UninstallerCopyPath(); // appData + string 120
QString UpdateSubFolder();     // string 119 + string 117 + "\", as text (not native)

// appData + subFolder + the file name of the running executable.
QString UpdateTargetPath(const QString& runningExecutable);

// The part of a path after its last separator (all of it when there is none).
QString FileNameOf(const QString& path);

// True when path names an entry directly inside folder (not deeper, not the
// folder itself). Used before acting on paths that come from a command line.
bool LiesDirectlyIn(const QString& path, const QString& folder);

} // namespace launcher
