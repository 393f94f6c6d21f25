#pragma once

#include <QProcess>
#include <QString>

namespace testsupport {

// Another process that holds an exclusive flock on path (flock(1)) until it
// is killed or the holder object goes.
class LockHolder
{
public:
    explicit LockHolder(const QString& path);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    // True once the other process holds the lock.
    bool waitUntilHeld();
    // Ends the holder with SIGKILL and waits for its end.
    void kill();

private:
    QProcess m_process;
};

} // namespace testsupport
