#include "platform/mallocpolicy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace {

// Keeps the compiler from leaving out an allocation that is never read.
char* volatile s_kept = nullptr;

// Bytes held in blocks the allocator took from the system by mmap.
std::size_t mappedBytes()
{
    return ::mallinfo2().hblkhd;
}

// A frame-sized block is freed and the same size asked for again, as a
// software GL stack does with a texture for every frame: each time it must
// come from the system, not from the heap, which would keep it.
TEST(MallocPolicy, LargeBlocksComeFromTheSystemAfterOneWasFreed)
{
    launcher::returnLargeBlocksToSystem();
    struct Case
    {
        const char* name;
        std::size_t bytes;
    };
    for (const Case& c : {Case{"small canvas", 640 * 360 * 4}, Case{"window", 1920 * 1010 * 4},
                          Case{"window again", 1920 * 1010 * 4}}) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < 3; ++round) {
            const std::size_t before = mappedBytes();
            s_kept = static_cast<char*>(std::malloc(c.bytes));
            ASSERT_NE(s_kept, nullptr);
            std::memset(s_kept, round, c.bytes);
            EXPECT_GE(mappedBytes(), before + c.bytes) << "round " << round;
            std::free(s_kept);
            s_kept = nullptr;
            EXPECT_EQ(mappedBytes(), before) << "round " << round;
        }
    }
}

} // namespace
