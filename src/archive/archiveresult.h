#pragma once

#include <QtGlobal>

namespace launcher {

// Result codes of the archive reader; 0 is success.
using ArchiveResult = quint32;

inline constexpr ArchiveResult kArchiveOk = 0;
inline constexpr ArchiveResult kArchiveCannotOpen = 0x200;     // archive or output file
inline constexpr ArchiveResult kArchiveWriteFailed = 0x400;    // writing the output file
inline constexpr ArchiveResult kArchiveHeaderMismatch = 0x700; // local header vs central record
inline constexpr ArchiveResult kArchiveExtraFieldUnreadable = 0x800;
inline constexpr ArchiveResult kArchiveEncrypted = 0x1000;   // we never have a password
inline constexpr ArchiveResult kArchiveBadIndex = 0x10000;   // no reader or index out of range
inline constexpr ArchiveResult kArchiveUnsafeName = 0x20000; // destination leaves the base folder
inline constexpr ArchiveResult kArchiveAlreadyOpen = 0x1000000;
inline constexpr ArchiveResult kArchiveDataCorrupt =
    0x5000000; // inflate error, short data, bad CRC

} // namespace launcher
