#include "support/desktop/launcherrun.h"

#include "support/desktop/xdotool.h"

#include "support/logindialoglayout.h"
#include "support/processrunner.h"

#include <QFile>
#include <QRegularExpression>

using testsupport::waitFor;

LauncherRun::LauncherRun()
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    QStringList env = m_profile.environment();
    env << QStringLiteral("QT_LOGGING_RULES=launcher.*.debug=true");
    m_process.setEnvironment(env);
}

LauncherRun::~LauncherRun()
{
    if (isRunning()) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

void LauncherRun::logToFile(const QString& path)
{
    m_logFile = path;
    m_process.setStandardOutputFile(path);
}

bool LauncherRun::start()
{
    m_process.start(QStringLiteral(LAUNCHER_EXE), {QStringLiteral("1")});
    return m_process.waitForStarted(30000);
}

QString LauncherRun::log()
{
    if (!m_logFile.isEmpty()) {
        QFile file(m_logFile);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    m_log += QString::fromUtf8(m_process.readAll());
    return m_log;
}

bool LauncherRun::waitForLog(const QString& text, int timeoutMs)
{
    // With a log file, processes this one started may still write to it.
    waitFor([&] { return log().contains(text) || (!isRunning() && m_logFile.isEmpty()); },
            timeoutMs);
    return log().contains(text);
}

int LauncherRun::waitForExit(int timeoutMs)
{
    waitFor([&] { return !isRunning(); }, timeoutMs);
    log();
    if (isRunning() || m_process.exitStatus() != QProcess::NormalExit)
        return -1;
    return m_process.exitCode();
}

QString LauncherRun::gameAddress()
{
    static const QRegularExpression line(QStringLiteral("launcher\\.app: game address: (\\S*)"));
    const QRegularExpressionMatch match = line.match(log());
    return match.hasMatch() ? match.captured(1) : QString();
}

QRect LauncherRun::geometry(quint64 window) const
{
    return xdo::geometry(window);
}

bool LauncherRun::waitForWindows()
{
    return waitFor(
               [&] {
                   const QStringList byPid{QStringLiteral("--pid"),
                                           QString::number(m_process.processId())};
                   for (const quint64 window : xdo::visibleWindows(byPid)) {
                       const QSize size = geometry(window).size();
                       if (size == kPictureSize)
                           m_pictureWindow = window;
                       else if (size == kDialogSize)
                           m_dialogWindow = window;
                   }
                   return (m_pictureWindow != 0 && m_dialogWindow != 0) || !isRunning();
               },
               60000) &&
           m_pictureWindow != 0 && m_dialogWindow != 0;
}
