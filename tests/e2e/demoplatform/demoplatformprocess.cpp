#include "demoplatformprocess.h"

#include "support/processrunner.h"

#include <QRegularExpression>

DemoPlatformProcess::DemoPlatformProcess(const QStringList& arguments)
{
    m_process.start(QStringLiteral(DEMO_PLATFORM_EXE),
                    QStringList{QStringLiteral("--port"), QStringLiteral("0")} + arguments);
    static const QRegularExpression ready(
        QStringLiteral("^demo-platform listening on (http://127\\.0\\.0\\.1:[0-9]+)\n"));
    testsupport::WaitFor(
        [&] {
            m_output += QString::fromUtf8(m_process.readAllStandardOutput());
            const QRegularExpressionMatch match = ready.match(m_output);
            if (match.hasMatch())
                m_baseUrl = match.captured(1);
            return isListening() || m_process.state() == QProcess::NotRunning;
        },
        30000);
}

DemoPlatformProcess::~DemoPlatformProcess()
{
    if (m_process.state() != QProcess::NotRunning)
        terminate();
}

int DemoPlatformProcess::terminate()
{
    m_process.terminate();
    if (!m_process.waitForFinished(30000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
        return -1;
    }
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

QString DemoPlatformProcess::standardError()
{
    return QString::fromUtf8(m_process.readAllStandardError());
}
