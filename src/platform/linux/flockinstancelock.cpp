#include "platform/instancelock.h"

#include "platform/linux/systemerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace launcher {
namespace {

// Short enough that a successor takes over soon after its predecessor ends.
constexpr std::chrono::milliseconds kRetryInterval{50};

} // namespace

InstanceLock::~InstanceLock()
{
    release();
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept
{
    if (this != &other) {
        release();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

void InstanceLock::release()
{
    // Closing the only descriptor of the open file drops the lock.
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
}

Result<InstanceLock> InstanceLock::tryAcquire(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return systemFailure(QStringLiteral("cannot open the lock file ") + path, errno);
    int result = 0;
    while ((result = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (result != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return fail(ErrorCode::Refused, QStringLiteral("another process holds ") + path);
        return systemFailure(QStringLiteral("cannot lock ") + path, error);
    }
    return InstanceLock(fd);
}

Result<InstanceLock> InstanceLock::acquire(const QString& path, std::chrono::milliseconds bound,
                                           const std::function<void()>& waiting)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (bool first = true;; first = false) {
        Result<InstanceLock> lock = tryAcquire(path);
        if (lock || lock.errorCode() != ErrorCode::Refused)
            return lock;
        if (first && waiting)
            waiting();
        if (std::chrono::steady_clock::now() >= deadline)
            return fail(ErrorCode::Timeout,
                        QStringLiteral("another process held %1 for longer than %2 ms")
                            .arg(path)
                            .arg(bound.count()));
        std::this_thread::sleep_for(kRetryInterval);
    }
}

} // namespace launcher
