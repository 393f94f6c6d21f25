#pragma once

#include <QString>

namespace launcher {

// Turns a path written with the product strings' backslashes into the form
// the platform takes: "\" becomes "/" and runs of "/" fold into one.
QString nativePath(const QString& path);

// The user's application-data folder (XDG data home), no trailing separator;
// empty when the platform cannot name it.
QString appDataDir();

// InstallDir for a given application-data folder:
// appData/<ids::PlatformCode>/<ids::GameCode>/.
QString composeInstallDir(const QString& appData);

// InstallDir, composed on first use and kept for the life of the process.
// Ends in exactly one "/".
QString installDir();

QString resourceDir();         // InstallDir + "res"
QString settingsFilePath();    // InstallDir + ids::SettingsRelativePath
QString updateLogPath();       // InstallDir + "res\update.log"
QString cacheDir();            // appData + "\cache"
QString updateDownloadPath();  // appData + "\cache" + ids::UpdateFileName
QString uninstallerCopyPath(); // appData + ids::UninstallerCopy
// The one-launcher-per-user lock file beside an installation: installFolder
// + "launcher.lock". Never deleted, so every process locks the same file.
QString launcherLockPath(const QString& installFolder);
// ids::PlatformCodeSlashed + ids::GameCode + "\", as text (not native).
QString updateSubFolder();

// appData + subFolder + the file name of the running executable.
QString updateTargetPath(const QString& runningExecutable);

// The part of a path after its last separator (all of it when there is none).
QString fileNameOf(const QString& path);

// True when path names an entry directly inside folder (not deeper, not the
// folder itself). Used before acting on paths that come from a command line.
bool liesDirectlyIn(const QString& path, const QString& folder);

} // namespace launcher
