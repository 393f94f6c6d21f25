#include "platform/lockedfile.h"

#include "platform/linux/filedescriptor.h"
#include "platform/linux/systemerror.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace launcher {

LockedFile::LockedFile(const QString& path, Create create)
{
    const int flags = O_RDWR | O_CLOEXEC | (create == Create::IfMissing ? O_CREAT : 0);
    const int fd = ::open(QFile::encodeName(path).constData(), flags, 0644);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    m_fd = fd;
}

LockedFile::~LockedFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

Status LockedFile::appendAll(const QByteArray& bytes)
{
    if (m_fd < 0)
        return fail(ErrorCode::Refused, QStringLiteral("the file is not held"));
    if (::lseek(m_fd, 0, SEEK_END) < 0)
        return systemFailure(QStringLiteral("cannot seek to the end"), errno);
    if (!writeFully(m_fd, bytes.constData(), static_cast<size_t>(bytes.size())))
        return systemFailure(QStringLiteral("cannot append"), errno);
    return success();
}

qint64 sizeIfUnheld(const QString& path)
{
    // Non-blocking: a pipe in the file's place must not wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat info
    {
    };
    const bool unheld = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
    const bool known = unheld && ::fstat(fd, &info) == 0;
    ::close(fd);
    return known ? static_cast<qint64>(info.st_size) : -1;
}

} // namespace launcher
