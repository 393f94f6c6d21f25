#include "archive/memoryzipio.h"

#include <algorithm>
#include <cstring>

namespace launcher {
namespace {

struct MemoryStream
{
    QByteArrayView bytes;
    ZPOS64_T position = 0;
    bool shortRead = false; // minizip takes a short read as success unless told
};

MemoryStream* streamOf(voidpf stream)
{
    return static_cast<MemoryStream*>(stream);
}

voidpf ZCALLBACK openStream(voidpf, const void* block, int mode)
{
    // Read-only: the block is a resource or a buffer we do not own.
    if (!block || (mode & ZLIB_FILEFUNC_MODE_WRITE))
        return nullptr;
    return new MemoryStream{static_cast<const MemoryBlock*>(block)->bytes, 0, false};
}

uLong ZCALLBACK readStream(voidpf, voidpf stream, void* buffer, uLong size)
{
    MemoryStream* s = streamOf(stream);
    const auto length = static_cast<ZPOS64_T>(s->bytes.size());
    const ZPOS64_T available = s->position < length ? length - s->position : 0;
    const ZPOS64_T count = std::min<ZPOS64_T>(size, available);
    // An empty block has no bytes to point at, and memcpy wants a pointer.
    if (count > 0)
        std::memcpy(buffer, s->bytes.constData() + s->position, static_cast<size_t>(count));
    s->position += count;
    if (count < size)
        s->shortRead = true;
    return static_cast<uLong>(count);
}

uLong ZCALLBACK writeStream(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK tellStream(voidpf, voidpf stream)
{
    return streamOf(stream)->position;
}

long ZCALLBACK seekStream(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    MemoryStream* s = streamOf(stream);
    const auto length = static_cast<ZPOS64_T>(s->bytes.size());
    ZPOS64_T base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        base = 0;
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        base = s->position;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        base = length;
        break;
    default:
        return -1;
    }
    // minizip passes negative moves from the end as wrapped unsigned values.
    const ZPOS64_T target = base + offset;
    if (target > length)
        return -1;
    s->position = target;
    return 0;
}

int ZCALLBACK closeStream(voidpf, voidpf stream)
{
    delete streamOf(stream);
    return 0;
}

int ZCALLBACK streamError(voidpf, voidpf stream)
{
    return streamOf(stream)->shortRead ? 1 : 0;
}

} // namespace

zlib_filefunc64_def memoryZipFunctions()
{
    zlib_filefunc64_def functions{};
    functions.zopen64_file = openStream;
    functions.zread_file = readStream;
    functions.zwrite_file = writeStream;
    functions.ztell64_file = tellStream;
    functions.zseek64_file = seekStream;
    functions.zclose_file = closeStream;
    functions.zerror_file = streamError;
    functions.opaque = nullptr;
    return functions;
}

} // namespace launcher
