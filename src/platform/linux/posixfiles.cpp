#include "platform/files.h"

#include "platform/atomicfile.h"
#include "platform/linux/filedescriptor.h"
#include "platform/linux/systemerror.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace launcher {
namespace {

constexpr QFileDevice::Permissions kPlainFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ReadOther;
constexpr QFileDevice::Permissions kExecutable =
    kPlainFile | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;

Status copyInto(int in, const QString& source, AtomicFile& out)
{
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return systemFailure(QStringLiteral("cannot read ") + source, errno);
        if (n == 0)
            return success();
        if (Status written = out.write(buffer, n); !written)
            return written;
    }
}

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

QString runningExecutableFile()
{
    return QStringLiteral("/proc/self/exe");
}

Status atomicCopyFile(const QString& source, const QString& destination, bool makeExecutable)
{
    FileDescriptor in(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        return systemFailure(QStringLiteral("cannot open ") + source, errno);
    AtomicFile out(destination);
    out.setPermissions(makeExecutable ? kExecutable : kPlainFile);
    if (Status opened = out.open(); !opened)
        return opened;
    if (Status copied = copyInto(in.get(), source, out); !copied)
        return copied;
    return out.commit();
}

Status atomicWriteFile(const QString& path, const QByteArray& bytes,
                       std::optional<QFileDevice::Permissions> permissions)
{
    AtomicFile out(path);
    if (permissions)
        out.setPermissions(*permissions);
    if (Status opened = out.open(); !opened)
        return opened;
    if (Status written = out.write(bytes.constData(), bytes.size()); !written)
        return written;
    return out.commit();
}

} // namespace launcher
