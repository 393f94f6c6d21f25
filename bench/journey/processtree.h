#pragma once

#include <QList>
#include <QString>

#include <sys/types.h>

// A process and everything it started, read from /proc.
class ProcessTree
{
public:
    explicit ProcessTree(pid_t root) : m_root(root) {}

    // The root and its descendants that run now.
    QList<pid_t> members() const;
    // Proportional set size of all members together, in KiB.
    qint64 pssKiB() const;
    // One line per member: pid, name and PSS, for reading where memory goes.
    QString describe() const;
    // SIGKILL to every member; waits until they are gone and reaps those
    // this process adopted (it is their subreaper).
    void kill() const;

    // Voluntary context switches of all the root's threads.
    static qint64 voluntarySwitches(pid_t pid);
    // User plus system CPU time of the whole process, in milliseconds.
    static double cpuMs(pid_t pid);

private:
    pid_t m_root;
};
