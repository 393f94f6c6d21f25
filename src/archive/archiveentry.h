#pragma once

#include <QString>

namespace launcher {

// Windows file attribute bits, as the archive reports them.
namespace attributes {
// Named like enumerators, read as attributes::ReadOnly.
// NOLINTBEGIN(readability-identifier-naming)
inline constexpr quint32 ReadOnly = 0x01;
inline constexpr quint32 Hidden = 0x02;
inline constexpr quint32 System = 0x04;
inline constexpr quint32 Directory = 0x10;
inline constexpr quint32 Archive = 0x20;
// NOLINTEND(readability-identifier-naming)
} // namespace attributes

// What the reader reports for one entry. Times are 100-nanosecond units
// since 1601-01-01 UTC. For index -1, index holds the entry count and every
// other field is empty or 0.
struct ArchiveEntry
{
    qint32 index = -1;
    QString name;
    quint32 attributes = 0;
    qint64 accessTime = 0;
    qint64 creationTime = 0;
    qint64 modificationTime = 0;
    qint32 compressedSize = 0;
    qint32 uncompressedSize = 0;

    bool isDirectory() const { return (attributes & attributes::Directory) != 0; }
    friend bool operator==(const ArchiveEntry&, const ArchiveEntry&) = default;
};

} // namespace launcher
