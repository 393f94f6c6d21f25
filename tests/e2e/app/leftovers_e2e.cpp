// Temporaries that interrupted writes left in the launcher's folders go at
// the next start; one that a live writer holds stays.
#include "support/launcherprofile.h"
#include "support/processrunner.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace testsupport;

TEST(Leftovers, StaleTemporariesGoAtStartUpAndALiveWritersStays)
{
    LauncherProfile profile;
    const QString stale[] = {
        profile.installDir() + QStringLiteral("/.quorvel-launcher.new-Ab12Cd"),
        profile.resDir() + QStringLiteral("/.systemset.ini.new-x1Y2z3"),
        profile.cacheDir() + QStringLiteral("/.zpqnbxtmpu.exe.new-000000"),
    };
    for (const QString& path : stale) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(writeFileBytes(path, QByteArray(4096, 'p')));
    }
    const QString live = profile.cacheDir() + QStringLiteral("/.zpqnbxtmp.exe.new-LiVe00");
    const QString notOurs = profile.installDir() + QStringLiteral("/.quorvel-launcher.Ab12Cd");
    ASSERT_TRUE(writeFileBytes(live, "being written"));
    ASSERT_TRUE(writeFileBytes(notOurs, "not ours"));

    // Another process holds the lock of the live one until its input ends.
    QProcess holder;
    holder.start(QStringLiteral("flock"),
                 {QStringLiteral("--exclusive"), live, QStringLiteral("sh"), QStringLiteral("-c"),
                  QStringLiteral("echo held; exec cat")});
    ASSERT_TRUE(holder.waitForStarted());
    ASSERT_TRUE(waitFor([&] { return holder.readAllStandardOutput().contains("held"); }));

    const ProcessResult result = profile.runUntilInstalled(QStringLiteral(LAUNCHER_EXE));
    holder.closeWriteChannel();
    EXPECT_TRUE(holder.waitForFinished());
    ASSERT_TRUE(result.finished);
    for (const QString& path : stale) {
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
        EXPECT_TRUE(result.output.contains(path)) << result.output.toStdString();
    }
    EXPECT_TRUE(QFile::exists(live));
    EXPECT_TRUE(QFile::exists(notOurs));
}
