#pragma once

#include <QByteArray>
#include <QStringList>

namespace testsupport {

// The log lines written while it lives, of one category or of all, passed
// on to the handler before it too. Lines may come from any thread (the
// cache cleaner logs from its worker); one capture at a time.
class LogCapture
{
public:
    explicit LogCapture(const char* category = nullptr);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const;
    qsizetype count(const QString& line) const;
    // Every line, one per row, for a failure message.
    QString all() const;
};

} // namespace testsupport
