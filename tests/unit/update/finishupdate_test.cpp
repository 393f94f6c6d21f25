/*
 * Tests finishUpdateMode, the step in which a downloaded launcher copies itself over the installed
 * file, writes the outcome to the update log and starts the installed copy. Each test prepares an
 * install folder holding an old launcher, then calls finishUpdateMode with a target path, the new
 * launcher's path, the install folder and a process starter. It then checks the returned outcome,
 * the target's bytes, the starts that were recorded and the log lines. HandedOver means the
 * replaced launcher was started; RunWindow means this process goes on to run the window itself. A
 * held launcher lock makes the finish wait, and a bounded wait lets it give up.
 */
#include "update/finishupdate.h"

#include "base/paths.h"
#include "platform/instancelock.h"
#include "platform/processstarter.h"
#include "support/filebytes.h"
#include "support/lockholder.h"
#include "support/logcapture.h"
#include "support/processrunner.h"
#include "support/recordingstarter.h"

#include <QDir>
#include <QFile>

#include <future>
#include <gtest/gtest.h>

using namespace launcher;
using testsupport::readFileBytes;
using testsupport::RecordingStarter;
using testsupport::writeFileBytes;

namespace {

// The fixture gives each test a fresh log and an old launcher at the target, and a starter that
// only records what it was asked to start.
class FinishUpdateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkpath also creates the install folder itself, so the old launcher below has a folder to
        // be written into.
        QDir().mkpath(installDir() + QStringLiteral("res"));
        // Without this, lines from earlier tests would stay in the log and break the exact line
        // counts checked below.
        QFile::remove(updateLogPath());
        // These known bytes let each test tell whether the target was replaced or left alone.
        ASSERT_TRUE(writeFileBytes(m_target, "old launcher"));
    }

    QString m_target = installDir() + QStringLiteral("quorvel-launcher");
    // The test's own executable plays the new launcher: it is a real program, and its bytes are
    // compared with the target after the copy.
    QString m_self = QStringLiteral(LAUNCHER_EXE);
    RecordingStarter m_starter;
};

} // namespace

TEST_F(FinishUpdateTest, ReplacesTheInstalledFileLogsAndStartsIt)
{
    EXPECT_EQ(finishUpdateMode(m_target, m_self, installDir(), m_starter),
              FinishOutcome::HandedOver);
    EXPECT_EQ(readFileBytes(m_target), readFileBytes(m_self));
    // The replaced file must keep an executable mode, or starting it later would fail.
    EXPECT_TRUE(QFileInfo(m_target).isExecutable());
    ASSERT_EQ(m_starter.starts.size(), 1);
    EXPECT_EQ(m_starter.starts[0].first, m_target);
    // The installed launcher is started with no arguments, unlike the "-d" hand-over from a
    // download.
    EXPECT_TRUE(m_starter.starts[0].second.isEmpty());
    const QStringList lines = testsupport::readUtf16Lines(updateLogPath());
    // Three lines: the new file's md5, the success line with its version, and the separator.
    ASSERT_EQ(lines.size(), 3);
    // The md5 is taken from the target after the finish, so it is the digest of the copied bytes.
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("\tFinish download,current file md5=") +
                                  testsupport::md5SumOf(m_target)));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("\tUpdate success.Current Version:1.0.0.0")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("\t=====================")));
}

TEST_F(FinishUpdateTest, PathsOutsideTheInstallFolderAreRefused)
{
    // This file sits outside the install folder and must come through every refused attempt
    // unchanged.
    const QString outside = QDir::homePath() + QStringLiteral("/precious");
    ASSERT_TRUE(writeFileBytes(outside, "keep me"));
    // Each target leaves the launcher's place in its own way: an outside path, a climb out with
    // "..", another file inside the folder, the path with its first character cut off, an empty
    // path, and the folder itself.
    const QString targets[] = {
        outside,
        installDir() + QStringLiteral("../../../precious"),
        installDir() + QStringLiteral("res/update.log"),
        installDir().mid(1) + QStringLiteral("quorvel-launcher"), // "-d" without its blank
        QString(),                                                // "-d " and nothing
        installDir(),
    };
    // Every refusal returns RunWindow, so this process shows the window instead of handing over.
    for (const QString& target : targets) {
        EXPECT_EQ(finishUpdateMode(target, m_self, installDir(), m_starter),
                  FinishOutcome::RunWindow)
            << target.toStdString();
    }
    EXPECT_EQ(readFileBytes(outside), QByteArray("keep me"));
    EXPECT_EQ(readFileBytes(m_target), QByteArray("old launcher"));
    EXPECT_TRUE(m_starter.starts.isEmpty());
    const QStringList lines = testsupport::readUtf16Lines(updateLogPath());
    // Twelve lines are six targets times a refusal and a separator; only the first pair is checked
    // word for word.
    ASSERT_EQ(lines.size(), 12);
    EXPECT_TRUE(lines[0].endsWith(
        QStringLiteral("\tUpdate refused.Target is not in the install folder:") + outside));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("\t=====================")));
}

TEST_F(FinishUpdateTest, AFailedCopyLogsTheSystemErrorAndKeepsTheOldFile)
{
    // A folder in the way of the target: the rename fails with EISDIR.
    const QString blocked = installDir() + QStringLiteral("blocked");
    // The folder gets a child, so it is not empty and cannot simply be replaced by a file.
    QDir().mkpath(blocked + QStringLiteral("/inside"));
    // The target lies inside the install folder, so it passes the folder check and fails only when
    // the file is put in place.
    EXPECT_EQ(finishUpdateMode(blocked, m_self, installDir(), m_starter), FinishOutcome::RunWindow);
    const QStringList lines = testsupport::readUtf16Lines(updateLogPath());
    // There is no md5 line, because no copy ever reached the target.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("\tUpdate failure.Error Code:21")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("\t=====================")));
    EXPECT_TRUE(m_starter.starts.isEmpty());
    // Only the installed file and the lock: no temporary copy is left behind.
    EXPECT_EQ(QDir(installDir()).entryList(QDir::Hidden | QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("launcher.lock"), QStringLiteral("quorvel-launcher")}));
}

// A new version the system will not start must not leave the player without
// a window: this process, the new version too, runs it.
TEST_F(FinishUpdateTest, AReplacedLauncherThatCannotStartLeavesTheWindowRunHere)
{
    // With neither a script line nor an ELF header, the system refuses to execute this file.
    const QString notAProgram = QDir::homePath() + QStringLiteral("/not-a-program");
    ASSERT_TRUE(writeFileBytes(notAProgram, "no interpreter line, no ELF header\n"));
    // The system starter is used so that the refusal comes from the real exec call rather than
    // from a recording.
    EXPECT_EQ(finishUpdateMode(m_target, notAProgram, installDir(), ProcessStarter::system()),
              FinishOutcome::RunWindow);
    // The copy has already happened by the time the start fails, so the target holds the new
    // bytes.
    EXPECT_EQ(readFileBytes(m_target), readFileBytes(notAProgram));
    const QStringList lines = testsupport::updateLogMessages(updateLogPath());
    // The first three messages come from the successful copy; only the start failure with its
    // system text and the separator are compared.
    ASSERT_EQ(lines.size(), 5) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.mid(3),
              (QStringList{QStringLiteral("Update failure.Cannot start the updated launcher:"
                                          "Exec format error"),
                           QStringLiteral("=====================")}));
}

TEST_F(FinishUpdateTest, NothingIsReplacedWhileALauncherRuns)
{
    // A separate holder takes the launcher lock the way a running launcher would.
    testsupport::LockHolder launcher(launcherLockPath(installDir()));
    // Waiting until the lock is held makes sure the finish finds it taken.
    ASSERT_TRUE(launcher.waitUntilHeld());
    // Passing a 300 ms bound makes the finish give up instead of waiting for a lock that is never
    // released.
    EXPECT_EQ(
        finishUpdateMode(m_target, m_self, installDir(), m_starter, std::chrono::milliseconds(300)),
        FinishOutcome::RunWindow);
    EXPECT_EQ(readFileBytes(m_target), QByteArray("old launcher"));
    EXPECT_TRUE(m_starter.starts.isEmpty());
    EXPECT_EQ(testsupport::updateLogMessages(updateLogPath()),
              (QStringList{QStringLiteral("Update failure.A launcher is still running"),
                           QStringLiteral("=====================")}));
}

TEST_F(FinishUpdateTest, TheFinishWaitsForTheLauncherThatHandedOver)
{
    testsupport::LockHolder launcher(launcherLockPath(installDir()));
    ASSERT_TRUE(launcher.waitUntilHeld());
    // The log category is captured so the test can see when the finish starts to wait.
    const testsupport::LogCapture log("launcher.update");
    // The finish blocks on the lock, so it runs on another thread while this one releases the
    // lock.
    auto finishing = std::async(std::launch::async, [this] {
        return finishUpdateMode(m_target, m_self, installDir(), m_starter);
    });
    ASSERT_TRUE(
        testsupport::waitFor([&] { return log.all().contains(QStringLiteral("waiting")); }));
    EXPECT_EQ(readFileBytes(m_target), QByteArray("old launcher"));
    // Killing the holder frees the lock, which lets the blocked finish go on.
    launcher.kill();
    // get() blocks until the finish returns, so the file checks below see its result.
    EXPECT_EQ(finishing.get(), FinishOutcome::HandedOver);
    EXPECT_EQ(readFileBytes(m_target), readFileBytes(m_self));
    EXPECT_EQ(m_starter.starts.size(), 1);
}
