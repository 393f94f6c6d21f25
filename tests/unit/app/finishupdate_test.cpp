#include "app/finishupdate.h"

#include "app/paths.h"
#include "platform/processstarter.h"
#include "support/processrunner.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace launcher;

namespace {

class RecordingStarter final : public ProcessStarter
{
public:
    Status startDetached(const QString& program, const QString& commandLine) override
    {
        m_calls.append({program, commandLine});
        return Success();
    }
    QList<QPair<QString, QString>> m_calls;
};

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class FinishUpdateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(GetInstallDir() + QStringLiteral("res"));
        QFile::remove(UpdateLogPath());
        QFile old(m_target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write("old launcher");
    }

    QString m_target = GetInstallDir() + QStringLiteral("quorvel-launcher");
    QString m_self = QStringLiteral(LAUNCHER_EXE);
    RecordingStarter m_starter;
};

} // namespace

TEST_F(FinishUpdateTest, ReplacesTheInstalledFileLogsAndStartsIt)
{
    EXPECT_EQ(
        FinishUpdateMode(QStringLiteral("-d ") + m_target, m_self, GetInstallDir(), m_starter),
        FinishOutcome::HandedOver);
    EXPECT_EQ(ReadBytes(m_target), ReadBytes(m_self));
    EXPECT_TRUE(QFileInfo(m_target).isExecutable());
    ASSERT_EQ(m_starter.m_calls.size(), 1);
    EXPECT_EQ(m_starter.m_calls[0].first, m_target);
    EXPECT_TRUE(m_starter.m_calls[0].second.isEmpty());
    const QStringList lines = testsupport::ReadUtf16Lines(UpdateLogPath());
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("\tFinish download,current file md5=") +
                                  testsupport::Md5SumOf(m_target)));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("\tUpdate success.Current Version:1.0.0.0")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("\t=====================")));
}

TEST_F(FinishUpdateTest, DashDAloneRunsTheWindowAndWritesNothing)
{
    EXPECT_EQ(FinishUpdateMode(QStringLiteral("-d"), m_self, GetInstallDir(), m_starter),
              FinishOutcome::RunWindow);
    EXPECT_FALSE(QFile::exists(UpdateLogPath()));
    EXPECT_EQ(ReadBytes(m_target), QByteArray("old launcher"));
    EXPECT_TRUE(m_starter.m_calls.isEmpty());
}

TEST_F(FinishUpdateTest, PathsOutsideTheInstallFolderAreRefused)
{
    const QString outside = QDir::homePath() + QStringLiteral("/precious");
    QFile precious(outside);
    ASSERT_TRUE(precious.open(QIODevice::WriteOnly | QIODevice::Truncate));
    precious.write("keep me");
    precious.close();
    const QString targets[] = {
        QStringLiteral("-d ") + outside,
        QStringLiteral("-d ") + GetInstallDir() + QStringLiteral("../../../precious"),
        QStringLiteral("-d ") + GetInstallDir() + QStringLiteral("res/update.log"),
        QStringLiteral("-d") + GetInstallDir() + QStringLiteral("quorvel-launcher"), // loses "/"
    };
    for (const QString& line : targets) {
        EXPECT_EQ(FinishUpdateMode(line, m_self, GetInstallDir(), m_starter),
                  FinishOutcome::RunWindow)
            << line.toStdString();
    }
    EXPECT_EQ(ReadBytes(outside), QByteArray("keep me"));
    EXPECT_EQ(ReadBytes(m_target), QByteArray("old launcher"));
    EXPECT_TRUE(m_starter.m_calls.isEmpty());
    const QStringList lines = testsupport::ReadUtf16Lines(UpdateLogPath());
    ASSERT_EQ(lines.size(), 8);
    EXPECT_TRUE(
        lines[0].contains(QStringLiteral("\tUpdate refused.Target is not in the install folder:")));
}

TEST_F(FinishUpdateTest, AFailedCopyLogsTheSystemErrorAndKeepsTheOldFile)
{
    // A folder in the way of the target: the rename fails with EISDIR.
    const QString blocked = GetInstallDir() + QStringLiteral("blocked");
    QDir().mkpath(blocked + QStringLiteral("/inside"));
    EXPECT_EQ(FinishUpdateMode(QStringLiteral("-d ") + blocked, m_self, GetInstallDir(), m_starter),
              FinishOutcome::RunWindow);
    const QStringList lines = testsupport::ReadUtf16Lines(UpdateLogPath());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("\tUpdate failure.Error Code:21")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("\t=====================")));
    EXPECT_TRUE(m_starter.m_calls.isEmpty());
    // Only the installed file: no temporary copy is left behind.
    EXPECT_EQ(QDir(GetInstallDir()).entryList(QDir::Hidden | QDir::Files),
              QStringList{QStringLiteral("quorvel-launcher")});
}
