// A launcher whose output stream has no reader any more (its starter is gone)
// must still do its work instead of dying on the first log line.
#include "support/processrunner.h"
#include "support/temphome.h"

#include <QProcess>

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace testsupport;

TEST(BrokenPipe, ALauncherWithoutAReaderForItsOutputStillFinishesItsWork)
{
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    ::close(fds[0]); // nobody will ever read
    const int writeEnd = fds[1];

    const QString home = makeTemporaryFolder(QStringLiteral("broken-pipe"));
    QProcess process;
    process.setEnvironment(childEnvironment(home));
    process.setChildProcessModifier([writeEnd] {
        ::dup2(writeEnd, STDOUT_FILENO);
        ::dup2(writeEnd, STDERR_FILENO);
        std::signal(SIGPIPE, SIG_DFL); // what a starter that never ignored it passes on
    });
    // A clean-up stage for a foreign path logs, removes nothing and exits 1.
    process.start(QStringLiteral("/bin/bash"),
                  {QStringLiteral("-c"), QStringLiteral("exec -a \"$0\" \"$1\""),
                   QStringLiteral("-u /nonexistent/quorvel-launcher"),
                   QStringLiteral(LAUNCHER_EXE)});
    ASSERT_TRUE(process.waitForFinished(60000));
    ::close(writeEnd);
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit)
        << "killed by signal " << process.exitCode();
    EXPECT_EQ(process.exitCode(), 1);
}
