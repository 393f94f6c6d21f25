#include "base/paths.h"
#include "install/uninstall.h"

#include "support/filebytes.h"
#include "support/lockholder.h"
#include "support/logcapture.h"
#include "support/processrunner.h"

#include <QDir>
#include <QFileInfo>

#include <future>
#include <gtest/gtest.h>

using namespace launcher;
using testsupport::readFileBytes;
using testsupport::writeFileBytes;

namespace {

// An installed launcher with its res folder, and a file of the player's.
class UninstallCleanupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(resourceDir()));
        ASSERT_TRUE(writeFileBytes(m_installed, "installed launcher"));
        ASSERT_TRUE(writeFileBytes(m_settings, "[Info]\n"));
        ASSERT_TRUE(writeFileBytes(m_players, "the player's file"));
    }

    QString m_installed = installDir() + QStringLiteral("quorvel-launcher");
    QString m_settings = resourceDir() + QStringLiteral("/systemset.ini");
    QString m_players = QDir::homePath() + QStringLiteral("/quorvel-launcher");
};

} // namespace

TEST_F(UninstallCleanupTest, RefusesAnythingButAFileDirectlyInTheInstallFolder)
{
    const QString paths[] = {
        m_players,
        QString(),
        QStringLiteral("quorvel-launcher"),
        installDir(),
        resourceDir(),
        m_settings,
        installDir() + QStringLiteral("../../../quorvel-launcher"),
    };
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(uninstallCleanupMode(path), 1);
    }
    EXPECT_EQ(readFileBytes(m_installed), QByteArray("installed launcher"));
    EXPECT_EQ(readFileBytes(m_settings), QByteArray("[Info]\n"));
    EXPECT_EQ(readFileBytes(m_players), QByteArray("the player's file"));
}

TEST_F(UninstallCleanupTest, DeletesTheExecutableAndTrashesTheResFolder)
{
    EXPECT_EQ(uninstallCleanupMode(m_installed), 0);
    EXPECT_FALSE(QFileInfo::exists(m_installed));
    EXPECT_FALSE(QFileInfo::exists(resourceDir()));
    EXPECT_TRUE(QFileInfo(installDir()).isDir());
    EXPECT_EQ(readFileBytes(appDataDir() + QStringLiteral("/Trash/files/res/systemset.ini")),
              QByteArray("[Info]\n"));
    EXPECT_EQ(readFileBytes(m_players), QByteArray("the player's file"));
}

TEST_F(UninstallCleanupTest, NothingIsRemovedWhileALauncherRuns)
{
    testsupport::LockHolder launcher(launcherLockPath(installDir()));
    ASSERT_TRUE(launcher.waitUntilHeld());
    EXPECT_EQ(uninstallCleanupMode(m_installed, std::chrono::milliseconds(300)), 1);
    EXPECT_EQ(readFileBytes(m_installed), QByteArray("installed launcher"));
    EXPECT_EQ(readFileBytes(m_settings), QByteArray("[Info]\n"));
}

TEST_F(UninstallCleanupTest, TheCleanupWaitsForTheRunningLauncherToEnd)
{
    testsupport::LockHolder launcher(launcherLockPath(installDir()));
    ASSERT_TRUE(launcher.waitUntilHeld());
    const testsupport::LogCapture log("launcher.install");
    auto cleaning =
        std::async(std::launch::async, [this] { return uninstallCleanupMode(m_installed); });
    ASSERT_TRUE(
        testsupport::waitFor([&] { return log.all().contains(QStringLiteral("waiting")); }));
    EXPECT_TRUE(QFileInfo::exists(m_installed));
    launcher.kill();
    EXPECT_EQ(cleaning.get(), 0);
    EXPECT_FALSE(QFileInfo::exists(m_installed));
    EXPECT_FALSE(QFileInfo::exists(resourceDir()));
}
