#include "support/lockholder.h"

#include <QFile>

#include <sys/stat.h>
#include <sys/sysmacros.h>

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

qint64 flockHolder(const QString& path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    // "1: FLOCK  ADVISORY  WRITE 1234 08:01:56789 0 EOF"
    const QByteArray file = QStringLiteral("%1:%2:%3")
                                .arg(major(info.st_dev), 2, 16, QLatin1Char('0'))
                                .arg(minor(info.st_dev), 2, 16, QLatin1Char('0'))
                                .arg(info.st_ino)
                                .toLatin1();
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 5 && fields[1] == "FLOCK" && fields[5] == file)
            return fields[4].toLongLong();
    }
    return 0;
}

} // namespace testsupport
