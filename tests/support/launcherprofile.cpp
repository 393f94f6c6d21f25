#include "support/launcherprofile.h"

#include "support/processrunner.h"
#include "support/temphome.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QUrl>

namespace testsupport {

const QByteArray kDefaultSettings =
    "[Info]\r\ncode=\r\npwd=\r\nrem=1\r\n[Setting]\r\nsoundoff=0\r\n"
    "autostart=0\r\nautologin=0\r\nscreenshots=Ctrl+Shift+A\r\n"
    "screentoggle=F10\r\nfullscreen=F11\r\n";

LauncherProfile::LauncherProfile() : m_home(makeTemporaryFolder(QStringLiteral("profile"))) {}

QString LauncherProfile::desktopEntry() const
{
    return m_home + QStringLiteral("/Desktop/Tesmora《Quorvel》.desktop");
}

QString LauncherProfile::platformMenuFolder() const
{
    return dataDir() + QStringLiteral("/applications/Tesmora");
}

QString LauncherProfile::startMenuFolder() const
{
    return platformMenuFolder() + QStringLiteral("/Quorvel");
}

QString LauncherProfile::gameEntry() const
{
    return startMenuFolder() + QStringLiteral("/Quorvel.desktop");
}

QString LauncherProfile::uninstallEntry() const
{
    return startMenuFolder() + QStringLiteral("/卸载-Quorvel.desktop");
}

QStringList LauncherProfile::environment() const
{
    QStringList env = childEnvironment(m_home);
    env.erase(std::remove_if(env.begin(), env.end(),
                             [](const QString& v) {
                                 return v.startsWith(QStringLiteral("DBUS_SESSION_BUS_ADDRESS="));
                             }),
              env.end());
    env << QStringLiteral("DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent");
    return env;
}

ProcessResult LauncherProfile::run(const QString& executable, const QString& commandLine) const
{
    return runWithCommandLine(executable, commandLine.isEmpty() ? executable : commandLine,
                              environment());
}

ProcessResult LauncherProfile::runUntilInstalled(const QString& executable,
                                                 const QString& commandLine) const
{
    ProcessResult result;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setEnvironment(environment());
    // bash's exec -a sets argv[0]; nothing else is passed.
    process.start(QStringLiteral("/bin/bash"),
                  {QStringLiteral("-c"), QStringLiteral("exec -a \"$0\" \"$1\""),
                   commandLine.isEmpty() ? executable : commandLine, executable});
    if (!process.waitForStarted(30000))
        return result;
    result.finished =
        waitFor(
            [&] {
                result.output += QString::fromUtf8(process.readAll());
                return result.output.contains(QStringLiteral("installation up to date")) ||
                       process.state() == QProcess::NotRunning;
            },
            60000) &&
        result.output.contains(QStringLiteral("installation up to date"));
    process.kill();
    process.waitForFinished(10000);
    result.output += QString::fromUtf8(process.readAll());
    result.exitCode = process.exitCode();
    return result;
}

QMap<QString, QString> LauncherProfile::snapshot() const
{
    QMap<QString, QString> files;
    QDirIterator it(m_home, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        files.insert(path, info.isDir() ? QStringLiteral("<dir>") : md5SumOf(path));
    }
    return files;
}

// gio prints byte strings with \xNN escapes for bytes outside ASCII.
static QString unescapeGioBytes(const QString& text)
{
    const QByteArray in = text.toUtf8();
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '\\' && i + 3 < in.size() && in[i + 1] == 'x') {
            out.append(char(in.mid(i + 2, 2).toInt(nullptr, 16)));
            i += 3;
        } else if (in[i] == '\\' && i + 1 < in.size()) {
            out.append(in[++i]);
        } else {
            out.append(in[i]);
        }
    }
    return QString::fromUtf8(out);
}

QStringList LauncherProfile::trashedPaths() const
{
    // gio reads the trash through gvfs, which needs a session bus of its own.
    QProcess gio;
    QStringList env = childEnvironment(m_home);
    gio.setEnvironment(env);
    gio.start(QStringLiteral("dbus-run-session"),
              {QStringLiteral("--"), QStringLiteral("gio"), QStringLiteral("list"),
               QStringLiteral("-a"), QStringLiteral("trash::orig-path"),
               QStringLiteral("trash://")});
    gio.waitForFinished(60000);
    QStringList paths;
    const QString marker = QStringLiteral("trash::orig-path=");
    for (const QString& line : QString::fromUtf8(gio.readAllStandardOutput()).split(u'\n')) {
        const qsizetype at = line.indexOf(marker);
        if (at >= 0)
            paths << unescapeGioBytes(line.mid(at + marker.size()));
    }
    paths.sort();
    return paths;
}

} // namespace testsupport
