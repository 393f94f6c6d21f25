#include "platform/processstarter.h"

#include "platform/platformlogging.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace launcher {
namespace {

// Grandchild of a double fork: never a zombie of ours, own session, stdin
// from /dev/null. argv[0] carries the whole command line, so the receiver,
// joining its argv, sees exactly that text.
class PosixProcessStarter final : public ProcessStarter
{
public:
    Status startDetached(const QString& program, const QString& commandLine) override
    {
        const QByteArray path = QFile::encodeName(program);
        const QByteArray arg0 = commandLine.isEmpty() ? path : commandLine.toLocal8Bit();
        if (::access(path.constData(), X_OK) != 0) {
            const int error = errno;
            return Fail(QStringLiteral("cannot execute %1: %2")
                            .arg(program, QString::fromLocal8Bit(std::strerror(error))),
                        error);
        }
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0)
            return Fail(QStringLiteral("pipe failed"), errno);
        const pid_t child = ::fork();
        if (child < 0) {
            const int error = errno;
            ::close(pipeFds[0]);
            ::close(pipeFds[1]);
            return Fail(QStringLiteral("fork failed"), error);
        }
        if (child == 0)
            runIntermediate(path.constData(), arg0.constData(), pipeFds);
        ::close(pipeFds[1]);
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        int execError = 0;
        const ssize_t got = ::read(pipeFds[0], &execError, sizeof execError);
        ::close(pipeFds[0]);
        if (got == static_cast<ssize_t>(sizeof execError))
            return Fail(QStringLiteral("exec of %1 failed: %2")
                            .arg(program, QString::fromLocal8Bit(std::strerror(execError))),
                        execError);
        qCDebug(lcPlatform) << "started" << program << "with command line" << commandLine;
        return Success();
    }

private:
    // Only async-signal-safe calls from here on: the parent may have threads.
    [[noreturn]] static void runIntermediate(const char* path, const char* arg0, int pipeFds[2])
    {
        ::close(pipeFds[0]);
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            const int devNull = ::open("/dev/null", O_RDONLY);
            if (devNull >= 0) {
                ::dup2(devNull, STDIN_FILENO);
                ::close(devNull);
            }
            char* const argv[] = {const_cast<char*>(arg0), nullptr};
            ::execv(path, argv);
            const int error = errno;
            [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], &error, sizeof error);
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
};

} // namespace

ProcessStarter& ProcessStarter::system()
{
    static PosixProcessStarter starter;
    return starter;
}

} // namespace launcher
