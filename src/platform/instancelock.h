#pragma once

#include "base/result.h"

#include <QString>

#include <chrono>
#include <functional>

namespace launcher {

// The one-launcher-per-user lock: an exclusive lock on a file that is never
// deleted, so every process locks the same file. The system drops it when
// its holder ends, however it ends: a killed launcher never blocks the next.
class InstanceLock
{
public:
    InstanceLock() = default; // holds nothing
    ~InstanceLock();
    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    bool isHeld() const { return m_fd >= 0; }
    void release();

    // One attempt without waiting; Refused while another process holds it.
    // Creates the file and its folder when they are missing.
    static Result<InstanceLock> tryAcquire(const QString& path);
    // Attempts until bound has passed; Timeout when the holder stayed.
    // waiting, when given, is called once if the first attempt finds the
    // lock held.
    static Result<InstanceLock> acquire(const QString& path, std::chrono::milliseconds bound,
                                        const std::function<void()>& waiting = {});

private:
    explicit InstanceLock(int fd) : m_fd(fd) {}

    int m_fd = -1;
};

} // namespace launcher
