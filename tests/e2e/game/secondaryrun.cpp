#include "secondaryrun.h"

#include "support/processrunner.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using testsupport::runCommand;
using testsupport::waitFor;

SecondaryRun::SecondaryRun(const QStringList& environment, quint64 host, const QString& address)
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setEnvironment(environment +
                             QStringList{QStringLiteral("QT_LOGGING_RULES=launcher.*.debug=true")});
    // The arguments are joined by blanks; the number needs one after it.
    QStringList arguments{QStringLiteral("-frameWnd=%1").arg(host)};
    arguments << (address.isNull() ? QString() : QStringLiteral("-gameurl=") + address);
    m_process.start(QStringLiteral(LAUNCHER_EXE), arguments);
    m_process.waitForStarted(30000);
}

SecondaryRun::~SecondaryRun()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

QString SecondaryRun::log()
{
    m_log += QString::fromUtf8(m_process.readAll());
    return m_log;
}

bool SecondaryRun::waitForLog(const QString& text, int timeoutMs)
{
    waitFor([&] { return log().contains(text) || m_process.state() == QProcess::NotRunning; },
            timeoutMs);
    return log().contains(text);
}

int SecondaryRun::waitForExit(int timeoutMs)
{
    waitFor([&] { return m_process.state() == QProcess::NotRunning; }, timeoutMs);
    log();
    if (m_process.state() != QProcess::NotRunning || m_process.exitStatus() != QProcess::NormalExit)
        return -1;
    return m_process.exitCode();
}

quint64 SecondaryRun::window()
{
    static const QRegularExpression line(
        QStringLiteral("attached to host window \\d+ as window (\\d+)"));
    const QRegularExpressionMatch match = line.match(log());
    return match.hasMatch() ? match.captured(1).toULongLong() : 0;
}

QRect relativeGeometry(quint64 window)
{
    const QString info =
        runCommand(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)})
            .output;
    const auto value = [&](const char* label) {
        const QRegularExpression pattern(QString::fromLatin1(label) +
                                         QStringLiteral(":\\s+(-?\\d+)"));
        return pattern.match(info).captured(1).toInt();
    };
    return {value("Relative upper-left X"), value("Relative upper-left Y"), value("Width"),
            value("Height")};
}

QList<quint64> childWindows(quint64 window)
{
    const QString info =
        runCommand(QStringLiteral("xwininfo"),
                   {QStringLiteral("-children"), QStringLiteral("-id"), QString::number(window)})
            .output;
    static const QRegularExpression child(QStringLiteral("^\\s+(0x[0-9a-f]+) "),
                                          QRegularExpression::MultilineOption);
    QList<quint64> children;
    const qsizetype listed = info.indexOf(QStringLiteral("child"));
    for (auto it = child.globalMatch(info.mid(listed)); it.hasNext();)
        children.append(it.next().captured(1).toULongLong(nullptr, 16));
    return children;
}

QStringList openFiles(qint64 pid)
{
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    QStringList files;
    for (const QFileInfo& fd : fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot))
        files.append(fd.symLinkTarget());
    return files;
}
