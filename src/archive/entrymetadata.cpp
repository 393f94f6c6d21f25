/*
 * Converts ZIP entry metadata into Windows-style attribute bits, Qt permissions and FILETIME
 * values, which count 100-ns ticks since 1601 UTC. DOS stamps and Unix seconds from the UT extra
 * field both become that unit, and dateTimeFromFileTime() turns it back into a QDateTime for
 * setting file times.
 */
#include "archive/entrymetadata.h"

#include "archive/archiveentry.h"

#include <QtEndian>

#include <algorithm>

namespace launcher {
namespace {

// The seconds between the FILETIME origin and the Unix epoch.
constexpr qint64 kSecondsFrom1601To1970 = 11644473600LL;
constexpr qint64 kTicksPerSecond = 10000000LL;
constexpr quint16 kUnixTimeTag = 0x5455; // "UT"

// Hosts whose external attributes keep DOS attribute bits in the low byte; for other hosts the
// high 16 bits are read as a Unix mode.
bool keepsLowDosBits(int hostSystem)
{
    // MS-DOS/FAT, Macintosh, NTFS, VFAT.
    return hostSystem == 0 || hostSystem == 7 || hostSystem == 11 || hostSystem == 14;
}

quint16 read16(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.data() + at);
}

} // namespace

quint32 windowsAttributes(int hostSystem, quint32 externalAttributes)
{
    using namespace attributes;
    if (keepsLowDosBits(hostSystem))
        return externalAttributes & (ReadOnly | Hidden | System | Directory | Archive);
    quint32 result = Archive;
    // 0x40000000 is the Unix directory type bit moved into the high half, and 0x00800000 is the
    // owner write bit. So mode 0644 keeps write access, while 0444 becomes read-only.
    if (externalAttributes & 0x40000000u)
        result |= Directory;
    if (!(externalAttributes & 0x00800000u)) // owner write bit of a Unix mode
        result |= ReadOnly;
    return result;
}

QFileDevice::Permissions permissionsFor(quint32 windowsAttributes)
{
    QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::ReadUser |
                                           QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (!(windowsAttributes & attributes::ReadOnly))
        permissions |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    return permissions;
}

qint64 fileTimeFromUnixSeconds(qint64 seconds)
{
    return (seconds + kSecondsFrom1601To1970) * kTicksPerSecond;
}

QDateTime dateTimeFromFileTime(qint64 fileTime)
{
    // Example: a fileTime of exactly 11644473600 × 10^7 gives 0 ms, the Unix epoch; the division
    // drops sub-millisecond ticks.
    const qint64 msecs = fileTime / 10000 - kSecondsFrom1601To1970 * 1000;
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

qint64 fileTimeFromDosDate(quint32 dosDateTime)
{
    // The date sits in the high 16 bits, with the day in bits 0–4, the month in 5–8 and the years
    // since 1980 in 9–15. The time keeps hours in 11–15, minutes in 5–10 and halved seconds in
    // 0–4, so a stored 29 means 58 seconds.
    const quint32 date = dosDateTime >> 16;
    const quint32 time = dosDateTime & 0xFFFF;
    const QDate day(1980 + int(date >> 9), int((date >> 5) & 0x0F), int(date & 0x1F));
    const QTime clock(int(time >> 11), int((time >> 5) & 0x3F), int(2 * (time & 0x1F)));
    const QDateTime local(day, clock, Qt::LocalTime);
    // A month of 0 or 13, a day of 0 or an hour of 24 makes QDate or QTime invalid, and the result
    // is 0.
    if (!day.isValid() || !clock.isValid() || !local.isValid())
        return 0;
    // Milliseconds become 100-ns ticks when multiplied by 10000, and then the 1601 offset is
    // added.
    return local.toMSecsSinceEpoch() * 10000 + kSecondsFrom1601To1970 * kTicksPerSecond;
}

void applyExtendedTimestamp(QByteArrayView extraField, EntryTimes& times)
{
    const qsizetype length = extraField.size();
    qsizetype position = 0;
    // A record needs its 4-byte header plus the flags byte, hence the strict comparison. A size
    // that reaches past the end is cut back to the field's length by dataEnd.
    while (position + 4 < length) {
        const quint16 tag = read16(extraField, position);
        const qsizetype size = read16(extraField, position + 2);
        if (tag != kUnixTimeTag) {
            position += 4 + size;
            continue;
        }
        const qsizetype dataEnd = std::min(length, position + 4 + size);
        const quint8 flags = static_cast<quint8>(extraField[position + 4]);
        qsizetype at = position + 5;
        qint64* targets[] = {&times.modification, &times.access, &times.creation};
        // Flag bits 0, 1 and 2 select modification, access and creation, each a 4-byte signed
        // seconds value in that order. Example: size 9 with flags 0x07 fills modification and
        // access, then finds no room for creation and stops.
        for (int bit = 0; bit < 3; ++bit) {
            if (!(flags & (1 << bit)))
                continue;
            if (at + 4 > dataEnd)
                break;
            *targets[bit] =
                fileTimeFromUnixSeconds(qFromLittleEndian<qint32>(extraField.data() + at));
            at += 4;
        }
        // Only the first UT field is used, whether or not it carried a time.
        return;
    }
}

} // namespace launcher
