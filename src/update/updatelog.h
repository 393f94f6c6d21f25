#pragma once

#include <QDateTime>
#include <QString>

namespace launcher {

inline constexpr qint64 kUpdateLogLimit = 10'485'760;

// One record of the update log, without its line end:
// "%2d-%2d-%2d %2d:%2d:%2d : \tUpdateModule\t<message>", numbers padded with blanks.
QString FormatUpdateLogLine(const QDateTime& localTime, const QString& message);

// The log at an explicit path (the product uses UpdateLogPath()).
class UpdateLogFile
{
public:
    explicit UpdateLogFile(QString path) : m_path(std::move(path)) {}

    // Appends one UTF-16LE line with CRLF. Returns false when the line was
    // dropped: no folder, or another process holds the file.
    bool append(const QString& message, const QDateTime& localTime) const;
    // Deletes the file when it is larger than the limit and nobody holds it.
    bool trim() const;

private:
    QString m_path;
};

void AppendUpdateLog(const QString& message);
void TrimUpdateLog();

} // namespace launcher
