#pragma once

#include "support/launcherprofile.h"

#include <QList>
#include <QProcess>
#include <QRect>
#include <QString>

#include <sys/types.h>

// A player's launcher session in one fresh home: the launcher started the
// way its desktop entry starts it, and the fresh launchers that server
// re-selection starts in its place. All of them write into one log file,
// and each one's exit code can be had, since this process adopts the
// fresh ones when the launcher that started them ends.
class LauncherSession
{
public:
    explicit LauncherSession(const QString& logFile);
    ~LauncherSession();

    bool start();
    pid_t firstPid() const;

    // The log as written so far, from its start.
    QString log() const;
    // Waits until the log holds text at or after offset; false at the
    // deadline or when no launcher of the session runs any more.
    bool waitForLog(const QString& text, qsizetype offset = 0, int timeoutMs = 60000) const;
    // The position after the log's last character, for waits from here on.
    qsizetype logEnd() const { return log().size(); }

    // The exit code of the first launcher or of one adopted later; -1 when
    // it did not end in time or crashed.
    int waitForExit(pid_t pid, int timeoutMs = 60000);

    // The process of a fresh launcher that shows a window of this size,
    // once the launcher that started it has ended and this process has
    // adopted it; 0 when none shows.
    pid_t waitForFreshLauncher(pid_t starter, QSize windowSize, int timeoutMs = 60000);

    // A visible window of that process with that size; 0 when none shows.
    static quint64 waitForWindow(pid_t pid, QSize size, int timeoutMs = 60000);
    static QRect geometry(quint64 window);

    const testsupport::LauncherProfile& profile() const { return m_profile; }

private:
    bool isAnyRunning() const;
    static bool hasEnded(pid_t adopted);

    testsupport::LauncherProfile m_profile;
    QString m_logFile;
    QProcess m_process;
    QList<pid_t> m_adopted;
};
