#include "platform/files.h"

#include "support/filebytes.h"
#include "support/temphome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <gtest/gtest.h>

using namespace launcher;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

TEST(Files, CurrentExecutableIsThisTestProgram)
{
    EXPECT_EQ(currentExecutablePath(),
              QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
}

TEST(Files, AtomicCopyReplacesTheWholeFileAndSetsTheMode)
{
    const QString dir = testsupport::MakeTemporaryFolder(QStringLiteral("copy"));
    const QString source = QStringLiteral(LAUNCHER_EXE);
    const QString destination = dir + QStringLiteral("/installed");
    // Longer than the source: no tail may remain.
    ASSERT_TRUE(WriteFileBytes(destination, QByteArray(10 * 1024 * 1024, 'o')));
    ASSERT_TRUE(atomicCopyFile(source, destination, true).ok());
    EXPECT_EQ(ReadFileBytes(destination), ReadFileBytes(source));
    EXPECT_TRUE(QFileInfo(destination).isExecutable());
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("installed")});
}

TEST(Files, AtomicCopyFailuresLeaveNothingBehind)
{
    const QString dir = testsupport::MakeTemporaryFolder(QStringLiteral("copy-fail"));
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
    const QString dir = testsupport::MakeTemporaryFolder(QStringLiteral("write"));
    const QString path = dir + QStringLiteral("/settings.ini");
    ASSERT_TRUE(atomicWriteFile(path, "a").ok());
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(atomicWriteFile(path, "bb").ok());
    EXPECT_EQ(ReadFileBytes(path), QByteArray("bb"));
    const QFile::Permissions mode = QFile::permissions(path);
    EXPECT_TRUE(mode & QFile::WriteOwner);
    EXPECT_FALSE(mode & (QFile::ReadGroup | QFile::ReadOther));
}
