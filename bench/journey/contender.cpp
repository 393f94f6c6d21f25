/*
 * Starts a program detached with its output and errors appended to one log, recording the start
 * time and pid. stop kills the whole process tree under that pid and also runs on destruction.
 * chromiumAppArguments builds the command line shared by every chromium run.
 */
#include "contender.h"

#include "beaconboard.h"
#include "processtree.h"

#include <QProcess>

#include <unistd.h>

Contender::Contender(QString program, QStringList arguments, QStringList environment,
                     QString logFile)
    : m_program(std::move(program)), m_arguments(std::move(arguments)),
      m_environment(std::move(environment)), m_logFile(std::move(logFile))
{
}

Contender::~Contender()
{
    stop();
}

bool Contender::start()
{
    QProcess process;
    process.setProgram(m_program);
    process.setArguments(m_arguments);
    process.setEnvironment(m_environment);
    process.setStandardOutputFile(m_logFile, QIODevice::Append);
    process.setStandardErrorFile(m_logFile, QIODevice::Append);
    qint64 pid = 0;
    // The stamp is taken before startDetached, so the measured time includes process creation. A
    // failed start still leaves this stamp behind.
    m_startedMs = BeaconBoard::nowMs();
    if (!process.startDetached(&pid))
        return false;
    m_pid = static_cast<pid_t>(pid);
    return true;
}

void Contender::stop()
{
    // A zero pid means not running, so stop does nothing before a start or after a first stop.
    if (m_pid != 0)
        ProcessTree(m_pid).kill();
    m_pid = 0;
}

QStringList chromiumAppArguments(const QString& address, const QString& dataDir, QSize windowSize)
{
    QStringList arguments{
        QStringLiteral("--app=") + address,
        QStringLiteral("--user-data-dir=") + dataDir,
        QStringLiteral("--no-first-run"),
        QStringLiteral("--no-default-browser-check"),
        QStringLiteral("--password-store=basic"),
        QStringLiteral("--window-size=%1,%2").arg(windowSize.width()).arg(windowSize.height())};
    // The sandbox is switched off only when the effective uid is 0, that is, when running as root.
    if (::geteuid() == 0)
        arguments << QStringLiteral("--no-sandbox");
    return arguments;
}
