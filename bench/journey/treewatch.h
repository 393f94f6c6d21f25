#pragma once

#include <QHash>
#include <QString>

#include <sys/types.h>
#include <vector>

// Reads a process tree's memory and CPU time again and again, for figures
// of growth over a long run. Each reading goes to a log file, one line per
// process, so that a growing process can be found afterwards.
class TreeWatch
{
public:
    struct Reading
    {
        double atMs = 0;       // monotonic clock
        qint64 pssKiB = 0;     // proportional set size of the tree
        qint64 privateKiB = 0; // Private_Clean + Private_Dirty of the tree
        double cpuMs = 0;      // CPU time the tree used since the first reading
    };
    struct Process
    {
        pid_t pid = 0;
        QString name;
        qint64 firstPrivateKiB = 0;
        qint64 lastPrivateKiB = 0;
    };

    TreeWatch(pid_t root, QString logFile);

    // Takes one reading of every member; false when the tree is gone.
    bool read();
    const std::vector<Reading>& readings() const { return m_readings; }
    // The member whose private memory grew the most between its first and
    // last reading.
    Process mostGrown() const;

private:
    struct Seen
    {
        QString name;
        double firstCpuMs = 0;
        double lastCpuMs = 0;
        qint64 firstPrivateKiB = 0;
        qint64 lastPrivateKiB = 0;
    };

    pid_t m_root;
    QString m_logFile;
    QHash<pid_t, Seen> m_seen;
    std::vector<Reading> m_readings;
};
