// The finishing mode of a self-update, with the real executable in separate
// processes and a temporary HOME.
#include "support/filebytes.h"
#include "support/launcherprofile.h"
#include "support/processrunner.h"
#include "support/temphome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace testsupport;

namespace {

// A temporary HOME with an installed (old) launcher and a downloaded new one.
class FinishUpdateE2e : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(m_profile.resDir()));
        ASSERT_TRUE(QDir().mkpath(m_profile.cacheDir()));
        ASSERT_TRUE(writeFileBytes(m_profile.installedExe(), "old installed launcher"));
        const ProcessResult stamped = runCommand(
            QStringLiteral(STAMP_VERSION_EXE),
            {QStringLiteral(LAUNCHER_EXE), m_profile.updateDownload(), QStringLiteral("1.0.0.7")});
        ASSERT_EQ(stamped.exitCode, 0) << stamped.output.toStdString();
    }

    void TearDown() override
    {
        // Launchers started by a finish outlive the test's own child, so every pid recorded by
        // waitForStartOf gets SIGTERM.
        for (const qint64 pid : m_startedPids)
            ::kill(static_cast<pid_t>(pid), SIGTERM);
    }

    // The pid a launcher reports for itself at start-up when it runs from path.
    qint64 waitForStartOf(const QString& outputPath, const QString& executable)
    {
        // Matches the start-up line for exactly this path and captures the pid. The path is
        // escaped so that its dots and slashes match literally.
        const QRegularExpression started(QStringLiteral("start-up: window run \\| executable ") +
                                         QRegularExpression::escape(executable) +
                                         QStringLiteral(" \\| pid (\\d+)"));
        qint64 pid = 0;
        // The predicate rereads the whole file on each call, since the line may appear only after
        // the child that started the launcher has exited. Without a match, pid stays 0 and nothing
        // is recorded.
        waitFor([&] {
            const QRegularExpressionMatch m =
                started.match(QString::fromUtf8(readFileBytes(outputPath)));
            pid = m.hasMatch() ? m.captured(1).toLongLong() : 0;
            return pid != 0;
        });
        if (pid)
            m_startedPids << pid;
        return pid;
    }

    LauncherProfile m_profile;
    QList<qint64> m_startedPids;
};

} // namespace

TEST_F(FinishUpdateE2e, ReplacesTheInstalledLauncherLogsAndStartsIt)
{
    // The started launcher inherits stderr; a file lets us read it after our child ended.
    const QString output = m_profile.home() + QStringLiteral("/started-output.txt");
    QProcess process;
    process.setEnvironment(childEnvironment(m_profile.home()));
    process.setStandardOutputFile(output);
    process.setStandardErrorFile(output, QIODevice::Append);
    // bash -c with exec -a runs $1, the download, with argv[0] set to $0, so the launcher sees "-d
    // <installed path>" as its own name.
    process.start(QStringLiteral("/bin/bash"),
                  {QStringLiteral("-c"), QStringLiteral("exec -a \"$0\" \"$1\""),
                   QStringLiteral("-d ") + m_profile.installedExe(), m_profile.updateDownload()});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);

    // The installed file now holds exactly the downloaded bytes and is still executable.
    EXPECT_EQ(readFileBytes(m_profile.installedExe()), readFileBytes(m_profile.updateDownload()));
    EXPECT_TRUE(QFileInfo(m_profile.installedExe()).isExecutable());
    // The update log gets three lines: the finish with the md5 of the new installed file, the
    // success with the stamped version, and a separator.
    EXPECT_EQ(updateLogMessages(m_profile.updateLog()),
              (QStringList{QStringLiteral("Finish download,current file md5=") +
                               md5SumOf(m_profile.installedExe()),
                           QStringLiteral("Update success.Current Version:1.0.0.7"),
                           QStringLiteral("=====================")}));
    // The finish must then start the launcher from the installed path; the output is printed if it
    // did not.
    EXPECT_NE(waitForStartOf(output, m_profile.installedExe()), 0)
        << readFileBytes(output).toStdString();
}

TEST_F(FinishUpdateE2e, ATargetOutsideTheInstallFolderIsRefusedAndLeftUntouched)
{
    const QString outside = m_profile.home() + QStringLiteral("/Documents/quorvel-launcher");
    QDir().mkpath(m_profile.home() + QStringLiteral("/Documents"));
    ASSERT_TRUE(writeFileBytes(outside, "a file of the player's"));
    // The window run that follows in the downloaded copy installs over an
    // older launcher; a newer one stays, so only the finish could change it.
    // The run is ended once it has brought the installation up to date.
    const ProcessResult stamped = runCommand(
        QStringLiteral(STAMP_VERSION_EXE),
        {QStringLiteral(LAUNCHER_EXE), m_profile.installedExe(), QStringLiteral("9.0.0.0")});
    ASSERT_EQ(stamped.exitCode, 0) << stamped.output.toStdString();
    // Kept to show that the installed launcher is unchanged after the run.
    const QByteArray installed = readFileBytes(m_profile.installedExe());
    const ProcessResult result =
        m_profile.runUntilInstalled(m_profile.updateDownload(), QStringLiteral("-d ") + outside);
    ASSERT_TRUE(result.finished) << result.output.toStdString();
    // Neither the refused target nor the installed launcher may change, and the log holds only the
    // refusal and the separator.
    EXPECT_EQ(readFileBytes(outside), QByteArray("a file of the player's"));
    EXPECT_EQ(readFileBytes(m_profile.installedExe()), installed);
    EXPECT_EQ(updateLogMessages(m_profile.updateLog()),
              (QStringList{QStringLiteral("Update refused.Target is not in the install folder:") +
                               outside,
                           QStringLiteral("=====================")}));
    EXPECT_TRUE(result.output.contains(QStringLiteral("start-up: finish update")));
}

TEST_F(FinishUpdateE2e, AnUnwritableInstallFolderLogsTheFailureAndRunsTheWindow)
{
    // Root writes anywhere; run the downloaded copy as an unprivileged user then.
    const bool asRoot = ::geteuid() == 0;
    // In Qt's hex permission flags, 0x7755 gives owner and user rwx and group and others r-x, so
    // only the owner can write in these folders.
    for (const QString& dir : QStringList{
             m_profile.home(), m_profile.home() + QStringLiteral("/.local"), m_profile.dataDir(),
             m_profile.dataDir() + QStringLiteral("/tivrun"), m_profile.cacheDir()})
        QFile::setPermissions(dir, QFile::Permissions(0x7755));
    // The resource folder stays writable by anyone, at 0x7777.
    QFile::setPermissions(m_profile.resDir(), QFile::Permissions(0x7777));
    // 0x5555 removes every write bit from the install folder. Replacing the installed file then
    // fails even for its owner, and also for the unprivileged user when the test runs as root.
    QFile::setPermissions(m_profile.installDir(), QFile::Permissions(0x5555));

    QProcess process;
    process.setEnvironment(childEnvironment(m_profile.home()));
    process.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args{QStringLiteral("-c"), QStringLiteral("exec -a \"$0\" \"$1\""),
                     QStringLiteral("-d ") + m_profile.installedExe(), m_profile.updateDownload()};
    // As root, setpriv drops to an unprivileged uid and gid with no extra groups before bash runs
    // the same command line.
    if (asRoot)
        args = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                           QStringLiteral("--clear-groups"), QStringLiteral("/bin/bash")} +
               args;
    process.start(asRoot ? QStringLiteral("setpriv") : QStringLiteral("/bin/bash"), args);
    // Only the start is awaited here; the log is then polled for up to 60 seconds until it holds
    // exactly the failure and the separator.
    ASSERT_TRUE(process.waitForStarted());
    const QStringList expected{QStringLiteral("Update failure.Error Code:13"),
                               QStringLiteral("=====================")};
    EXPECT_TRUE(
        waitFor([&] { return updateLogMessages(m_profile.updateLog()) == expected; }, 60000))
        << updateLogMessages(m_profile.updateLog()).join(u'\n').toStdString();
    // The window run follows in the same process; end it if it is still showing.
    if (!process.waitForFinished(30000))
        process.terminate();
    process.waitForFinished(30000);
    // With the channels merged, readAll holds the output of both streams.
    EXPECT_TRUE(
        QString::fromUtf8(process.readAll()).contains(QStringLiteral("start-up: finish update")));
    // The installed file still has its placeholder bytes.
    EXPECT_EQ(readFileBytes(m_profile.installedExe()), QByteArray("old installed launcher"));
    // Write bits come back to the install folder, since a folder without them cannot have its
    // entries removed.
    QFile::setPermissions(m_profile.installDir(), QFile::Permissions(0x7755));
}
