#pragma once

#include <QByteArrayView>

#include <minizip/ioapi.h>

namespace launcher {

// minizip I/O over a block of memory that is read in place. Pass the block's
// address as the "path" of unzOpen2_64; the block must outlive the handle.
struct MemoryBlock
{
    QByteArrayView bytes;
};

zlib_filefunc64_def memoryZipFunctions();

} // namespace launcher
