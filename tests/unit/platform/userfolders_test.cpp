// The user's folders as XDG's user-dirs names them, under the test's HOME.
#include "platform/userfolders.h"

#include "support/casename.h"
#include "support/filebytes.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <string>

using namespace launcher;

namespace {

struct FolderCase
{
    std::string name;
    QByteArray userDirs; // empty: no user-dirs.dirs
    QString desktop;     // below HOME
    QString downloads;
};

void PrintTo(const FolderCase& c, std::ostream* out)
{
    *out << c.name;
}

class UserFoldersTest : public ::testing::TestWithParam<FolderCase>
{
protected:
    void TearDown() override { QFile::remove(userDirsPath()); }

    static QString userDirsPath()
    {
        return QDir::homePath() + QStringLiteral("/.config/user-dirs.dirs");
    }
};

TEST_P(UserFoldersTest, FollowUserDirs)
{
    const FolderCase& c = GetParam();
    QFile::remove(userDirsPath());
    if (!c.userDirs.isEmpty()) {
        ASSERT_TRUE(QDir().mkpath(QDir::homePath() + QStringLiteral("/.config")));
        ASSERT_TRUE(testsupport::writeFileBytes(userDirsPath(), c.userDirs));
    }
    const UserFolders& folders = UserFolders::system();
    EXPECT_EQ(folders.desktop(), QDir::homePath() + c.desktop);
    EXPECT_EQ(folders.downloads(), QDir::homePath() + c.downloads);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, UserFoldersTest,
    ::testing::Values(
        FolderCase{"WithoutUserDirs", {}, QStringLiteral("/Desktop"), QStringLiteral("/Downloads")},
        FolderCase{"Localised",
                   "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\nXDG_DOWNLOAD_DIR=\"$HOME/T\xc3\xa9l\xc3\xa9"
                   "chargements\"\n",
                   QStringLiteral("/Bureau"), QStringLiteral(u"/Téléchargements")},
        FolderCase{"DownloadsUnnamed", "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n",
                   QStringLiteral("/Bureau"), QStringLiteral("/Downloads")}),
    testsupport::CaseName{});

} // namespace
