#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <sys/types.h>

// One run of a program under measure: started detached, so that it and the
// helpers it starts are adopted here, and killed with all of them at the end.
class Contender
{
public:
    Contender(QString program, QStringList arguments, QStringList environment, QString logFile);
    ~Contender();
    Contender(const Contender&) = delete;
    Contender& operator=(const Contender&) = delete;

    // False when it could not be started; startedMs is taken just before.
    bool start();
    double startedMs() const { return m_startedMs; }
    pid_t pid() const { return m_pid; }
    QString logFile() const { return m_logFile; }
    // Kills the whole tree; also done on destruction.
    void stop();

private:
    QString m_program;
    QStringList m_arguments;
    QStringList m_environment;
    QString m_logFile;
    double m_startedMs = 0;
    pid_t m_pid = 0;
};

// chromium --app on address with its own profile folder and window size,
// as every figure starts it (without the sandbox as root, as the
// launcher's engine runs here).
QStringList chromiumAppArguments(const QString& address, const QString& dataDir, QSize windowSize);
