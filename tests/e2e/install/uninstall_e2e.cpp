// Uninstalling through both real processes: the question box answered with
// real key presses under X, the clean-up copy, and the trash checked by gio.
#include "support/launcherprofile.h"
#include "support/processrunner.h"
#include "support/temphome.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

const QString kLauncher = QStringLiteral(LAUNCHER_EXE);

QString xdotool(const QStringList& arguments)
{
    return runCommand(QStringLiteral("xdotool"), arguments, 20000).output.trimmed();
}

class Uninstall : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const ProcessResult installed = m_profile.runUntilInstalled(kLauncher);
        ASSERT_TRUE(installed.finished) << installed.output.toStdString();
        ASSERT_TRUE(QFileInfo::exists(m_profile.uninstallEntry()))
            << installed.output.toStdString();
        m_installedMd5 = md5SumOf(m_profile.installedExe());
    }

    // The question box of the confirmation stage, shown and holding the focus.
    // Without a window manager nobody else hands the focus over, so a box
    // that did not take it itself gets it the way a click would give it.
    QString waitForBox()
    {
        QString box;
        const auto focused = [&] { return xdotool({QStringLiteral("getwindowfocus")}) == box; };
        waitFor([&] {
            box = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                           QStringLiteral("--name"), QStringLiteral("^卸载$")})
                      .section(u'\n', 0, 0);
            return !box.isEmpty();
        });
        if (!box.isEmpty() && !waitFor(focused, 2000))
            xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
        return waitFor(focused, 10000) ? box : QString();
    }

    QStringList everythingTrashed() const
    {
        QStringList paths{m_profile.desktopEntry(),    m_profile.uninstallEntry(),
                          m_profile.gameEntry(),       m_profile.resDir(),
                          m_profile.startMenuFolder(), m_profile.platformMenuFolder(),
                          m_profile.productIcon()};
        paths.sort();
        return paths;
    }

    LauncherProfile m_profile;
    QString m_installedMd5;
};

bool haveDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY");
}

} // namespace

TEST_F(Uninstall, ConfirmingThroughTheUninstallEntryRemovesTheInstallation)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X display (./test runs under xvfb-run)";
    // Started the way the desktop starts it: from the entry.
    QProcess gio;
    gio.setEnvironment(m_profile.environment());
    // The started launcher inherits these; a pipe would close under it.
    const QString output = m_profile.home() + QStringLiteral("/uninstall-output.txt");
    gio.setStandardOutputFile(output);
    gio.setStandardErrorFile(output, QIODevice::Append);
    gio.start(QStringLiteral("gio"), {QStringLiteral("launch"), m_profile.uninstallEntry()});
    ASSERT_TRUE(gio.waitForFinished(30000));
    const QString box = waitForBox();
    ASSERT_FALSE(box.isEmpty()) << readFileBytes(output).toStdString();
    EXPECT_EQ(xdotool({QStringLiteral("getwindowname"), box}), QStringLiteral("卸载"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});

    // The clean-up copy removes the start-menu folders last.
    EXPECT_TRUE(waitFor([&] { return !QFileInfo::exists(m_profile.platformMenuFolder()); }, 60000))
        << readFileBytes(output).toStdString();
    EXPECT_FALSE(QFileInfo::exists(m_profile.installedExe()));
    EXPECT_TRUE(QFileInfo(m_profile.installDir()).isDir());
    EXPECT_EQ(md5SumOf(m_profile.uninstallerCopy()), m_installedMd5);
    EXPECT_EQ(m_profile.trashedPaths(), everythingTrashed());
    // The settings went to the trash with the res folder and can be restored.
    EXPECT_EQ(readFileBytes(m_profile.dataDir() + QStringLiteral("/Trash/files/res/systemset.ini"))
                  .left(6),
              QByteArray("[Info]"));
}

TEST_F(Uninstall, CancellingTheQuestionChangesNothing)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X display (./test runs under xvfb-run)";
    const auto before = m_profile.snapshot();
    QProcess confirm;
    confirm.setEnvironment(m_profile.environment());
    confirm.setProcessChannelMode(QProcess::MergedChannels);
    confirm.start(m_profile.installedExe(), {QStringLiteral("-u")});
    const QString box = waitForBox();
    ASSERT_FALSE(box.isEmpty()) << confirm.readAll().toStdString();
    // Docks group the launcher's windows under the entries that name their class.
    const QString wmClass = runCommand(QStringLiteral("xprop"),
                                       {QStringLiteral("-id"), box, QStringLiteral("WM_CLASS")})
                                .output;
    const QString named = QString::fromUtf8(readFileBytes(m_profile.gameEntry()))
                              .section(QStringLiteral("\nStartupWMClass="), 1)
                              .section(u'\n', 0, 0);
    EXPECT_FALSE(named.isEmpty());
    EXPECT_TRUE(wmClass.contains(u'"' + named + u'"')) << wmClass.toStdString();
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(confirm.waitForFinished(30000));
    EXPECT_EQ(confirm.exitCode(), 0);
    EXPECT_EQ(m_profile.snapshot(), before);
    EXPECT_FALSE(QFileInfo::exists(m_profile.uninstallerCopy()));
}

TEST_F(Uninstall, FoldersThatHoldOtherItemsStayAndMissingShortcutsAreSkipped)
{
    const QString otherGame =
        m_profile.platformMenuFolder() + QStringLiteral("/Other/other.desktop");
    QDir().mkpath(QFileInfo(otherGame).absolutePath());
    ASSERT_TRUE(writeFileBytes(otherGame, "[Desktop Entry]\n"));
    ASSERT_TRUE(QFile::remove(m_profile.desktopEntry())); // deleted by hand before
    const ProcessResult cleanup =
        m_profile.run(kLauncher, QStringLiteral("-u ") + m_profile.installedExe());
    ASSERT_TRUE(cleanup.finished);
    EXPECT_EQ(cleanup.exitCode, 0) << cleanup.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(m_profile.installedExe()));
    EXPECT_TRUE(QFileInfo::exists(otherGame));
    QStringList expected{m_profile.uninstallEntry(), m_profile.gameEntry(), m_profile.resDir(),
                         m_profile.startMenuFolder(), m_profile.productIcon()};
    expected.sort();
    EXPECT_EQ(m_profile.trashedPaths(), expected);
}

// A launcher of the player's runs (at its login window, which needs no
// platform): the clean-up waits for it and removes nothing until it ends.
TEST_F(Uninstall, TheCleanupWaitsForTheRunningLauncherToEnd)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X display (./test runs under xvfb-run)";
    QProcess launcher;
    launcher.setEnvironment(m_profile.environment());
    launcher.setProcessChannelMode(QProcess::MergedChannels);
    launcher.start(m_profile.installedExe(), {QStringLiteral("1")});
    QString launcherOutput;
    ASSERT_TRUE(waitFor([&] {
        launcherOutput += QString::fromUtf8(launcher.readAll());
        return launcherOutput.contains(QStringLiteral("installation up to date"));
    })) << launcherOutput.toStdString();

    QProcess cleanup;
    cleanup.setEnvironment(m_profile.environment());
    cleanup.setProcessChannelMode(QProcess::MergedChannels);
    cleanup.start(QStringLiteral("/bin/bash"),
                  {QStringLiteral("-c"), QStringLiteral("exec -a \"$0\" \"$1\""),
                   QStringLiteral("-u ") + m_profile.installedExe(), kLauncher});
    QString cleanupOutput;
    ASSERT_TRUE(waitFor([&] {
        cleanupOutput += QString::fromUtf8(cleanup.readAll());
        return cleanupOutput.contains(QStringLiteral("waiting up to"));
    })) << cleanupOutput.toStdString();
    EXPECT_EQ(md5SumOf(m_profile.installedExe()), m_installedMd5);
    EXPECT_TRUE(QFileInfo::exists(m_profile.settingsFile()));
    EXPECT_TRUE(QFileInfo::exists(m_profile.desktopEntry()));
    EXPECT_EQ(m_profile.trashedPaths(), QStringList());

    launcher.kill();
    ASSERT_TRUE(launcher.waitForFinished(30000));
    ASSERT_TRUE(cleanup.waitForFinished(60000));
    cleanupOutput += QString::fromUtf8(cleanup.readAll());
    EXPECT_EQ(cleanup.exitCode(), 0) << cleanupOutput.toStdString();
    EXPECT_FALSE(QFileInfo::exists(m_profile.installedExe()));
    EXPECT_EQ(m_profile.trashedPaths(), everythingTrashed());
}

TEST_F(Uninstall, APathOutsideTheInstallFolderRemovesNothing)
{
    const QString documents = m_profile.home() + QStringLiteral("/Documents/quorvel-launcher");
    QDir().mkpath(QFileInfo(documents).absolutePath());
    ASSERT_TRUE(writeFileBytes(documents, "the player's file"));
    const auto before = m_profile.snapshot();
    for (const QString& path : QStringList{documents, QString(), QStringLiteral("quorvel-launcher"),
                                           m_profile.installDir(), m_profile.resDir(),
                                           m_profile.resDir() + QStringLiteral("/systemset.ini")}) {
        SCOPED_TRACE(path.toStdString());
        const ProcessResult cleanup = m_profile.run(kLauncher, QStringLiteral("-u ") + path);
        ASSERT_TRUE(cleanup.finished);
        EXPECT_EQ(cleanup.exitCode, 1);
        EXPECT_TRUE(cleanup.output.contains(QStringLiteral("uninstall refused")))
            << cleanup.output.toStdString();
    }
    EXPECT_EQ(m_profile.snapshot(), before);
    EXPECT_EQ(m_profile.trashedPaths(), QStringList());
}
