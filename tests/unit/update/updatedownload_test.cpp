// The digests taken while the download arrives are those of the file it
// leaves, however the network's pieces and our blocks fall.
#include "update/digestlane.h"
#include "update/streamdigests.h"
#include "update/updatedownload.h"
#include "update/updatetrailer.h"

#include "platform/privatefile.h"
#include "support/filebytes.h"
#include "support/loopbackhttpserver.h"
#include "support/processrunner.h"

#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

using namespace launcher;
using namespace testsupport;

namespace {

// Each parameter case is sized around this block size, so each falls on a different side of a
// block boundary.
constexpr qsizetype kBlock = UpdateDownload::kBlockSize;

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // Seed 7 makes every run serve the same bytes. Only whole 32-bit words are filled this way.
    // The 0 to 3 trailing bytes each get their own index, so size 1 gives the single byte 0.
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    for (qsizetype i = size / 4 * 4; i < size; ++i)
        bytes[i] = static_cast<char>(i);
    return bytes;
}

QByteArray md5(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

QByteArray sha256(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

struct SizeCase
{
    const char* name;
    qsizetype size;
};

class DownloadDigestsTest : public ::testing::TestWithParam<SizeCase>
{
};

} // namespace

TEST_P(DownloadDigestsTest, AreTheOneShotDigestsOfTheFileWritten)
{
    const qsizetype size = GetParam().size;
    const QByteArray body = randomBytes(size);
    LoopbackHttpServer server;
    server.serve("/update", httpReply(200, body));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QNetworkAccessManager manager;
    UpdateDownload::Limits limits;
    limits.sizeCap = qint64(1) << 30;
    UpdateDownload download(manager, QUrl(server.baseUrl() + QStringLiteral("/update")),
                            dir.filePath(QStringLiteral("update")), limits);
    bool complete = false;
    std::optional<Status> stopped;
    QObject::connect(&download, &UpdateDownload::complete, [&] { complete = true; });
    QObject::connect(&download, &UpdateDownload::stopped,
                     [&](const Status& why) { stopped = why; });
    // Waits up to 60000 ms for either signal, and whichever fires first ends the wait.
    ASSERT_TRUE(waitFor([&] { return complete || stopped; }, 60000));
    // stopped is dereferenced only when complete is false, and since the wait succeeded the
    // stopped signal must then have filled it.
    ASSERT_TRUE(complete) << stopped->errorText().toStdString();

    const PrivateFile file = download.takeFile();
    const QByteArray written = readFileBytes(file.path());
    ASSERT_EQ(written, body);
    const StreamDigests& digests = download.digests();
    EXPECT_TRUE(digests.outcome().ok());
    EXPECT_EQ(digests.size(), size);
    EXPECT_EQ(digests.md5(), md5(written));
    // The signature covers all but a trailer of up to the held-back size.
    for (const qsizetype trailer : {qsizetype(0), qsizetype(1), kMaxUpdateTrailerSize}) {
        // qMax keeps the prefix length at zero or more when the trailer is longer than the file.
        // For example, OneByte with trailer 1 checks the digest of 0 bytes.
        const qsizetype length = qMax<qsizetype>(0, size - trailer);
        EXPECT_EQ(digests.sha256Of(length), sha256(written.left(length))) << length;
    }
}

// The lambda names each instance after its case, so a failing size shows in the test name, such as
// the suffix OneBlock.
INSTANTIATE_TEST_SUITE_P(
    BlockBoundaries, DownloadDigestsTest,
    ::testing::Values(SizeCase{"OneByte", 1}, SizeCase{"BlockLessOne", kBlock - 1},
                      SizeCase{"OneBlock", kBlock}, SizeCase{"BlockAndOne", kBlock + 1},
                      SizeCase{"SeveralMegabytes", 7 * kBlock + 12345}),
    [](const ::testing::TestParamInfo<SizeCase>& param) { return param.param.name; });

// An empty stream still has its digests: those of no bytes.
TEST(StreamDigests, OfNothingAreTheDigestsOfNoBytes)
{
    // Given the held-back trailer size, then finished with nothing pushed. finish reports through
    // its callback, so the test polls for it.
    StreamDigests digests(kMaxUpdateTrailerSize);
    bool done = false;
    digests.finish([&] { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_TRUE(digests.outcome().ok());
    EXPECT_EQ(digests.size(), 0);
    EXPECT_EQ(digests.md5(), md5({}));
    EXPECT_EQ(digests.sha256Of(0), sha256({}));
}

// A consumer that refuses a block fails its lane: the lane says so and
// hands it nothing more, so no digest of a gap passes for the whole.
TEST(DigestLane, ReportsAConsumerThatFailsAndFeedsItNothingAfter)
{
    constexpr int kBlocks = 6;
    const struct
    {
        const char* name;
        int failingBlock; // -1: none
    } cases[] = {{"none fails", -1}, {"the first fails", 0}, {"a middle one fails", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // consumed and ended are atomics because the lane's callbacks write them and this thread
        // reads them.
        std::atomic<int> consumed = 0;
        QByteArray seen;
        DigestLane lane([&](const QByteArray& block) {
            seen += block;
            // Returns false only for the block whose index equals failingBlock. The post-increment
            // still counts that block, so a failure at index 3 leaves consumed at 4.
            return consumed++ != c.failingBlock;
        });
        QByteArray pushed;
        for (int i = 0; i < kBlocks; ++i) {
            // Each block has its own length (1000 + i) and its own letter, so a dropped, repeated
            // or swapped block changes seen.
            const QByteArray block(1000 + i, static_cast<char>('a' + i));
            pushed += block;
            lane.push(block);
        }
        std::atomic<bool> ended = false;
        lane.close([&] { ended = true; });
        ASSERT_TRUE(waitFor([&] { return ended.load(); }));
        EXPECT_EQ(lane.failed(), c.failingBlock >= 0);
        const int expected = c.failingBlock >= 0 ? c.failingBlock + 1 : kBlocks;
        EXPECT_EQ(consumed.load(), expected);
        // Comparing seen with the same-length prefix of pushed checks both the order and that
        // nothing before the stop was skipped.
        EXPECT_EQ(seen, pushed.left(seen.size())) << "blocks came out of order";
    }
}
