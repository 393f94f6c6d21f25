/*
 * Tests StreamDigests, which takes a byte stream in chunks through add, completes on its own time
 * after finish and then reports through a callback. Afterwards it gives the MD5 of the whole
 * stream and the SHA-256 of each prefix whose length lies within the held-back tail. The tests cut
 * the same stream in many ways and compare against one-shot hashes; a further test drops objects
 * before they finish.
 */
#include "update/streamdigests.h"

#include "support/processrunner.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <vector>

using namespace launcher;

namespace {

// With 100 held back, a 1000-byte stream gives SHA-256 only for prefix lengths 900 through 1000.
constexpr qsizetype kHeldBack = 100;

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return bytes;
}

QByteArray sha256(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

} // namespace

// The held-back tail must come out right however the stream is cut: chunks
// smaller than it, exactly it, straddling it, one large chunk, empty ones.
TEST(StreamDigests, DigestsDoNotDependOnHowTheStreamIsCut)
{
    const QByteArray stream = randomBytes(1000);
    // Every cut adds up to 1000 bytes; {99, 1, 900} ends its second chunk exactly where the
    // 900-byte tail would start counting.
    const std::vector<std::vector<qsizetype>> cuts = {
        {1000},     {1, 999},         {99, 1, 900},      {100, 100, 800}, {900, 99, 1},
        {899, 101}, {0, 500, 0, 500}, {7, 7, 7, 7, 972}, {999, 1},        {50, 50, 50, 850},
    };
    for (const std::vector<qsizetype>& cut : cuts) {
        SCOPED_TRACE(::testing::PrintToString(cut));
        StreamDigests digests(kHeldBack);
        qsizetype at = 0;
        for (const qsizetype size : cut) {
            digests.add(stream.mid(at, size));
            at += size;
        }
        bool done = false;
        // finish reports back later, so the test spins the event loop until the callback has run.
        digests.finish([&] { done = true; });
        ASSERT_TRUE(testsupport::waitFor([&] { return done; }));
        EXPECT_EQ(digests.md5(), QCryptographicHash::hash(stream, QCryptographicHash::Md5));
        for (const qint64 length : {900, 901, 950, 999, 1000})
            EXPECT_EQ(digests.sha256Of(length), sha256(stream.left(length))) << length;
        // Prefixes already hashed past cannot be had.
        EXPECT_EQ(digests.sha256Of(899), std::nullopt);
        // A prefix longer than the stream has no digest.
        EXPECT_EQ(digests.sha256Of(1001), std::nullopt);
    }
}

TEST(StreamDigests, AStreamShorterThanTheTailKeepsEveryPrefix)
{
    // Sixty bytes fit wholly within the 100-byte tail, so every prefix down to the empty one stays
    // available.
    const QByteArray stream = randomBytes(60);
    StreamDigests digests(kHeldBack);
    digests.add(stream.left(30));
    digests.add(stream.mid(30));
    bool done = false;
    digests.finish([&] { done = true; });
    ASSERT_TRUE(testsupport::waitFor([&] { return done; }));
    EXPECT_EQ(digests.sha256Of(0), sha256({}));
    EXPECT_EQ(digests.sha256Of(60), sha256(stream));
}

// Going away with chunks still queued and no finish must neither hang nor crash.
TEST(StreamDigests, CanBeDroppedMidStream)
{
    // Sixty-four chunks of 1 MiB are queued, so work is still pending when the object is
    // destroyed.
    auto digests = std::make_unique<StreamDigests>(kHeldBack);
    const QByteArray chunk = randomBytes(1 << 20);
    for (int i = 0; i < 64; ++i)
        digests->add(chunk);
    digests.reset();
    bool done = false;
    {
        // This object is destroyed right after finish, before its callback could run.
        StreamDigests finishing(kHeldBack);
        finishing.add(chunk);
        finishing.finish([&] { done = true; });
    }
    // Processing events gives any callback already queued its chance to run before done is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(done) << "a digest gone before it finished still reported back";
}
