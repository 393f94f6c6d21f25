#pragma once

#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

// A launcher started in the secondary game window mode against a host
// window, with its log collected.
class SecondaryRun
{
public:
    // Without an address the command line holds no "-gameurl=" at all.
    SecondaryRun(const QStringList& environment, quint64 host, const QString& address);
    ~SecondaryRun();

    bool waitForLog(const QString& text, int timeoutMs = 60000);
    QString log();
    // The exit code, or -1 when it did not end in time (or crashed).
    int waitForExit(int timeoutMs = 60000);
    // The window it made a child of the host; 0 before it attached.
    quint64 window();
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
    QString m_log;
};

// What xwininfo says of a window: its place inside its parent and its size.
QRect relativeGeometry(quint64 window);
// The ids xwininfo lists as the window's children.
QList<quint64> childWindows(quint64 window);
// The files a process holds open, as /proc shows them.
QStringList openFiles(qint64 pid);
