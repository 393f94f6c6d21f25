#include "base/paths.h"
#include "install/uninstall.h"
#include "platform/processstarter.h"

#include "support/filebytes.h"
#include "support/recordingstarter.h"
#include "support/temphome.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace launcher;
using namespace testsupport;

TEST(StartUninstallCleanup, CopiesItselfIntoTheCacheAndStartsTheCopyWithItsOwnPath)
{
    const QString self =
        makeTemporaryFolder(QStringLiteral("installed")) + QStringLiteral("/quorvel-launcher");
    RecordingStarter starter;
    for (const QByteArray& content : {QByteArray("first build"), QByteArray("second build")}) {
        ASSERT_TRUE(writeFileBytes(self, content));
        ASSERT_TRUE(startUninstallCleanup(self, starter).ok());
        // A later confirmation replaces the earlier copy.
        EXPECT_EQ(readFileBytes(uninstallerCopyPath()), content);
        EXPECT_TRUE(QFileInfo(uninstallerCopyPath()).isExecutable());
    }
    EXPECT_EQ(QFileInfo(uninstallerCopyPath()).absolutePath(), cacheDir());
    EXPECT_EQ(starter.starts, (QList<QPair<QString, QString>>(
                                  2, {uninstallerCopyPath(), QStringLiteral("-u ") + self})));
}

TEST(StartUninstallCleanup, WithoutAFreshCopyNothingIsStarted)
{
    RecordingStarter starter;
    ASSERT_TRUE(QDir().mkpath(cacheDir()));
    ASSERT_TRUE(writeFileBytes(uninstallerCopyPath(), "an old copy"));
    EXPECT_FALSE(
        startUninstallCleanup(QStringLiteral("/nonexistent/quorvel-launcher"), starter).ok());
    EXPECT_TRUE(starter.starts.isEmpty());
    EXPECT_EQ(readFileBytes(uninstallerCopyPath()), QByteArray("an old copy"));
}
