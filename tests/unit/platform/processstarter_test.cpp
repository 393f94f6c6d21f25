#include "platform/processstarter.h"

#include "support/filebytes.h"
#include "support/processrunner.h"
#include "support/temphome.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace launcher;

namespace {

QString readWhenWritten(const QString& path)
{
    if (!testsupport::waitFor([&] { return QFile::exists(path); }))
        return QStringLiteral("<nothing written>");
    return QString::fromUtf8(testsupport::readFileBytes(path));
}

} // namespace

TEST(ProcessStarter, TheReceiverSeesExactlyTheCommandLine)
{
    const QString dir = testsupport::makeTemporaryFolder(QStringLiteral("starter"));
    const QString probe = QStringLiteral(ARGV_PROBE_EXE);
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("-d /home/p/a folder/quorvel-launcher"),
         QStringLiteral("-d /home/p/a folder/quorvel-launcher")},
        {QString(), probe}, // no command line: the program path itself
        {QStringLiteral("-u \"quoted\" 'x' $HOME"), QStringLiteral("-u \"quoted\" 'x' $HOME")},
    };
    int n = 0;
    for (const auto& [commandLine, expected] : cases) {
        const QString out = dir + QStringLiteral("/out%1").arg(++n);
        qputenv("ARGV_PROBE_OUT", QFile::encodeName(out));
        const Status started = ProcessStarter::system().startDetached(probe, commandLine);
        ASSERT_TRUE(started.ok()) << started.errorText().toStdString();
        EXPECT_EQ(readWhenWritten(out), expected);
    }
}

// The started program must not hold what its starter holds (the web engine's
// sockets after a re-selection), nor start with signals blocked or ignored.
TEST(ProcessStarter, TheProgramInheritsOnlyTheStandardDescriptorsAndNoSignalState)
{
    const QString dir = testsupport::makeTemporaryFolder(QStringLiteral("starter-clean"));
    const int inheritable = ::open("/dev/null", O_RDONLY); // no close-on-exec, on purpose
    ASSERT_GE(inheritable, 3);
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    sigset_t blocked, before;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &blocked, &before), 0);
    struct sigaction ignore
    {
    }, pipeBefore{}, usr2Before{};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &pipeBefore), 0);
    ASSERT_EQ(::sigaction(SIGUSR2, &ignore, &usr2Before), 0);

    const QString out = dir + QStringLiteral("/argv");
    const QString stateOut = dir + QStringLiteral("/state");
    qputenv("ARGV_PROBE_OUT", QFile::encodeName(out));
    qputenv("ARGV_PROBE_STATE_OUT", QFile::encodeName(stateOut));
    const Status started =
        ProcessStarter::system().startDetached(QStringLiteral(ARGV_PROBE_EXE), QString());
    qunsetenv("ARGV_PROBE_STATE_OUT");
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ::sigaction(SIGPIPE, &pipeBefore, nullptr);
    ::sigaction(SIGUSR2, &usr2Before, nullptr);
    ::close(inheritable);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);

    ASSERT_TRUE(started.ok()) << started.errorText().toStdString();
    readWhenWritten(out);
    EXPECT_EQ(QString::fromUtf8(testsupport::readFileBytes(stateOut)),
              QStringLiteral("fd 0\nfd 1\nfd 2\nSigBlk:\t0000000000000000\n"
                             "SigIgn:\t0000000000000000\n"));
}

TEST(ProcessStarter, FailuresCarryTheSystemError)
{
    const QString dir = testsupport::makeTemporaryFolder(QStringLiteral("starter-fail"));
    const Status missing =
        ProcessStarter::system().startDetached(dir + QStringLiteral("/none"), {});
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.systemError(), ENOENT);
    EXPECT_EQ(missing.errorCode(), ErrorCode::NotFound);

    const QString plain = dir + QStringLiteral("/plain");
    ASSERT_TRUE(testsupport::writeFileBytes(plain, "#!/bin/sh\n"));
    QFile::setPermissions(plain, QFile::ReadOwner | QFile::WriteOwner);
    const Status notExecutable = ProcessStarter::system().startDetached(plain, {});
    EXPECT_FALSE(notExecutable.ok());
}

// With room for one more process only, the detached program itself cannot
// be made: that is a failure, not a start.
TEST(ProcessStarter, NoRoomForTheProgramIsAFailure)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run the child as a user with no other processes";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr uid_t kLoneUser = 54321;
        const rlimit oneMore{2, 2}; // this child and one process besides
        if (::setgroups(0, nullptr) != 0 || ::setresgid(kLoneUser, kLoneUser, kLoneUser) != 0 ||
            ::setresuid(kLoneUser, kLoneUser, kLoneUser) != 0 ||
            ::setrlimit(RLIMIT_NPROC, &oneMore) != 0)
            ::_exit(3);
        const Status started =
            ProcessStarter::system().startDetached(QStringLiteral("/bin/true"), {});
        ::_exit(started.ok() ? 1 : started.systemError() == EAGAIN ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3)
        GTEST_SKIP() << "cannot change user or limits here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported as started; 2: wrong error";
}
