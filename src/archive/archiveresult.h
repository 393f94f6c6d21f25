#pragma once

#include "base/result.h"

#include <QtGlobal>

namespace launcher {

// Why the archive reader failed. The values are the reader's published
// result numbers, which its log lines show; 0 stands for success.
enum class ArchiveError : quint32 {
    CannotOpen = 0x200,     // archive or output file
    WriteFailed = 0x400,    // writing the output file
    HeaderMismatch = 0x700, // local header vs central record
    ExtraFieldUnreadable = 0x800,
    Encrypted = 0x1000,   // we never have a password
    BadIndex = 0x10000,   // no reader or index out of range
    UnsafeName = 0x20000, // destination leaves the base folder
    AlreadyOpen = 0x1000000,
    DataCorrupt = 0x5000000 // inflate error, short data, bad CRC
};

template <typename T> using ArchiveResult = Result<T, ArchiveError>;
using ArchiveStatus = Result<Done, ArchiveError>;

// An archive error with the text that goes with its code.
Error<ArchiveError> archiveFailure(ArchiveError code);

// The result number as the reader publishes it: 0 on success.
template <typename T> quint32 archiveResultNumber(const ArchiveResult<T>& result)
{
    return result ? 0u : static_cast<quint32>(result.errorCode());
}

} // namespace launcher
