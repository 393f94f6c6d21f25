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
        EXPECT_EQ(NativePath(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(Paths, DerivedFilesSitWhereTheProductStringsSay)
{
    const QString appData = QDir::homePath() + QStringLiteral("/.local/share");
    EXPECT_EQ(AppDataDir(), appData);
    EXPECT_EQ(GetInstallDir(), appData + QStringLiteral("/tivrun/qnbx/"));
    EXPECT_EQ(GetInstallDir(), GetInstallDir());
    EXPECT_EQ(SettingsFilePath(), appData + QStringLiteral("/tivrun/qnbx/res/systemset.ini"));
    EXPECT_EQ(UpdateLogPath(), appData + QStringLiteral("/tivrun/qnbx/res/update.log"));
    EXPECT_EQ(CacheDir(), appData + QStringLiteral("/cache"));
    EXPECT_FALSE(CacheDir().startsWith(GetInstallDir()));
    EXPECT_EQ(UpdateDownloadPath(), appData + QStringLiteral("/cache/zpqnbxtmp.exe"));
    EXPECT_EQ(UninstallerCopyPath(), appData + QStringLiteral("/cache/zpqnbxtmpu.exe"));
    EXPECT_EQ(UpdateSubFolder(), QStringLiteral("\\tivrun\\qnbx\\"));
    // Reached through strings 119 and 117, the update target is the installed executable.
    EXPECT_EQ(UpdateTargetPath(QStringLiteral("/opt/somewhere/quorvel-launcher")),
              GetInstallDir() + QStringLiteral("quorvel-launcher"));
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
        EXPECT_EQ(LiesDirectlyIn(QString::fromUtf8(path), dir), expected) << path;
}
