#include "platform/processstarter.h"

#include "platform/linux/systemerror.h"
#include "platform/platformlogging.h"

#include <QFile>

#include <cerrno>
#include <csignal>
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
        if (::access(path.constData(), X_OK) != 0)
            return systemFailure(QStringLiteral("cannot execute ") + program, errno);
        // Asked before the fork: the child may only make async-signal-safe calls.
        const long openMax = ::sysconf(_SC_OPEN_MAX);
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0)
            return systemFailure(QStringLiteral("pipe failed"), errno, ErrorCode::Failed);
        const pid_t child = ::fork();
        if (child < 0) {
            const int error = errno;
            ::close(pipeFds[0]);
            ::close(pipeFds[1]);
            return systemFailure(QStringLiteral("fork failed"), error, ErrorCode::Failed);
        }
        if (child == 0)
            runIntermediate(path.constData(), arg0.constData(), pipeFds,
                            openMax > 0 ? static_cast<int>(qMin(openMax, 1L << 20)) : 1024);
        ::close(pipeFds[1]);
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        // Either stage that fails sends its error number before it ends.
        int startError = 0;
        ssize_t got = 0;
        while ((got = ::read(pipeFds[0], &startError, sizeof startError)) < 0 && errno == EINTR) {
        }
        ::close(pipeFds[0]);
        if (got == static_cast<ssize_t>(sizeof startError))
            return systemFailure(QStringLiteral("cannot start ") + program, startError,
                                 ErrorCode::Failed);
        qCDebug(lcPlatform) << "started" << program << "with command line" << commandLine;
        return success();
    }

private:
    // Only async-signal-safe calls from here on: the parent may have threads.
    [[noreturn]] static void runIntermediate(const char* path, const char* arg0, int pipeFds[2],
                                             int openMax)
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
            startClean(openMax);
            char* const argv[] = {const_cast<char*>(arg0), nullptr};
            ::execv(path, argv);
            reportErrorAndExit(pipeFds[1], 127);
        }
        if (grandchild < 0)
            reportErrorAndExit(pipeFds[1], 1);
        ::_exit(0);
    }

    // The program gets stdin, stdout and stderr and nothing else of ours (the
    // web engine's sockets, locks, the update's descriptor), and the signal
    // state of a fresh process. Close-on-exec rather than close: the error
    // pipe must stay usable until exec, and a program started through
    // /proc/self/fd is opened by exec itself.
    static void startClean(int openMax)
    {
        if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
            for (int fd = 3; fd < openMax; ++fd)
                ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
        // Handlers go at exec by themselves; ignored signals (SIGPIPE) and
        // the mask would be inherited.
        for (int signal = 1; signal < NSIG; ++signal) {
            struct sigaction current
            {
            };
            if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
                struct sigaction plain
                {
                };
                plain.sa_handler = SIG_DFL;
                ::sigaction(signal, &plain, nullptr);
            }
        }
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
    }

    // Sends errno to the waiting parent.
    [[noreturn]] static void reportErrorAndExit(int fd, int exitCode)
    {
        const int error = errno;
        [[maybe_unused]] const ssize_t written = ::write(fd, &error, sizeof error);
        ::_exit(exitCode);
    }
};

} // namespace

ProcessStarter& ProcessStarter::system()
{
    static PosixProcessStarter starter;
    return starter;
}

} // namespace launcher
