/*
 * Writes the update log. Each message becomes one timestamped line, encoded as UTF-16LE with a
 * CRLF end and appended under a file lock. A separate trim step deletes the whole file once it
 * grows past kUpdateLogLimit. UpdateLogFile does the work at a given path, while appendUpdateLog
 * and trimUpdateLog bind it to updateLogPath() and turn failures into debug notes instead of
 * errors.
 */
#include "update/updatelog.h"

#include "base/paths.h"
#include "platform/lockedfile.h"
#include "update/updatelogging.h"

#include <QFile>

namespace launcher {
namespace {

QString pad2(int n)
{
    // Pads to width 2 with blanks, never zeros: month 3 gives " 3", and a four-digit year stays
    // four digits.
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char(' '));
}

QByteArray utf16LittleEndian(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar c : text) {
        // Low byte first, then high byte. No byte-order mark is written, so each appended line's
        // bytes stand alone.
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

} // namespace

QString formatUpdateLogLine(const QDateTime& localTime, const QString& message)
{
    const QDate d = localTime.date();
    const QTime t = localTime.time();
    return pad2(d.year()) + u'-' + pad2(d.month()) + u'-' + pad2(d.day()) + u' ' + pad2(t.hour()) +
           u':' + pad2(t.minute()) + u':' + pad2(t.second()) +
           QStringLiteral(" : \tUpdateModule\t") + message;
}

Status UpdateLogFile::append(const QString& message, const QDateTime& localTime) const
{
    LockedFile file(m_path, LockedFile::Create::IfMissing);
    if (!file.isValid())
        return fail(ErrorCode::Refused, QStringLiteral("missing folder or file held"));
    const QString line = formatUpdateLogLine(localTime, message) + QStringLiteral("\r\n");
    return file.appendAll(utf16LittleEndian(line));
}

Result<bool> UpdateLogFile::trim() const
{
    const qint64 size = sizeIfUnheld(m_path);
    // A file exactly at the limit is kept; only a larger one is deleted, never truncated.
    if (size <= kUpdateLogLimit)
        return false;
    QFile file(m_path);
    if (!file.remove())
        return fail(ErrorCode::Io,
                    QStringLiteral("cannot delete %1: %2").arg(m_path, file.errorString()));
    return true;
}

void appendUpdateLog(const QString& message)
{
    const Status appended =
        UpdateLogFile(updateLogPath()).append(message, QDateTime::currentDateTime());
    // A dropped line only yields a debug note and never reaches the caller.
    if (!appended)
        qCDebug(lcUpdate) << qUtf8Printable(QStringLiteral("update log line dropped (%1):")
                                                .arg(appended.errorText()))
                          << message;
}

void trimUpdateLog()
{
    logAndContinue(lcUpdate, UpdateLogFile(updateLogPath()).trim(), "update log not trimmed:");
}

} // namespace launcher
