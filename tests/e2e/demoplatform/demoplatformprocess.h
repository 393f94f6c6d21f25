#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A running demo-platform on a free loopback port, ended on destruction.
class DemoPlatformProcess
{
public:
    // Starts it with --port 0 and arguments; waits for its listening line.
    explicit DemoPlatformProcess(const QStringList& arguments = {});
    ~DemoPlatformProcess();

    bool isListening() const { return !m_baseUrl.isEmpty(); }
    QString baseUrl() const { return m_baseUrl; }
    QString url(const QString& pathAndQuery) const { return m_baseUrl + pathAndQuery; }
    // Sends SIGTERM and waits; the exit code, -1 when it crashed or hung.
    int terminate();
    QString standardError();

private:
    QProcess m_process;
    QString m_baseUrl;
    QString m_output;
};
