#pragma once

#include "base/result.h"

#include <QDateTime>
#include <QString>

namespace launcher {

inline constexpr qint64 kUpdateLogLimit = 10'485'760;

// One record of the update log, without its line end:
// "%2d-%2d-%2d %2d:%2d:%2d : \tUpdateModule\t<message>", numbers padded with blanks.
QString formatUpdateLogLine(const QDateTime& localTime, const QString& message);

// The log at an explicit path (the product uses updateLogPath()).
class UpdateLogFile
{
public:
    explicit UpdateLogFile(QString path) : m_path(std::move(path)) {}

    // Appends one UTF-16LE line with CRLF. Fails when the line was dropped:
    // no folder, or another process holds the file.
    Status append(const QString& message, const QDateTime& localTime) const;
    // Deletes the file when it is larger than the limit and nobody holds it;
    // true when it did.
    Result<bool> trim() const;

private:
    QString m_path;
};

// The product's log. A line that cannot be written is dropped (the log is
// a record for support, never a reason to stop); so is a failed trim.
void appendUpdateLog(const QString& message);
void trimUpdateLog();

} // namespace launcher
