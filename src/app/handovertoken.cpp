#include "app/handovertoken.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace launcher {

namespace {

constexpr qsizetype kMaxTokenBytes = 256;

// Ties the token to this boot: a token from before a restart never counts.
QByteArray bootId()
{
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().trimmed();
}

// A clock that neither the player nor a time server moves, suspend included.
qint64 bootClockMs()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<qint64>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

QString lastError(const char* what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what),
                                        QString::fromLocal8Bit(strerror(errno)));
}

} // namespace

HandOverToken::HandOverToken(const QString& folder)
    : m_path(folder + QStringLiteral("/handover-token"))
{
}

Status HandOverToken::leave() const
{
    const QByteArray id = bootId();
    if (id.isEmpty())
        return fail(ErrorCode::NotFound, QStringLiteral("no boot id"));
    const QByteArray name = QFile::encodeName(m_path);
    ::unlink(name.constData());
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0)
        return fail(ErrorCode::Io, lastError("cannot create the hand-over token"));
    const QByteArray text = id + '\n' + QByteArray::number(bootClockMs()) + '\n';
    const bool written = ::write(fd, text.constData(), text.size()) == text.size();
    ::close(fd);
    if (!written) {
        ::unlink(name.constData());
        return fail(ErrorCode::Io, QStringLiteral("cannot write the hand-over token"));
    }
    return success();
}

void HandOverToken::withdraw() const
{
    ::unlink(QFile::encodeName(m_path).constData());
}

Status HandOverToken::take(std::chrono::seconds bound) const
{
    const QByteArray name = QFile::encodeName(m_path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    const QString openError = fd < 0 ? lastError("no hand-over token") : QString();
    // Used once, whatever it holds.
    ::unlink(name.constData());
    if (fd < 0)
        return fail(ErrorCode::NotFound, openError);
    struct stat info
    {
    };
    QByteArray text(kMaxTokenBytes + 1, '\0');
    const bool stated = ::fstat(fd, &info) == 0;
    const ssize_t length =
        stated && S_ISREG(info.st_mode) ? ::read(fd, text.data(), text.size()) : -1;
    ::close(fd);
    if (!stated || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
        (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return fail(ErrorCode::Refused,
                    QStringLiteral("the hand-over token is not this user's own"));
    if (length < 0 || length > kMaxTokenBytes)
        return fail(ErrorCode::Refused, QStringLiteral("the hand-over token is unreadable"));
    const QList<QByteArray> lines = text.left(length).split('\n');
    const QByteArray id = bootId();
    if (lines.size() != 3 || !lines[2].isEmpty() || id.isEmpty() || lines[0] != id)
        return fail(ErrorCode::Refused, QStringLiteral("the hand-over token is not of this boot"));
    bool ok = false;
    const qint64 age = bootClockMs() - lines[1].toLongLong(&ok);
    const qint64 boundMs = std::chrono::milliseconds(bound).count();
    if (!ok || age < 0 || age > boundMs)
        return fail(ErrorCode::Refused,
                    QStringLiteral("the hand-over token is stale (%1 ms old)").arg(age));
    return success();
}

} // namespace launcher
