#include "app/fileutils.h"

#include "support/filebytes.h"
#include "support/processrunner.h"
#include "support/temphome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace launcher;
using testsupport::RunCommand;

namespace {

QString WriteFile(const QString& path, const QByteArray& bytes)
{
    EXPECT_TRUE(testsupport::WriteFileBytes(path, bytes)) << path.toStdString();
    return path;
}

QByteArray Head(const QString& path, qint64 n)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.read(n);
}

const QString kNoVersion = QStringLiteral("None VerSion Supprot");

} // namespace

TEST(FileVersion, ReadsTheNoteOfTheBuiltLauncherLikeReadelfDoes)
{
    const QString exe = QStringLiteral(LAUNCHER_EXE);
    EXPECT_EQ(GetFileVersionText(exe), QStringLiteral("1.0.0.0"));
    const auto readelf = RunCommand(QStringLiteral("readelf"), {QStringLiteral("-n"), exe});
    EXPECT_TRUE(readelf.output.contains(QStringLiteral("LAUNCHER")))
        << readelf.output.toStdString();
}

TEST(FileVersion, OtherFilesHaveNoVersionAndMissingOnesHaveNoText)
{
    const QString dir = testsupport::MakeTemporaryFolder(QStringLiteral("version"));
    const QString exe = QStringLiteral(LAUNCHER_EXE);
    const std::pair<QString, QString> cases[] = {
        {dir + QStringLiteral("/missing"), QString()},
        {QString(), QString()},
        {dir, kNoVersion},
        {WriteFile(dir + QStringLiteral("/text"), "just text\n"), kNoVersion},
        {WriteFile(dir + QStringLiteral("/empty"), ""), kNoVersion},
        {WriteFile(dir + QStringLiteral("/truncated-elf"), Head(exe, 200)), kNoVersion},
        {QStringLiteral("/bin/true"), kNoVersion},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(GetFileVersionText(path), expected) << path.toStdString();
}

TEST(FileVersion, AStampedCopyCarriesItsNewVersion)
{
    const QString dir = testsupport::MakeTemporaryFolder(QStringLiteral("stamp"));
    const QString copy = dir + QStringLiteral("/launcher-1.0.0.10");
    const auto stamped =
        RunCommand(QStringLiteral(STAMP_VERSION_EXE),
                   {QStringLiteral(LAUNCHER_EXE), copy, QStringLiteral("1.0.0.10")});
    ASSERT_EQ(stamped.exitCode, 0) << stamped.output.toStdString();
    EXPECT_EQ(GetFileVersionText(copy), QStringLiteral("1.0.0.10"));
    EXPECT_TRUE(QFileInfo(copy).isExecutable());
}

TEST(FileMd5, MatchesMd5sumAndReportsFailure)
{
    const QString dir = testsupport::MakeTemporaryFolder(QStringLiteral("md5"));
    QString digest;
    EXPECT_EQ(ComputeFileMd5(WriteFile(dir + QStringLiteral("/empty"), ""), digest), 1);
    EXPECT_EQ(digest, QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));

    QByteArray big(3 * 1024 * 1024 + 17, 'x');
    for (qsizetype i = 0; i < big.size(); i += 4093)
        big[i] = static_cast<char>(i);
    const QString bigPath = WriteFile(dir + QStringLiteral("/big"), big);
    digest.clear();
    EXPECT_EQ(ComputeFileMd5(bigPath, digest), 1);
    EXPECT_EQ(digest, testsupport::Md5SumOf(bigPath));

    digest.clear();
    EXPECT_EQ(ComputeFileMd5(dir + QStringLiteral("/missing"), digest), 0);
    EXPECT_TRUE(digest.isEmpty());
}

TEST(FolderEmpty, OnlyAFolderWithoutEntriesIsEmpty)
{
    const QString dir = testsupport::MakeTemporaryFolder(QStringLiteral("empty"));
    QDir(dir).mkpath(QStringLiteral("empty"));
    QDir(dir).mkpath(QStringLiteral("withsub/sub"));
    QDir(dir).mkpath(QStringLiteral("withhidden"));
    WriteFile(dir + QStringLiteral("/withhidden/.hidden"), "x");
    EXPECT_TRUE(IsFolderEmpty(dir + QStringLiteral("/empty")));
    EXPECT_TRUE(IsFolderEmpty(dir + QStringLiteral("/missing")));
    EXPECT_FALSE(IsFolderEmpty(dir + QStringLiteral("/withsub")));
    EXPECT_FALSE(IsFolderEmpty(dir + QStringLiteral("/withhidden")));
}

TEST(LeadingInteger, ReadsLikeTheCRuntime)
{
    const std::pair<const char*, qint64> cases[] = {
        {"1001", 1001}, {"  1001", 1001}, {"0001001", 1001}, {"1001abc", 1001},
        {"-1", -1},     {"+7", 7},        {"", 0},           {"abc", 0},
        {"-", 0},       {" \t-12x", -12}, {"1000", 1000},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(LeadingInteger(QString::fromUtf8(text)), value) << text;
}
