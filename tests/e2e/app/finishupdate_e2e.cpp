// The finishing mode of a self-update, with the real executable in separate
// processes and a temporary HOME.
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

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A temporary HOME with an installed (old) launcher and a downloaded new one.
class FinishUpdateE2e : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_home = MakeTemporaryFolder(QStringLiteral("finish-e2e"));
        const QString data = m_home + QStringLiteral("/.local/share");
        m_installDir = data + QStringLiteral("/tivrun/qnbx");
        m_target = m_installDir + QStringLiteral("/quorvel-launcher");
        m_download = data + QStringLiteral("/cache/zpqnbxtmp.exe");
        m_log = m_installDir + QStringLiteral("/res/update.log");
        ASSERT_TRUE(QDir().mkpath(m_installDir + QStringLiteral("/res")));
        ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/cache")));
        WriteBytes(m_target, "old installed launcher");
        const ProcessResult stamped =
            RunCommand(QStringLiteral(STAMP_VERSION_EXE),
                       {QStringLiteral(LAUNCHER_EXE), m_download, QStringLiteral("1.0.0.7")});
        ASSERT_EQ(stamped.exitCode, 0) << stamped.output.toStdString();
    }

    void TearDown() override
    {
        for (const qint64 pid : m_startedPids)
            ::kill(static_cast<pid_t>(pid), SIGTERM);
    }

    // The pid a launcher reports for itself at start-up when it runs from path.
    qint64 waitForStartOf(const QString& outputPath, const QString& executable)
    {
        const QRegularExpression started(QStringLiteral("start-up: window run \\| executable ") +
                                         QRegularExpression::escape(executable) +
                                         QStringLiteral(" \\| pid (\\d+)"));
        qint64 pid = 0;
        WaitFor([&] {
            const QRegularExpressionMatch m =
                started.match(QString::fromUtf8(ReadBytes(outputPath)));
            pid = m.hasMatch() ? m.captured(1).toLongLong() : 0;
            return pid != 0;
        });
        if (pid)
            m_startedPids << pid;
        return pid;
    }

    QString m_home, m_installDir, m_target, m_download, m_log;
    QList<qint64> m_startedPids;
};

} // namespace

TEST_F(FinishUpdateE2e, ReplacesTheInstalledLauncherLogsAndStartsIt)
{
    // The started launcher inherits stderr; a file lets us read it after our child ended.
    const QString output = m_home + QStringLiteral("/started-output.txt");
    QProcess process;
    process.setEnvironment(ChildEnvironment(m_home));
    process.setStandardOutputFile(output);
    process.setStandardErrorFile(output, QIODevice::Append);
    process.start(QStringLiteral("/bin/bash"),
                  {QStringLiteral("-c"), QStringLiteral("exec -a \"$0\" \"$1\""),
                   QStringLiteral("-d ") + m_target, m_download});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);

    EXPECT_EQ(ReadBytes(m_target), ReadBytes(m_download));
    EXPECT_TRUE(QFileInfo(m_target).isExecutable());
    EXPECT_EQ(UpdateLogMessages(m_log),
              (QStringList{QStringLiteral("Finish download,current file md5=") + Md5SumOf(m_target),
                           QStringLiteral("Update success.Current Version:1.0.0.7"),
                           QStringLiteral("=====================")}));
    EXPECT_NE(waitForStartOf(output, m_target), 0) << ReadBytes(output).toStdString();
}

TEST_F(FinishUpdateE2e, ATargetOutsideTheInstallFolderIsRefusedAndLeftUntouched)
{
    const QString outside = m_home + QStringLiteral("/Documents/quorvel-launcher");
    QDir().mkpath(m_home + QStringLiteral("/Documents"));
    WriteBytes(outside, "a file of the player's");
    const ProcessResult result =
        RunWithCommandLine(m_download, QStringLiteral("-d ") + outside, ChildEnvironment(m_home));
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(ReadBytes(outside), QByteArray("a file of the player's"));
    EXPECT_EQ(ReadBytes(m_target), QByteArray("old installed launcher"));
    EXPECT_EQ(UpdateLogMessages(m_log),
              (QStringList{QStringLiteral("Update refused.Target is not in the install folder:") +
                               outside,
                           QStringLiteral("=====================")}));
    // The window run follows in the downloaded copy.
    EXPECT_TRUE(result.output.contains(QStringLiteral("start-up: finish update")));
}

TEST_F(FinishUpdateE2e, AnUnwritableInstallFolderLogsTheFailureAndRunsTheWindow)
{
    // Root writes anywhere; run the downloaded copy as an unprivileged user then.
    const bool asRoot = ::geteuid() == 0;
    for (const QString& dir : QStringList{m_home, m_home + QStringLiteral("/.local"),
                                          m_home + QStringLiteral("/.local/share"),
                                          m_home + QStringLiteral("/.local/share/tivrun"),
                                          m_home + QStringLiteral("/.local/share/cache")})
        QFile::setPermissions(dir, QFile::Permissions(0x7755));
    QFile::setPermissions(m_installDir + QStringLiteral("/res"), QFile::Permissions(0x7777));
    QFile::setPermissions(m_installDir, QFile::Permissions(0x5555));

    QProcess process;
    process.setEnvironment(ChildEnvironment(m_home));
    process.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args{QStringLiteral("-c"), QStringLiteral("exec -a \"$0\" \"$1\""),
                     QStringLiteral("-d ") + m_target, m_download};
    if (asRoot)
        args = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                           QStringLiteral("--clear-groups"), QStringLiteral("/bin/bash")} +
               args;
    process.start(asRoot ? QStringLiteral("setpriv") : QStringLiteral("/bin/bash"), args);
    ASSERT_TRUE(process.waitForStarted());
    const QStringList expected{QStringLiteral("Update failure.Error Code:13"),
                               QStringLiteral("=====================")};
    EXPECT_TRUE(WaitFor([&] { return UpdateLogMessages(m_log) == expected; }, 60000))
        << UpdateLogMessages(m_log).join(u'\n').toStdString();
    // The window run follows in the same process; end it if it is still showing.
    if (!process.waitForFinished(30000))
        process.terminate();
    process.waitForFinished(30000);
    EXPECT_TRUE(
        QString::fromUtf8(process.readAll()).contains(QStringLiteral("start-up: finish update")));
    EXPECT_EQ(ReadBytes(m_target), QByteArray("old installed launcher"));
    QFile::setPermissions(m_installDir, QFile::Permissions(0x7755));
}
