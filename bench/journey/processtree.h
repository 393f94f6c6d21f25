#pragma once

#include <QList>
#include <QString>

#include <sys/types.h>

// A process and everything it started, read from /proc.
class ProcessTree
{
public:
    explicit ProcessTree(pid_t root) : m_root(root) {}

    pid_t root() const { return m_root; }
    // The root and its descendants that run now.
    QList<pid_t> members() const;
    // Proportional set size of all members together, in KiB.
    qint64 pssKiB() const;
    // The anonymous part of that PSS: unlike the libraries' pages, it does
    // not change with the other programs that map the same files.
    qint64 anonymousPssKiB() const;
    // One line per member: pid, PSS (and its anonymous, file and shared
    // memory parts), private memory and the command, from smaps_rollup.
    QString describe() const;
    // The process's mappings with the most PSS, one line each: files summed
    // by path, anonymous mappings one by one; and the anonymous total.
    static QString largestMappings(pid_t pid, int count);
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
