#include "platform/mallocpolicy.h"

#include <malloc.h>

namespace launcher {

namespace {

// glibc's own starting threshold; setting it fixes it, so that freeing a
// large block no longer raises it.
constexpr int kMmapThresholdBytes = 128 * 1024;

} // namespace

void returnLargeBlocksToSystem()
{
    ::mallopt(M_MMAP_THRESHOLD, kMmapThresholdBytes);
}

} // namespace launcher
