#pragma once

#include "support/filebytes.h"
#include "support/processrunner.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace testsupport {

// A player's home folder in a temporary place, with the paths the launcher
// lays out there.
class LauncherProfile
{
public:
    LauncherProfile();

    QString home() const { return m_home; }
    QString dataDir() const { return m_home + QStringLiteral("/.local/share"); }
    QString installDir() const { return dataDir() + QStringLiteral("/tivrun/qnbx"); }
    QString resDir() const { return installDir() + QStringLiteral("/res"); }
    QString installedExe() const { return installDir() + QStringLiteral("/quorvel-launcher"); }
    QString settingsFile() const { return resDir() + QStringLiteral("/systemset.ini"); }
    QString desktopEntry() const;
    QString platformMenuFolder() const;
    QString startMenuFolder() const;
    QString gameEntry() const;
    QString uninstallEntry() const;
    QString cacheDir() const { return dataDir() + QStringLiteral("/cache"); }
    QString uninstallerCopy() const { return cacheDir() + QStringLiteral("/zpqnbxtmpu.exe"); }
    QString updateDownload() const { return cacheDir() + QStringLiteral("/zpqnbxtmp.exe"); }
    QString updateLog() const { return resDir() + QStringLiteral("/update.log"); }
    QString productIcon() const
    {
        return dataDir() + QStringLiteral("/icons/hicolor/256x256/apps/tivrun-qnbx.png");
    }

    // Our environment with HOME pointed here and no session bus to find.
    QStringList environment() const;

    // Runs a launcher with its raw command line (empty: a plain start).
    ProcessResult run(const QString& executable, const QString& commandLine = {}) const;

    // Starts a launcher with its raw command line (empty: a plain start),
    // waits until its window run has brought the installation up to date and
    // ends it there; finished is false when it never got that far.
    ProcessResult runUntilInstalled(const QString& executable,
                                    const QString& commandLine = {}) const;

    // Every file below home with its MD5, for before/after comparisons.
    QMap<QString, QString> snapshot() const;

    // What the freedesktop trash holds, as gio lists it: original paths.
    QStringList trashedPaths() const;

private:
    QString m_home;
};

// The embedded default settings file.
extern const QByteArray kDefaultSettings;

} // namespace testsupport
