#include "platform/atomicfile.h"

#include "platform/linux/filedescriptor.h"
#include "platform/linux/systemerror.h"
#include "platform/platformlogging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace launcher {
namespace {

const QString kMarker = QStringLiteral(".new-");
constexpr qsizetype kRandomLength = 6;
// Keeps "." + name + marker + random within the 255 bytes a name may have.
constexpr qsizetype kNameBytesLimit = 240;
constexpr int kCreateAttempts = 8;

QByteArray temporaryTemplate(const QString& destination)
{
    const QFileInfo info(destination);
    QByteArray name = QFile::encodeName(info.fileName()).left(kNameBytesLimit);
    return QFile::encodeName(info.absolutePath()) + "/." + name + kMarker.toLatin1() +
           QByteArray(kRandomLength, 'X');
}

// True while path still names the file open as fd: a cleaner may have
// removed it between its creation and our lock.
bool namesSameFile(int fd, const QByteArray& path)
{
    struct stat open
    {
    };
    struct stat named
    {
    };
    return ::fstat(fd, &open) == 0 && ::lstat(path.constData(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

mode_t modeFrom(QFileDevice::Permissions permissions)
{
    mode_t mode = 0;
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR},  {QFileDevice::WriteOwner, S_IWUSR},
        {QFileDevice::ExeOwner, S_IXUSR},   {QFileDevice::ReadGroup, S_IRGRP},
        {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH},  {QFileDevice::WriteOther, S_IWOTH},
        {QFileDevice::ExeOther, S_IXOTH},
    };
    for (const auto& [permission, bit] : bits)
        if (permissions.testFlag(permission))
            mode |= bit;
    return mode;
}

timespec timespecFrom(const QDateTime& time)
{
    if (!time.isValid())
        return timespec{0, UTIME_OMIT};
    const qint64 msecs = time.toMSecsSinceEpoch();
    qint64 seconds = msecs / 1000;
    qint64 rest = msecs % 1000;
    if (rest < 0) {
        --seconds;
        rest += 1000;
    }
    return timespec{static_cast<time_t>(seconds), static_cast<long>(rest * 1000000)};
}

// Takes the lock of a temporary nobody holds and removes it.
bool removeIfStale(const QByteArray& path)
{
    FileDescriptor fd(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!fd.isValid() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return false;
    return namesSameFile(fd.get(), path) && ::unlink(path.constData()) == 0;
}

} // namespace

AtomicFile::AtomicFile(QString destination) : m_destination(std::move(destination)) {}

AtomicFile::~AtomicFile()
{
    if (m_fd < 0)
        return;
    // Unlinked while still locked, so no cleaner ever sees it unlocked.
    if (!m_committed)
        ::unlink(m_temporary.constData());
    ::close(m_fd);
}

Status AtomicFile::open()
{
    if (m_fd >= 0)
        return fail(ErrorCode::Refused, QStringLiteral("already open: ") + m_destination);
    removeStaleTemporaries(QFileInfo(m_destination).absolutePath());
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        m_temporary = temporaryTemplate(m_destination);
        FileDescriptor fd(::mkostemp(m_temporary.data(), O_CLOEXEC));
        if (!fd.isValid())
            return systemFailure(QStringLiteral("cannot create a file beside ") + m_destination,
                                 errno);
        // Blocking: only a cleaner can hold a fresh temporary, and briefly.
        while (::flock(fd.get(), LOCK_EX) != 0) {
            if (errno != EINTR) {
                const int error = errno;
                ::unlink(m_temporary.constData());
                return systemFailure(QStringLiteral("cannot lock ") + temporaryPath(), error);
            }
        }
        if (namesSameFile(fd.get(), m_temporary)) {
            m_fd = fd.release();
            return success();
        }
    }
    return fail(ErrorCode::Io,
                QStringLiteral("temporaries beside %1 keep disappearing").arg(m_destination));
}

Status AtomicFile::write(const char* data, qsizetype size)
{
    if (m_fd < 0)
        return fail(ErrorCode::Refused, QStringLiteral("not open: ") + m_destination);
    if (!writeFully(m_fd, data, static_cast<size_t>(size)))
        return systemFailure(QStringLiteral("cannot write beside ") + m_destination, errno);
    return success();
}

void AtomicFile::setTimes(const QDateTime& access, const QDateTime& modification)
{
    m_access = access;
    m_modification = modification;
}

Status AtomicFile::finishTemporary()
{
    mode_t mode = 0644;
    struct stat existing
    {
    };
    if (m_permissions)
        mode = modeFrom(*m_permissions);
    else if (::stat(QFile::encodeName(m_destination).constData(), &existing) == 0)
        mode = existing.st_mode & 07777;
    if (::fchmod(m_fd, mode) != 0)
        return systemFailure(QStringLiteral("cannot set the mode of ") + temporaryPath(), errno);
    if (m_access.isValid() || m_modification.isValid()) {
        const timespec times[2] = {timespecFrom(m_access), timespecFrom(m_modification)};
        if (::futimens(m_fd, times) != 0)
            return systemFailure(QStringLiteral("cannot set the times of ") + temporaryPath(),
                                 errno);
    }
    if (::fsync(m_fd) != 0)
        return systemFailure(QStringLiteral("cannot finish ") + temporaryPath(), errno);
    return success();
}

Status AtomicFile::commit()
{
    if (m_fd < 0 || m_committed)
        return fail(ErrorCode::Refused, QStringLiteral("not open: ") + m_destination);
    if (Status finished = finishTemporary(); !finished)
        return finished;
    // Renamed while still locked: the lock goes with the close below.
    if (::rename(m_temporary.constData(), QFile::encodeName(m_destination).constData()) != 0)
        return systemFailure(QStringLiteral("cannot rename over ") + m_destination, errno);
    m_committed = true;
    ::close(m_fd);
    m_fd = -1;
    return success();
}

QString AtomicFile::temporaryPath() const
{
    return QFile::decodeName(m_temporary);
}

bool isAtomicTemporaryName(const QString& fileName)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\..+") + QRegularExpression::escape(kMarker) +
            QStringLiteral("[A-Za-z0-9]{%1}$").arg(kRandomLength),
        QRegularExpression::DotMatchesEverythingOption);
    return pattern.match(fileName).hasMatch();
}

QStringList removeStaleTemporaries(const QString& folder)
{
    QStringList removed;
    if (folder.isEmpty())
        return removed; // not the current directory
    const QDir dir(folder);
    const QStringList names =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : names) {
        if (!isAtomicTemporaryName(name))
            continue;
        const QString path = dir.filePath(name);
        if (!removeIfStale(QFile::encodeName(path)))
            continue;
        qCInfo(lcPlatform) << "removed the leftover of an interrupted write:" << path;
        removed.append(path);
    }
    return removed;
}

} // namespace launcher
