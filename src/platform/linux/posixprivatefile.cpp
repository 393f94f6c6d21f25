#include "platform/privatefile.h"

#include "platform/linux/filedescriptor.h"
#include "platform/linux/systemerror.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace launcher {
namespace {

QByteArray descriptorPath(int fd)
{
    return "/proc/self/fd/" + QByteArray::number(fd);
}

} // namespace

Status makePrivateFolder(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return fail(ErrorCode::Io, QStringLiteral("cannot create ") + folder);
    // Through a descriptor, so the checks and the change meet the same folder.
    // A link to a folder of the user's (another disk) is as good as the folder.
    FileDescriptor fd(
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.isValid())
        return systemFailure(QStringLiteral("cannot open the folder ") + folder, errno);
    struct stat info
    {
    };
    if (::fstat(fd.get(), &info) != 0)
        return systemFailure(QStringLiteral("cannot examine ") + folder, errno);
    if (info.st_uid != ::geteuid())
        return fail(ErrorCode::AccessDenied, folder + QStringLiteral(" belongs to another user"));
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && ::fchmod(fd.get(), S_IRWXU) != 0)
        return systemFailure(QStringLiteral("cannot keep others out of ") + folder, errno);
    return success();
}

PrivateFile::~PrivateFile()
{
    close();
}

PrivateFile::PrivateFile(PrivateFile&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

PrivateFile& PrivateFile::operator=(PrivateFile&& other) noexcept
{
    if (this != &other) {
        close();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

Result<PrivateFile> PrivateFile::create(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return systemFailure(QStringLiteral("cannot create ") + path, errno);
    return PrivateFile(fd);
}

Result<PrivateFile> PrivateFile::openExisting(const QString& path)
{
    PrivateFile file(
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!file.isOpen())
        return systemFailure(QStringLiteral("cannot open ") + path, errno);
    struct stat info
    {
    };
    if (::fstat(file.m_fd, &info) != 0)
        return systemFailure(QStringLiteral("cannot examine ") + path, errno);
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || info.st_nlink != 1 ||
        (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return fail(ErrorCode::Refused, path + QStringLiteral(" is not a private file of ours"));
    return file;
}

Status PrivateFile::dropWriteAccess()
{
    if (m_fd < 0)
        return fail(ErrorCode::Refused, QStringLiteral("no file is open"));
    // From here on an opener by name gets no write access (root aside).
    if (::fchmod(m_fd, S_IRUSR) != 0)
        return systemFailure(QStringLiteral("cannot make the file read-only"), errno);
    const int readOnly = ::open(descriptorPath(m_fd).constData(), O_RDONLY | O_CLOEXEC);
    if (readOnly < 0)
        return systemFailure(QStringLiteral("cannot reopen the file for reading"), errno);
    ::close(std::exchange(m_fd, readOnly));
    return success();
}

Status PrivateFile::makeExecutable()
{
    if (m_fd < 0)
        return fail(ErrorCode::Refused, QStringLiteral("no file is open"));
    if (::fchmod(m_fd, S_IRUSR | S_IXUSR) != 0)
        return systemFailure(QStringLiteral("cannot make the file executable"), errno);
    return success();
}

QString PrivateFile::path() const
{
    return m_fd < 0 ? QString() : QFile::decodeName(descriptorPath(m_fd));
}

void PrivateFile::close()
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
}

} // namespace launcher
