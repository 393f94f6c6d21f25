/*
 * Tests for the helpers that turn ZIP entry metadata into values the launcher uses. They cover
 * reading the extended-timestamp extra field (tag 0x5455) into EntryTimes, reading packed DOS
 * date-times as local time, mapping a host number plus external attributes to Windows attribute
 * bits, and turning those bits into Qt permissions. The helpers in the anonymous namespace build
 * extra fields byte by byte, so each test controls the exact layout the parser sees, including cut
 * and lying lengths.
 */
#include "archive/archiveentry.h"
#include "archive/entrymetadata.h"

#include "support/casename.h"
#include "support/qtprinters.h"

#include <QtEndian>

#include <gtest/gtest.h>

using namespace launcher;

namespace {

// Sentinel time: any field still equal to 42 after a call was left untouched by the parser.
constexpr qint64 kOld = 42;

// Builds one extra field: a 16-bit little-endian tag, then the data length as 16-bit
// little-endian, then the data. The length is truncated to 16 bits, which the small payloads here
// never reach.
QByteArray field(quint16 tag, const QByteArray& data)
{
    QByteArray out(4, '\0');
    qToLittleEndian<quint16>(tag, out.data());
    qToLittleEndian<quint16>(static_cast<quint16>(data.size()), out.data() + 2);
    return out + data;
}

// Signed 32-bit little-endian, so times before 1970 can be encoded, as the -3000 creation time
// below shows.
QByteArray seconds(qint32 value)
{
    QByteArray out(4, '\0');
    qToLittleEndian<qint32>(value, out.data());
    return out;
}

EntryTimes old()
{
    return EntryTimes{kOld, kOld, kOld};
}

} // namespace

// Flags 0x07 announce modification, access and creation, each followed by four bytes of seconds: 1
// + 3 × 4 = 13 data bytes, all present.
TEST(ExtendedTimestamp, ThirteenDataBytesWithAllFlagsSetAllThreeTimes)
{
    EntryTimes times = old();
    const QByteArray ut =
        field(0x5455, QByteArray(1, '\x07') + seconds(1000) + seconds(2000) + seconds(-3000));
    applyExtendedTimestamp(ut, times);
    EXPECT_EQ(times.modification, fileTimeFromUnixSeconds(1000));
    EXPECT_EQ(times.access, fileTimeFromUnixSeconds(2000));
    EXPECT_EQ(times.creation, fileTimeFromUnixSeconds(-3000));
    // Pins Unix second zero to a fixed number, so the expectations above, which all go through the
    // same function, cannot shift together unnoticed.
    EXPECT_EQ(fileTimeFromUnixSeconds(0), 116444736000000000LL);
}

TEST(ExtendedTimestamp, FiveDataBytesWithAllFlagsSetOnlyTheModificationTime)
{
    // The local form of the field: the other times are announced but not there.
    EntryTimes times = old();
    // Five data bytes hold the flags and only the modification time; the 0x7875 field that follows
    // must be skipped by its own length, not taken as the missing times.
    const QByteArray extra = field(0x5455, QByteArray(1, '\x07') + seconds(1000)) +
                             field(0x7875, QByteArray(11, '\x01'));
    applyExtendedTimestamp(extra, times);
    EXPECT_EQ(times.modification, fileTimeFromUnixSeconds(1000));
    EXPECT_EQ(times.access, kOld);
    EXPECT_EQ(times.creation, kOld);
}

TEST(ExtendedTimestamp, OtherFieldsAreSkippedAndOnlyTheFirstUtFieldCounts)
{
    EntryTimes times = old();
    // A field with another tag and 32 bytes of data, skipped by its length. The first UT field
    // sets only bit 1 (access = 77); the second would set modification to 88 but must be ignored.
    const QByteArray ntfs = field(0x000A, QByteArray(32, '\x11'));
    const QByteArray extra = ntfs + field(0x5455, QByteArray(1, '\x02') + seconds(77)) +
                             field(0x5455, QByteArray(1, '\x01') + seconds(88));
    applyExtendedTimestamp(extra, times);
    EXPECT_EQ(times.access, fileTimeFromUnixSeconds(77));
    EXPECT_EQ(times.modification, kOld);
}

TEST(ExtendedTimestamp, FieldsThatClaimMoreThanThereIsAreNotReadPastTheEnd)
{
    EntryTimes times = old();
    // left(7) keeps the 4 header bytes, the flags and 2 of the 4 seconds bytes, so the declared
    // length of 5 exceeds the 3 data bytes present.
    const QByteArray cut = field(0x5455, QByteArray(1, '\x07') + seconds(1000)).left(7);
    applyExtendedTimestamp(cut, times); // the value is cut: nothing taken
    EXPECT_EQ(times.modification, kOld);
    // A header that claims 8 data bytes but has 2, and a 2-byte input shorter than any header,
    // must both leave the times as they were.
    applyExtendedTimestamp(field(0x000A, QByteArray(8, '\0')).left(6), times);
    applyExtendedTimestamp(QByteArray("UT"), times);
    EXPECT_EQ(times.modification, kOld);
    applyExtendedTimestamp(field(0x5455, {}), times); // flags byte missing: nothing taken
    EXPECT_EQ(times.modification, kOld);
}

TEST(DosTime, IsTakenAsLocalTimeAndConvertedToUtc)
{
    // DOS date packs year − 1980 from bit 9, month from bit 5 and day in bits 0–4: 33 × 512 + 11 ×
    // 32 + 27 = 17275. The time packs hour from bit 11, minute from bit 5 and seconds / 2 in bits
    // 0–4, so 6 s is stored as 3.
    const quint32 date = (2013 - 1980) << 9 | 11 << 5 | 27;
    const quint32 time = 9 << 11 | 52 << 5 | 6 / 2;
    const QDateTime local(QDate(2013, 11, 27), QTime(9, 52, 6), Qt::LocalTime);
    EXPECT_EQ(fileTimeFromDosDate(date << 16 | time),
              fileTimeFromUnixSeconds(local.toSecsSinceEpoch()));
    EXPECT_EQ(dateTimeFromFileTime(fileTimeFromDosDate(date << 16 | time)), local.toUTC());
    EXPECT_EQ(fileTimeFromDosDate(0), 0); // month 0: no real moment
}

// One mapping case: host is the ZIP "made by" host number, external the raw 32-bit external
// attributes, expected the Windows attribute bits.
struct AttributeCase
{
    const char* name;
    int host;
    quint32 external;
    quint32 expected;
};

void PrintTo(const AttributeCase& c, std::ostream* os)
{
    *os << c.name << ": host " << c.host << std::hex << ", external 0x" << c.external << " -> 0x"
        << c.expected;
}

class AttributeMapping : public ::testing::TestWithParam<AttributeCase>
{
};

TEST_P(AttributeMapping, FollowsTheRulesOfTheHost)
{
    EXPECT_EQ(windowsAttributes(GetParam().host, GetParam().external), GetParam().expected);
}

// Hosts 0, 7, 11 and 14 take the low byte as DOS attributes, with 11 dropping 0x80. Hosts 3 and 19
// read a Unix mode from the upper 16 bits: mode 0x81A4 has owner write and gives archive 0x20;
// mode 0x8124 has none and gives 0x21; directory mode 0x41ED gives 0x30. Host 19 with upper bits
// zero thus gives 0x21.
INSTANTIATE_TEST_SUITE_P(
    Hosts, AttributeMapping,
    ::testing::Values(AttributeCase{"MsDosArchive", 0, 0x2020, 0x20},
                      AttributeCase{"NtfsHighBitDropped", 11, 0x37 | 0x80, 0x37},
                      AttributeCase{"MacintoshDirectory", 7, 0x10, 0x10},
                      AttributeCase{"VfatHiddenReadOnly", 14, 0x03, 0x03},
                      AttributeCase{"UnixWritableFile", 3, 0x81A40000, 0x20}, // -rw-r--r--
                      AttributeCase{"UnixReadOnlyFile", 3, 0x81240000, 0x21}, // -r--r--r--
                      AttributeCase{"UnixDirectory", 3, 0x41ED0010, 0x30},    // drwxr-xr-x
                      // Low bits mean nothing here.
                      AttributeCase{"OsxLowBitsIgnored", 19, 0x02, 0x21}),
    testsupport::CaseName());

// Archive alone gives read to everyone and write only to the owner and user, while any set
// including ReadOnly must carry no write bit at all.
TEST(AttributeMapping, ReadOnlyClearsTheWriteBits)
{
    EXPECT_EQ(permissionsFor(attributes::Archive),
              QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::WriteOwner |
                  QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    EXPECT_FALSE(permissionsFor(attributes::ReadOnly | attributes::Hidden) &
                 (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther));
}
