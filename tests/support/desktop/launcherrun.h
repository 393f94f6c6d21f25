#pragma once

#include "support/launcherprofile.h"

#include <QProcess>
#include <QRect>
#include <QString>

// One launcher process started the way its desktop entry starts it, in a
// fresh home, with its log collected and its two windows found on the screen.
class LauncherRun
{
public:
    LauncherRun();
    ~LauncherRun();

    // Sends the output of this launcher and of every process it starts (the
    // hand-over of an update, the new launcher) to one file, so the lines
    // written after this launcher has ended are kept too. Before start().
    void logToFile(const QString& path);
    // The environment it starts with: the fresh home's, with the launcher's
    // debug lines on. Replaced before start(), e.g. by a Wayland session's.
    QStringList environment() const { return m_process.environment(); }
    void setEnvironment(const QStringList& environment) { m_process.setEnvironment(environment); }
    bool start();
    // Waits until the log holds text; false at the deadline or, without a
    // log file, when the launcher ended first.
    bool waitForLog(const QString& text, int timeoutMs = 60000);
    QString log();
    // Waits for the process to end; its exit code, or -1 when it did not end
    // (or crashed).
    int waitForExit(int timeoutMs = 60000);
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    qint64 processId() const { return m_process.processId(); }
    // The text after "game address: " in the log, empty when not logged.
    QString gameAddress();

    // The X windows of the launcher, found by their size: the picture window
    // (1199 x 733) and the login page dialog (714 x 488). 0 when not shown.
    bool waitForWindows();
    quint64 pictureWindow() const { return m_pictureWindow; }
    quint64 dialogWindow() const { return m_dialogWindow; }
    QRect geometry(quint64 window) const;

    const testsupport::LauncherProfile& profile() const { return m_profile; }

private:
    testsupport::LauncherProfile m_profile;
    QProcess m_process;
    QString m_log;
    QString m_logFile;
    quint64 m_pictureWindow = 0;
    quint64 m_dialogWindow = 0;
};
