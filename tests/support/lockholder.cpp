#include "support/lockholder.h"

namespace testsupport {

LockHolder::LockHolder(const QString& path)
{
    m_process.start(QStringLiteral("flock"),
                    {QStringLiteral("--exclusive"), QStringLiteral("--no-fork"), path,
                     QStringLiteral("-c"), QStringLiteral("echo held; exec cat")});
}

LockHolder::~LockHolder()
{
    kill();
}

bool LockHolder::waitUntilHeld()
{
    return m_process.waitForReadyRead(30000) && m_process.readAll().startsWith("held");
}

void LockHolder::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(30000);
}

} // namespace testsupport
