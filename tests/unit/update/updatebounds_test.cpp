// Bounds on the update channel against servers that drip, never end, or
// send what will be refused: each transfer ends by its bound with a log
// line, leaves no refused file, and holds little memory. The times are
// printed, not asserted.
#include "selfupdatefixture.h"

#include <QElapsedTimer>

#include <cstdio>

using namespace updatetest;

namespace {

// A kB figure of /proc/self/status, in bytes.
qint64 memoryFigure(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(QByteArray(field + ':')))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// Makes the peak resident size start again from the current one.
bool resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

QByteArray head(int status, const QByteArray& headers)
{
    return "HTTP/1.1 " + QByteArray::number(status) + " Canned\r\n" + headers +
           "Connection: close\r\n\r\n";
}

CannedResponse drip(const QByteArray& head, int intervalMs)
{
    return {head, false, [] { return QByteArrayLiteral("x"); }, intervalMs};
}

CannedResponse endless(const QByteArray& head)
{
    return {head, false, [piece = QByteArray(64 * 1024, 'z')] { return piece; }, 0};
}

class UpdateBoundsTest : public SelfUpdateTest
{
protected:
    // Runs the check with the peak memory and the time it took.
    QStringList measuredCheck(const char* name)
    {
        EXPECT_TRUE(resetPeakMemory());
        const qint64 before = memoryFigure("VmRSS");
        QElapsedTimer clock;
        clock.start();
        QStringList lines = runCheck();
        m_peakGrowth = memoryFigure("VmHWM") - before;
        std::printf("%s: %lld ms, peak memory +%lld KiB, server sent %lld KiB\n", name,
                    static_cast<long long>(clock.elapsed()),
                    static_cast<long long>(m_peakGrowth / 1024),
                    static_cast<long long>(m_server.bytesSent() / 1024));
        return lines;
    }

    qint64 m_peakGrowth = 0;
};

constexpr qint64 kMemoryBound = 48 << 20;

} // namespace

TEST_F(UpdateBoundsTest, ADrippingVersionCheckFailsAtTheCheckBoundLoggedAsNoUpdate)
{
    // One byte every 100 ms keeps the 1000 ms stall bound from ever firing.
    m_settings.checkTimeoutMs = 1500;
    m_server.serve(kPage, drip(head(200, "Content-Length: 1000\r\n"), 100));
    EXPECT_EQ(measuredCheck("dripping check"),
              QStringList({QStringLiteral("Http QueryInfoStatusCode:200"),
                           QStringLiteral("Try Download File Exception"),
                           QStringLiteral("Transfer took longer than 1500 ms")}) +
                  noUpdate(QString()));
    expectEnded(UpdateRunEnd::Stage::Check, ErrorCode::Timeout);
    expectNothingReplaced();
}

TEST_F(UpdateBoundsTest, ADrippingDownloadIsDroppedBelowTheRateFloor)
{
    m_settings.rateWindowMs = 500;
    m_settings.minBytesPerSecond = 1024;
    offer(drip(head(200, "Content-Length: 100000\r\n"), 50));
    const QStringList lines = measuredCheck("dripping download");
    ASSERT_EQ(lines.size(), 7) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.mid(0, 5), downloadStart(100000));
    EXPECT_EQ(lines[5], QStringLiteral("Try Download File Exception"));
    EXPECT_TRUE(lines[6].startsWith(QStringLiteral("Transfer too slow,")) &&
                lines[6].endsWith(QStringLiteral(" bytes in 500 ms,less than 1024 bytes/s")))
        << lines[6].toStdString();
    expectEnded(UpdateRunEnd::Stage::Download, ErrorCode::Timeout);
    expectNothingReplaced();
}

TEST_F(UpdateBoundsTest, AnEndlessCheckAnswerStopsAtItsLimit)
{
    m_server.serve(kPage, endless(head(200, "")));
    EXPECT_EQ(
        measuredCheck("endless check answer"),
        QStringList({QStringLiteral("Http QueryInfoStatusCode:200"),
                     QStringLiteral("Server response too long(1024 bytes or more),ignored")}) +
            noUpdate(QString()));
    expectEnded(UpdateRunEnd::Stage::Check, ErrorCode::InvalidInput);
    EXPECT_LT(m_peakGrowth, kMemoryBound);
}

// Refused on their headers: the endless bodies behind them are not read,
// and no file stays, not even an empty one.
TEST_F(UpdateBoundsTest, RepliesRefusedOnTheirHeadersAreAbortedAndLeaveNoFile)
{
    const struct
    {
        const char* name;
        QByteArray head;
        QStringList tail;
    } cases[] = {
        {"no length",
         head(200, ""),
         {QStringLiteral("Http QueryInfoStatusCode:200"), QStringLiteral("Content length:0"),
          QStringLiteral("ERROR!Before download dwFileSize == dwToatlSize,exit")}},
        {"over the cap",
         head(200, "Content-Length: 268435457\r\n"),
         {QStringLiteral("Http QueryInfoStatusCode:200"),
          QStringLiteral("Content length:268435457"),
          QStringLiteral("Update refused.Content length over limit:268435456")}},
        {"error status", head(500, ""), {QStringLiteral("Http QueryInfoStatusCode:500")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(updateLogPath());
        offer(endless(c.head));
        EXPECT_EQ(measuredCheck(c.name), downloadStart(0).mid(0, 3) + c.tail);
        EXPECT_FALSE(QFile::exists(updateDownloadPath()));
        EXPECT_LT(m_peakGrowth, kMemoryBound);
    }
    expectNothingReplaced();
}

// A body that arrives faster than it is written waits in a bounded buffer.
TEST_F(UpdateBoundsTest, ALongDownloadHoldsABoundedAmountOfMemory)
{
    constexpr qint64 kLength = 96 << 20;
    m_settings.transferBufferBytes = 256 * 1024;
    offer(endless(head(200, "Content-Length: " + QByteArray::number(kLength) + "\r\n")));
    const QStringList lines = measuredCheck("96 MiB download");
    ASSERT_EQ(lines.size(), 8) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines[5], QStringLiteral("Finish download,file size=%1").arg(kLength));
    EXPECT_EQ(lines[7], QStringLiteral("Update refused.File is not signed"));
    EXPECT_LT(m_peakGrowth, kMemoryBound);
    EXPECT_FALSE(QFile::exists(updateDownloadPath()));
    expectNothingReplaced();
}
