#include "support/desktop/launchersession.h"

#include "support/desktop/xdotool.h"

#include "support/processrunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::runCommand;
using testsupport::waitFor;

namespace {

QList<quint64> visibleWindowsOf(pid_t pid)
{
    return xdo::visibleWindows({QStringLiteral("--pid"), QString::number(pid)});
}

// The processes whose windows carry the launcher's title.
QList<pid_t> titledLaunchers()
{
    const testsupport::ProcessResult found = runCommand(
        QStringLiteral("xdotool"),
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
         QStringLiteral(u"Quorvel登录器"), QStringLiteral("getwindowpid"), QStringLiteral("%@")});
    QList<pid_t> pids;
    for (const QString& id : found.output.split(u'\n', Qt::SkipEmptyParts)) {
        const pid_t pid = id.trimmed().toInt();
        if (pid > 0 && !pids.contains(pid))
            pids.append(pid);
    }
    return pids;
}

pid_t parentOf(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // "pid (name) state ppid ...": the name may hold blanks, so count from
    // its closing parenthesis.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? fields[1].toInt() : 0;
}

// Launchers that this process has adopted, found or not.
QList<pid_t> adoptedLaunchers()
{
    const QString launcher = QFileInfo(QStringLiteral(LAUNCHER_EXE)).canonicalFilePath();
    QList<pid_t> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        const pid_t pid = entry.toInt();
        if (pid > 0 && parentOf(pid) == ::getpid() &&
            QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() == launcher)
            found.append(pid);
    }
    return found;
}

} // namespace

LauncherSession::LauncherSession(const QString& logFile) : m_logFile(logFile)
{
    QFile::remove(m_logFile);
    QStringList env = m_profile.environment();
    env << QStringLiteral("QT_LOGGING_RULES=launcher.*.debug=true");
    m_process.setEnvironment(env);
    // Appended by every launcher of the session: a fresh one inherits these.
    m_process.setStandardOutputFile(m_logFile, QIODevice::Append);
    m_process.setStandardErrorFile(m_logFile, QIODevice::Append);
    // A launcher started by re-selection outlives its parent; as the
    // session's subreaper this process becomes its parent then.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
}

LauncherSession::~LauncherSession()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
    // Also a fresh launcher that a failed step never got to look for.
    for (const pid_t pid : adoptedLaunchers()) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

bool LauncherSession::start()
{
    m_process.start(QStringLiteral(LAUNCHER_EXE), {QStringLiteral("1")});
    return m_process.waitForStarted(30000);
}

pid_t LauncherSession::firstPid() const
{
    return static_cast<pid_t>(m_process.processId());
}

QString LauncherSession::log() const
{
    QFile file(m_logFile);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool LauncherSession::waitForLog(const QString& text, qsizetype offset, int timeoutMs) const
{
    const auto found = [&] { return log().indexOf(text, offset) >= 0; };
    waitFor([&] { return found() || !isAnyRunning(); }, timeoutMs);
    return found();
}

int LauncherSession::waitForExit(pid_t pid, int timeoutMs)
{
    if (pid == firstPid() || !m_adopted.contains(pid)) {
        waitFor([&] { return m_process.state() == QProcess::NotRunning; }, timeoutMs);
        if (m_process.state() != QProcess::NotRunning ||
            m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        return m_process.exitCode();
    }
    if (!waitFor([&] { return hasEnded(pid); }, timeoutMs))
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    m_adopted.removeAll(pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

pid_t LauncherSession::waitForFreshLauncher(pid_t starter, QSize windowSize, int timeoutMs)
{
    pid_t fresh = 0;
    waitFor(
        [&] {
            for (const pid_t pid : titledLaunchers()) {
                if (pid == starter || parentOf(pid) != ::getpid())
                    continue;
                for (const quint64 window : visibleWindowsOf(pid)) {
                    if (geometry(window).size() == windowSize)
                        fresh = pid;
                }
            }
            return fresh != 0;
        },
        timeoutMs);
    if (fresh != 0)
        m_adopted.append(fresh);
    return fresh;
}

quint64 LauncherSession::waitForWindow(pid_t pid, QSize size, int timeoutMs)
{
    quint64 shown = 0;
    waitFor(
        [&] {
            for (const quint64 window : visibleWindowsOf(pid)) {
                if (geometry(window).size() == size)
                    shown = window;
            }
            return shown != 0;
        },
        timeoutMs);
    return shown;
}

QRect LauncherSession::geometry(quint64 window)
{
    return xdo::geometry(window);
}

bool LauncherSession::isAnyRunning() const
{
    if (m_process.state() != QProcess::NotRunning)
        return true;
    return std::any_of(m_adopted.cbegin(), m_adopted.cend(),
                       [](pid_t pid) { return !hasEnded(pid); });
}

// Looks without reaping, so waitForExit still finds the exit code.
bool LauncherSession::hasEnded(pid_t adopted)
{
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(adopted), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return true;
    return info.si_pid != 0;
}
