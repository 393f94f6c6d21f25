#include "platform/files.h"

#include "platform/atomicfile.h"
#include "support/filebytes.h"
#include "support/temphome.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <gtest/gtest.h>

using namespace launcher;
using testsupport::readFileBytes;
using testsupport::writeFileBytes;

TEST(Files, CurrentExecutableIsThisTestProgram)
{
    EXPECT_EQ(currentExecutablePath(),
              QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
}

TEST(Files, AtomicCopyReplacesTheWholeFileAndSetsTheMode)
{
    const QString dir = testsupport::makeTemporaryFolder(QStringLiteral("copy"));
    const QString source = QStringLiteral(LAUNCHER_EXE);
    const QString destination = dir + QStringLiteral("/installed");
    // Longer than the source: no tail may remain.
    ASSERT_TRUE(writeFileBytes(destination, QByteArray(10 * 1024 * 1024, 'o')));
    ASSERT_TRUE(atomicCopyFile(source, destination, true).ok());
    EXPECT_EQ(readFileBytes(destination), readFileBytes(source));
    EXPECT_TRUE(QFileInfo(destination).isExecutable());
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("installed")});
}

TEST(Files, AtomicCopyFailuresLeaveNothingBehind)
{
    const QString dir = testsupport::makeTemporaryFolder(QStringLiteral("copy-fail"));
    const Status noFolder =
        atomicCopyFile(QStringLiteral(LAUNCHER_EXE), dir + QStringLiteral("/no/x"), true);
    EXPECT_EQ(noFolder.systemError(), ENOENT);
    EXPECT_EQ(noFolder.errorCode(), ErrorCode::NotFound);
    const Status noSource =
        atomicCopyFile(dir + QStringLiteral("/none"), dir + QStringLiteral("/x"), true);
    EXPECT_EQ(noSource.systemError(), ENOENT);
    EXPECT_TRUE(
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST(Files, AtomicWriteKeepsTheModeOfTheFileItReplaces)
{
    const QString dir = testsupport::makeTemporaryFolder(QStringLiteral("write"));
    const QString path = dir + QStringLiteral("/settings.ini");
    ASSERT_TRUE(atomicWriteFile(path, "a").ok());
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(atomicWriteFile(path, "bb").ok());
    EXPECT_EQ(readFileBytes(path), QByteArray("bb"));
    const QFile::Permissions mode = QFile::permissions(path);
    EXPECT_TRUE(mode & QFile::WriteOwner);
    EXPECT_FALSE(mode & (QFile::ReadGroup | QFile::ReadOther));
}

TEST(AtomicTemporaries, OneNamingSchemeTellsThemFromOtherFiles)
{
    const std::pair<const char*, bool> cases[] = {
        {".quorvel-launcher.new-a1B2c3", true},
        {".Tesmora《Quorvel》.desktop.new-ZZ09zz", true},
        {".quorvel-launcher.a1B2c3", false}, // no marker: could be anyone's
        {"quorvel-launcher.new-a1B2c3", false},
        {".quorvel-launcher.new-a1B2c", false},
        {".quorvel-launcher.new-a1B2c3d", false},
        {".quorvel-launcher.new-a1B2c!", false},
        {".new-a1B2c3", false},
        {"systemset.ini", false},
    };
    for (const auto& [name, temporary] : cases)
        EXPECT_EQ(isAtomicTemporaryName(QString::fromUtf8(name)), temporary) << name;

    const QString dir = testsupport::makeTemporaryFolder(QStringLiteral("scheme"));
    AtomicFile file(dir + QStringLiteral("/systemset.ini"));
    ASSERT_TRUE(file.open());
    EXPECT_TRUE(isAtomicTemporaryName(QFileInfo(file.temporaryPath()).fileName()))
        << file.temporaryPath().toStdString();
}

// A crashed writer's temporary is unlocked and goes with the next write into
// its folder; a live writer's is locked and stays.
TEST(AtomicTemporaries, StaleOnesGoALiveWritersStays)
{
    const QString dir = testsupport::makeTemporaryFolder(QStringLiteral("stale"));
    const QString stale = dir + QStringLiteral("/.quorvel-launcher.new-Ab12Cd");
    const QString others[] = {dir + QStringLiteral("/.quorvel-launcher.Ab12Cd"),
                              dir + QStringLiteral("/notes.txt")};
    ASSERT_TRUE(writeFileBytes(stale, "half a launcher"));
    for (const QString& other : others)
        ASSERT_TRUE(writeFileBytes(other, "not ours"));

    AtomicFile live(dir + QStringLiteral("/systemset.ini"));
    ASSERT_TRUE(live.open());
    ASSERT_TRUE(live.write("[Setting]\r\n", 11));
    AtomicFile next(dir + QStringLiteral("/quorvel-launcher"));
    ASSERT_TRUE(next.open());
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_TRUE(QFile::exists(live.temporaryPath()));
    EXPECT_EQ(removeStaleTemporaries(dir), QStringList());
    for (const QString& other : others)
        EXPECT_TRUE(QFile::exists(other)) << other.toStdString();

    ASSERT_TRUE(live.commit());
    ASSERT_TRUE(next.commit());
    EXPECT_EQ(readFileBytes(dir + QStringLiteral("/systemset.ini")), QByteArray("[Setting]\r\n"));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral(".quorvel-launcher.Ab12Cd"), QStringLiteral("notes.txt"),
                           QStringLiteral("quorvel-launcher"), QStringLiteral("systemset.ini")}));

    ASSERT_TRUE(writeFileBytes(stale, "half a launcher"));
    EXPECT_EQ(removeStaleTemporaries(dir), QStringList{stale});
}

TEST(AtomicTemporaries, AnAbandonedWriteRemovesItsTemporary)
{
    const QString dir = testsupport::makeTemporaryFolder(QStringLiteral("abandoned"));
    QString temporary;
    {
        AtomicFile file(dir + QStringLiteral("/x"));
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write("abc", 3));
        temporary = file.temporaryPath();
        EXPECT_TRUE(QFile::exists(temporary));
    }
    EXPECT_FALSE(QFile::exists(temporary));
    EXPECT_TRUE(
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST(AtomicTemporaries, TheFileArrivesWithItsModeAndTimes)
{
    const QString dir = testsupport::makeTemporaryFolder(QStringLiteral("mode"));
    const QString path = dir + QStringLiteral("/entry.desktop");
    const QDateTime access = QDateTime::fromSecsSinceEpoch(1385545926, Qt::UTC);
    const QDateTime modified = QDateTime::fromMSecsSinceEpoch(1385113720500, Qt::UTC);
    AtomicFile file(path);
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    file.setTimes(access, modified);
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.write("x", 1));
    ASSERT_TRUE(file.commit());
    const QFileInfo info(path);
    EXPECT_EQ(info.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(info.lastModified().toUTC(), modified);
    EXPECT_EQ(info.lastRead().toUTC(), access);
}
