#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QFileDevice>

namespace launcher {

// Windows attribute bits for an entry, from the host system (high byte of
// version-made-by) and the external attributes.
quint32 windowsAttributes(int hostSystem, quint32 externalAttributes);

// The permissions an extracted file gets: rw-r--r--, and read-only clears
// the write bits; hidden, system and archive have no counterpart here.
QFileDevice::Permissions permissionsFor(quint32 windowsAttributes);

// An MS-DOS date and time taken as local time, in 100-ns units since 1601
// UTC; 0 when the stamp names no real moment.
qint64 fileTimeFromDosDate(quint32 dosDateTime);

qint64 fileTimeFromUnixSeconds(qint64 seconds);
QDateTime dateTimeFromFileTime(qint64 fileTime);

struct EntryTimes
{
    qint64 access = 0;
    qint64 creation = 0;
    qint64 modification = 0;
};

// Replaces the times that the first "UT" field of a local extra field
// carries; every other field is skipped.
void applyExtendedTimestamp(QByteArrayView extraField, EntryTimes& times);

} // namespace launcher
