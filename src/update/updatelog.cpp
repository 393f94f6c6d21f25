#include "update/updatelog.h"

#include "base/paths.h"
#include "platform/lockedfile.h"
#include "update/updatelogging.h"

#include <QFile>

namespace launcher {
namespace {

QString Pad2(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char(' '));
}

QByteArray Utf16LittleEndian(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

} // namespace

QString FormatUpdateLogLine(const QDateTime& localTime, const QString& message)
{
    const QDate d = localTime.date();
    const QTime t = localTime.time();
    return Pad2(d.year()) + u'-' + Pad2(d.month()) + u'-' + Pad2(d.day()) + u' ' + Pad2(t.hour()) +
           u':' + Pad2(t.minute()) + u':' + Pad2(t.second()) +
           QStringLiteral(" : \tUpdateModule\t") + message;
}

bool UpdateLogFile::append(const QString& message, const QDateTime& localTime) const
{
    LockedFile file(m_path, LockedFile::Create::IfMissing);
    if (!file.isValid()) {
        qCDebug(lcUpdate) << "update log line dropped (missing folder or file held):" << message;
        return false;
    }
    const QString line = FormatUpdateLogLine(localTime, message) + QStringLiteral("\r\n");
    return file.appendAll(Utf16LittleEndian(line));
}

bool UpdateLogFile::trim() const
{
    const qint64 size = SizeIfUnheld(m_path);
    if (size <= kUpdateLogLimit)
        return false;
    return QFile::remove(m_path);
}

void AppendUpdateLog(const QString& message)
{
    UpdateLogFile(UpdateLogPath()).append(message, QDateTime::currentDateTime());
}

void TrimUpdateLog()
{
    UpdateLogFile(UpdateLogPath()).trim();
}

} // namespace launcher
