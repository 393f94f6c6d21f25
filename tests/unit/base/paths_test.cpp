#include "base/paths.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace launcher;

TEST(Paths, NativePathTurnsBackslashesAndFoldsRuns)
{
    const std::pair<const char*, const char*> cases[] = {
        {"a\\b\\c", "a/b/c"},
        {"/x/qnbx/res//systemset.ini", "/x/qnbx/res/systemset.ini"},
        {"/x/qnbx/\\res\\update.log", "/x/qnbx/res/update.log"},
        {"\\cache\\zpqnbxtmpu.exe", "/cache/zpqnbxtmpu.exe"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(nativePath(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(Paths, DerivedFilesSitWhereTheProductStringsSay)
{
    const QString appData = QDir::homePath() + QStringLiteral("/.local/share");
    EXPECT_EQ(appDataDir(), appData);
    EXPECT_EQ(installDir(), appData + QStringLiteral("/tivrun/qnbx/"));
    EXPECT_EQ(installDir(), installDir());
    EXPECT_EQ(settingsFilePath(), appData + QStringLiteral("/tivrun/qnbx/res/systemset.ini"));
    EXPECT_EQ(updateLogPath(), appData + QStringLiteral("/tivrun/qnbx/res/update.log"));
    EXPECT_EQ(cacheDir(), appData + QStringLiteral("/cache"));
    EXPECT_FALSE(cacheDir().startsWith(installDir()));
    EXPECT_EQ(updateDownloadPath(), appData + QStringLiteral("/cache/zpqnbxtmp.exe"));
    EXPECT_EQ(uninstallerCopyPath(), appData + QStringLiteral("/cache/zpqnbxtmpu.exe"));
    EXPECT_EQ(updateSubFolder(), QStringLiteral("\\tivrun\\qnbx\\"));
    // Reached through strings 119 and 117, the update target is the installed executable.
    EXPECT_EQ(updateTargetPath(QStringLiteral("/opt/somewhere/quorvel-launcher")),
              installDir() + QStringLiteral("quorvel-launcher"));
}

TEST(Paths, LiesDirectlyInAcceptsOnlyEntriesOfTheFolder)
{
    const QString dir = QStringLiteral("/home/p/.local/share/tivrun/qnbx/");
    const std::pair<const char*, bool> cases[] = {
        {"/home/p/.local/share/tivrun/qnbx/quorvel-launcher", true},
        {"/home/p/.local/share/tivrun/qnbx/a file with blanks", true},
        {"/home/p/.local/share/tivrun/qnbx//quorvel-launcher", true},
        {"\\home\\p\\.local\\share\\tivrun\\qnbx\\quorvel-launcher", true},
        {"/home/p/.local/share/tivrun/qnbx/res/update.log", false},
        {"/home/p/.local/share/tivrun/qnbx/../qnbx-evil/x", false},
        {"/home/p/.local/share/tivrun/qnbx/..", false},
        {"/home/p/.local/share/tivrun/qnbx/", false},
        {"/home/p/.local/share/tivrun/qnbx", false},
        {"/usr/bin/bash", false},
        {"quorvel-launcher", false},
        {"", false},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(liesDirectlyIn(QString::fromUtf8(path), dir), expected) << path;
}
