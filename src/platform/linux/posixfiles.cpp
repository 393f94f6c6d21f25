#include "platform/files.h"

#include "platform/linux/filedescriptor.h"
#include "platform/linux/systemerror.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace launcher {
namespace {

// A temporary file beside the destination; removed again unless committed.
class TemporarySibling
{
public:
    explicit TemporarySibling(const QString& destination)
    {
        const QFileInfo info(destination);
        m_path = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                   QStringLiteral(".XXXXXX"));
        m_fd.reset(::mkostemp(m_path.data(), O_CLOEXEC));
    }
    ~TemporarySibling()
    {
        if (!m_committed)
            ::unlink(m_path.constData());
    }
    TemporarySibling(const TemporarySibling&) = delete;
    TemporarySibling& operator=(const TemporarySibling&) = delete;

    int fd() const { return m_fd.get(); }

    Status commit(const QString& destination, mode_t mode)
    {
        if (::fchmod(m_fd.get(), mode) != 0 || ::fsync(m_fd.get()) != 0)
            return systemFailure(QStringLiteral("cannot finish temporary file"), errno);
        if (::close(m_fd.release()) != 0)
            return systemFailure(QStringLiteral("cannot close temporary file"), errno);
        if (::rename(m_path.constData(), QFile::encodeName(destination).constData()) != 0)
            return systemFailure(QStringLiteral("cannot rename over ") + destination, errno);
        m_committed = true;
        return success();
    }

private:
    QByteArray m_path;
    FileDescriptor m_fd;
    bool m_committed = false;
};

} // namespace

QString currentExecutablePath()
{
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    QString path = QFile::decodeName(QByteArray(buffer, n));
    // The kernel marks a replaced executable; the path is still the one we ran from.
    const QString deleted = QStringLiteral(" (deleted)");
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return path;
}

Status atomicCopyFile(const QString& source, const QString& destination, bool makeExecutable)
{
    FileDescriptor in(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        return systemFailure(QStringLiteral("cannot open ") + source, errno);
    TemporarySibling temp(destination);
    if (temp.fd() < 0)
        return systemFailure(QStringLiteral("cannot create a file beside ") + destination, errno);
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return systemFailure(QStringLiteral("cannot read ") + source, errno);
        if (n == 0)
            break;
        if (!writeFully(temp.fd(), buffer, static_cast<size_t>(n)))
            return systemFailure(QStringLiteral("cannot write beside ") + destination, errno);
    }
    return temp.commit(destination, makeExecutable ? 0755 : 0644);
}

Status atomicWriteFile(const QString& path, const QByteArray& bytes)
{
    TemporarySibling temp(path);
    if (temp.fd() < 0)
        return systemFailure(QStringLiteral("cannot create a file beside ") + path, errno);
    if (!writeFully(temp.fd(), bytes.constData(), static_cast<size_t>(bytes.size())))
        return systemFailure(QStringLiteral("cannot write beside ") + path, errno);
    struct stat existing
    {
    };
    const mode_t mode = ::stat(QFile::encodeName(path).constData(), &existing) == 0
                            ? (existing.st_mode & 07777)
                            : 0644;
    return temp.commit(path, mode);
}

} // namespace launcher
