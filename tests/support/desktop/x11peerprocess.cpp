#include "support/desktop/x11peerprocess.h"

#include "support/processrunner.h"

X11PeerProcess::X11PeerProcess(const QStringList& arguments)
    : m_process(std::make_unique<QProcess>())
{
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(QStringLiteral(X11_PEER_EXE), arguments);
    m_process->waitForStarted();
}

X11PeerProcess::~X11PeerProcess()
{
    kill();
}

QStringList X11PeerProcess::lines()
{
    m_partial += m_process->readAllStandardOutput();
    qsizetype end = 0;
    while ((end = m_partial.indexOf('\n')) >= 0) {
        m_lines << QString::fromUtf8(m_partial.left(end));
        m_partial.remove(0, end + 1);
    }
    return m_lines;
}

QString X11PeerProcess::waitForLine(const QString& prefix, int timeoutMs)
{
    QString found;
    testsupport::waitFor(
        [&] {
            for (const QString& line : lines()) {
                if (line.startsWith(prefix)) {
                    found = line.mid(prefix.size()).trimmed();
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

void X11PeerProcess::kill()
{
    if (m_process->state() == QProcess::NotRunning)
        return;
    m_process->kill();
    m_process->waitForFinished();
}

PeerWindow::PeerWindow(quint32 parent)
    : process(parent ? QStringList{QStringLiteral("window"), QString::number(parent)}
                     : QStringList{QStringLiteral("window")})
{
    id = process.waitForLine(QStringLiteral("ready ")).toUInt();
}
