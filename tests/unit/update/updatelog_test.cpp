/*
 * Tests the update log: how a line is formatted and how it is encoded on disk. They also cover
 * appending without creating folders, deleting an oversize log by trim, and what happens when
 * another process holds the file's lock or a pipe stands in its place. UpdateLogFile is built from
 * a path alone, so tests create fresh ones freely, and each fixture test works in its own
 * temporary folder. append reports success as a bool, while trim returns a Result whose value
 * tells whether the file was deleted.
 */
#include "update/updatelog.h"

#include "support/filebytes.h"
#include "support/processrunner.h"
#include "support/temphome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using namespace launcher;
using testsupport::readFileBytes;
using testsupport::readUtf16Lines;

namespace {

// Builds a local date and time so the formatted text can be compared exactly.
QDateTime at(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

class UpdateLogTest : public ::testing::Test
{
protected:
    QString m_dir = testsupport::makeTemporaryFolder(QStringLiteral("log"));
    QString m_path = m_dir + QStringLiteral("/update.log");
};

} // namespace

TEST(UpdateLogFormat, NumbersArePaddedWithBlanks)
{
    // Month, day, hour, minute and second are right-aligned to width 2 with a blank. After the
    // separating blank, hour 9 therefore shows as two blanks, as in "18  9".
    const std::pair<QDateTime, const char*> cases[] = {
        {at(2016, 1, 18, 9, 5, 3), "2016- 1-18  9: 5: 3 : \tUpdateModule\tmsg"},
        {at(2026, 12, 1, 23, 59, 0), "2026-12- 1 23:59: 0 : \tUpdateModule\tmsg"},
        {at(2020, 10, 10, 0, 10, 45), "2020-10-10  0:10:45 : \tUpdateModule\tmsg"},
    };
    for (const auto& [time, expected] : cases)
        EXPECT_EQ(formatUpdateLogLine(time, QStringLiteral("msg")), QString::fromUtf8(expected));
}

TEST_F(UpdateLogTest, LinesAreUtf16LittleEndianWithCrLfAndNoBom)
{
    UpdateLogFile log(m_path);
    ASSERT_TRUE(log.append(QStringLiteral("A"), at(2016, 1, 18, 9, 5, 3)));
    ASSERT_TRUE(log.append(QStringLiteral("校验"), at(2016, 1, 18, 9, 5, 4)));

    const QByteArray bytes = readFileBytes(m_path);
    const QString first = formatUpdateLogLine(at(2016, 1, 18, 9, 5, 3), QStringLiteral("A"));
    // Each line takes two bytes per character, plus two characters for CR LF. The second line's
    // time has the same width and its message is one character longer, hence the extra 1.
    ASSERT_EQ(bytes.size(), (first.size() + 2) * 2 + (first.size() + 1 + 2) * 2);
    EXPECT_EQ(bytes.left(4), QByteArray("2\0000\000", 4)); // no BOM, low byte first
    const QByteArray crlf("\r\0\n\0", 4);
    // CR LF must follow the first line's characters directly, with nothing between.
    EXPECT_EQ(bytes.mid((first.size()) * 2, 4), crlf);
    EXPECT_TRUE(
        bytes.endsWith(QByteArray(QByteArray("\x21\x68\x8c\x9a", 4) + crlf))); // U+6821 U+9A8C
    EXPECT_EQ(readUtf16Lines(m_path).size(), 2);
}

TEST_F(UpdateLogTest, AppendsToAnExistingLogAndNeverCreatesFolders)
{
    UpdateLogFile log(m_path);
    ASSERT_TRUE(log.append(QStringLiteral("one"), QDateTime::currentDateTime()));
    ASSERT_TRUE(log.append(QStringLiteral("two"), QDateTime::currentDateTime()));
    const QStringList lines = readUtf16Lines(m_path);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("\tUpdateModule\tone")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("\tUpdateModule\ttwo")));

    const QString missing = m_dir + QStringLiteral("/no/such/folder/update.log");
    EXPECT_FALSE(
        UpdateLogFile(missing).append(QStringLiteral("lost"), QDateTime::currentDateTime()));
    EXPECT_FALSE(QDir(m_dir + QStringLiteral("/no")).exists());
}

TEST_F(UpdateLogTest, TrimDeletesOnlyAboveTheLimit)
{
    // The log at exactly the limit must survive, and one byte more must be deleted. resize sets
    // the size directly, without writing content line by line.
    for (const qint64 size : {kUpdateLogLimit, kUpdateLogLimit + 1}) {
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(file.resize(size));
        file.close();
        const Result<bool> trimmed = UpdateLogFile(m_path).trim();
        ASSERT_TRUE(trimmed) << trimmed.errorText().toStdString();
        EXPECT_EQ(trimmed.value(), size > kUpdateLogLimit) << size;
        EXPECT_EQ(QFile::exists(m_path), size == kUpdateLogLimit) << size;
    }
    // The last loop pass deleted the file, so this trims a log that no longer exists.
    const Result<bool> missing = UpdateLogFile(m_path).trim();
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing.value()); // missing file: nothing to do
}

// Another process holds the log (flock(1) takes the same lock we honour):
// our line is lost and the file is neither truncated nor trimmed.
TEST_F(UpdateLogTest, ALogHeldByAnotherProcessLosesTheLineAndKeepsItsBytes)
{
    UpdateLogFile log(m_path);
    ASSERT_TRUE(log.append(QStringLiteral("before"), QDateTime::currentDateTime()));
    const QByteArray before = readFileBytes(m_path);

    QProcess holder;
    // flock holds an exclusive lock on the log while sh prints held and then blocks reading a line
    // from its input.
    holder.start(QStringLiteral("flock"),
                 {QStringLiteral("--exclusive"), m_path, QStringLiteral("sh"), QStringLiteral("-c"),
                  QStringLiteral("echo held; read _")});
    ASSERT_TRUE(holder.waitForStarted());
    // Polls until the holder reports that the lock is taken, or stops early if the process exits,
    // which the next assertion then rejects.
    ASSERT_TRUE(testsupport::waitFor([&] {
        holder.waitForReadyRead(100);
        return holder.readAll().contains("held") || holder.state() != QProcess::Running;
    }));
    ASSERT_EQ(holder.state(), QProcess::Running);

    EXPECT_FALSE(log.append(QStringLiteral("lost"), QDateTime::currentDateTime()));
    EXPECT_EQ(readFileBytes(m_path), before);

    // The newline ends the read, so the shell exits and flock releases the lock.
    holder.write("\n");
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(30000));
    EXPECT_TRUE(log.append(QStringLiteral("after"), QDateTime::currentDateTime()));
    // Only the before and after lines are there, since the refused line was never written.
    EXPECT_EQ(readUtf16Lines(m_path).size(), 2);
}

// A pipe where the log should be has no size to judge: trimming leaves it
// and returns at once instead of waiting for a writer.
TEST_F(UpdateLogTest, TrimDoesNotWaitOnAPipeInPlaceOfTheLog)
{
    const QByteArray fifo = QFile::encodeName(m_path);
    ASSERT_EQ(::mkfifo(fifo.constData(), 0644), 0);
    // trim runs on another thread so that a blocking open of the pipe cannot hang the test itself,
    // and the wait is bounded at 30 s.
    auto trimmed = std::async(std::launch::async, [&] { return UpdateLogFile(m_path).trim(); });
    const bool returned = trimmed.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    if (!returned) {
        // Let the stuck open finish so the test can end.
        const int writer = ::open(fifo.constData(), O_WRONLY);
        ::close(writer);
    }
    EXPECT_TRUE(returned);
    const Result<bool> trim = trimmed.get();
    ASSERT_TRUE(trim);
    EXPECT_FALSE(trim.value());
    EXPECT_TRUE(QFileInfo(m_path).exists());
    // append refuses the pipe as well.
    EXPECT_FALSE(UpdateLogFile(m_path).append(QStringLiteral("x"), QDateTime::currentDateTime()));
}
