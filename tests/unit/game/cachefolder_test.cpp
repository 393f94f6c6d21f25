// The cache folder walk on real files under the test's temporary home.
#include "game/cachefolder.h"

#include "support/temphome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace launcher;

namespace {

void plant(const QString& path, QFile::Permissions permissions = {})
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("cached");
    file.close();
    if (permissions) {
        ASSERT_TRUE(QFile::setPermissions(path, permissions));
    }
}

} // namespace

TEST(CleanFolder, EmptiesNestedFoldersAndSparesDesktopIniInAnyCase)
{
    const QString root = testsupport::makeTemporaryFolder(QStringLiteral("cache"));
    plant(root + QStringLiteral("/index"));
    plant(root + QStringLiteral("/a/b/entry_0"));
    plant(root + QStringLiteral("/read-only/entry_1"), QFile::ReadOwner);
    ASSERT_TRUE(QFile::setPermissions(root + QStringLiteral("/read-only"),
                                      QFile::ReadOwner | QFile::ExeOwner));
    plant(root + QStringLiteral("/desktop.ini"));
    plant(root + QStringLiteral("/kept/DESKTOP.ini"));
    plant(root + QStringLiteral("/kept/other"));
    plant(root + QStringLiteral("/desktop.ini.bak"));

    ASSERT_TRUE(cleanFolder(root).ok());

    QStringList left;
    QDir dir(root);
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        left << entry.fileName();
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("desktop.ini"), QStringLiteral("kept")}));
    EXPECT_EQ(QDir(root + QStringLiteral("/kept")).entryList(QDir::Files),
              QStringList{QStringLiteral("DESKTOP.ini")});
}

TEST(CleanFolder, MissingFolderFailsAndTouchesNothing)
{
    const QString root = testsupport::makeTemporaryFolder(QStringLiteral("cache"));
    const Status cleaned = cleanFolder(root + QStringLiteral("/absent"));
    EXPECT_FALSE(cleaned.ok());
    EXPECT_EQ(cleaned.errorCode(), ErrorCode::NotFound);
    EXPECT_TRUE(QDir(root).exists());
}
