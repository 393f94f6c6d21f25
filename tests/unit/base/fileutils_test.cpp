/*
 * Tests for the general file helpers. fileMd5 is checked against the md5sum tool and for how it
 * reports a missing file. isFolderEmpty is checked on an empty folder, a missing one, and folders
 * holding a subfolder or a hidden file. leadingInteger is checked on a table of inputs that should
 * parse the way the C runtime's leading-number readers do.
 */
#include "base/fileutils.h"

#include "support/filebytes.h"
#include "support/processrunner.h"
#include "support/temphome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace launcher;

namespace {

// Returns the path, so a file can be written and passed on in one expression. A failed write is
// reported but does not end the test.
QString writeFile(const QString& path, const QByteArray& bytes)
{
    EXPECT_TRUE(testsupport::writeFileBytes(path, bytes)) << path.toStdString();
    return path;
}

} // namespace

TEST(FileMd5, MatchesMd5sumAndReportsFailure)
{
    const QString dir = testsupport::makeTemporaryFolder(QStringLiteral("md5"));
    const Result<QString> empty = fileMd5(writeFile(dir + QStringLiteral("/empty"), ""));
    ASSERT_TRUE(empty) << empty.errorText().toStdString();
    EXPECT_EQ(empty.value(), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));

    // 3 MiB + 17 bytes, with a varying byte every 4093 positions (the char cast wraps), give a
    // hash that a run of identical bytes could not match. The result is compared with md5sum
    // rather than a fixed digest.
    QByteArray big(3 * 1024 * 1024 + 17, 'x');
    for (qsizetype i = 0; i < big.size(); i += 4093)
        big[i] = static_cast<char>(i);
    const QString bigPath = writeFile(dir + QStringLiteral("/big"), big);
    const Result<QString> whole = fileMd5(bigPath);
    ASSERT_TRUE(whole) << whole.errorText().toStdString();
    EXPECT_EQ(whole.value(), testsupport::md5SumOf(bigPath));

    // A missing file must fail with NotFound, and its message must name the path.
    const Result<QString> missing = fileMd5(dir + QStringLiteral("/missing"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.errorCode(), ErrorCode::NotFound);
    EXPECT_TRUE(missing.errorText().contains(QStringLiteral("/missing")));
}

TEST(FolderEmpty, OnlyAFolderWithoutEntriesIsEmpty)
{
    const QString dir = testsupport::makeTemporaryFolder(QStringLiteral("empty"));
    QDir(dir).mkpath(QStringLiteral("empty"));
    QDir(dir).mkpath(QStringLiteral("withsub/sub"));
    QDir(dir).mkpath(QStringLiteral("withhidden"));
    writeFile(dir + QStringLiteral("/withhidden/.hidden"), "x");
    EXPECT_TRUE(isFolderEmpty(dir + QStringLiteral("/empty")));
    // A folder that does not exist counts as empty, while a single hidden file makes a folder
    // non-empty.
    EXPECT_TRUE(isFolderEmpty(dir + QStringLiteral("/missing")));
    EXPECT_FALSE(isFolderEmpty(dir + QStringLiteral("/withsub")));
    EXPECT_FALSE(isFolderEmpty(dir + QStringLiteral("/withhidden")));
}

TEST(LeadingInteger, ReadsLikeTheCRuntime)
{
    // Leading blanks and tabs are skipped, leading zeros do not mean octal, a sign is accepted,
    // and parsing stops at the first non-digit. An input with no digits, such as "", "abc" or a
    // lone "-", gives 0.
    const std::pair<const char*, qint64> cases[] = {
        {"1001", 1001}, {"  1001", 1001}, {"0001001", 1001}, {"1001abc", 1001},
        {"-1", -1},     {"+7", 7},        {"", 0},           {"abc", 0},
        {"-", 0},       {" \t-12x", -12}, {"1000", 1000},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(leadingInteger(QString::fromUtf8(text)), value) << text;
}
