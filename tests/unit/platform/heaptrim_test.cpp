#include "platform/heaptrim.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <vector>

using namespace launcher;

namespace {

TEST(HeapTrimTest, GivesFreedHeapPagesBack)
{
    // 96 MiB in blocks small enough for the heap (not mapped one by one),
    // all freed but the last, which keeps the C library from shrinking the
    // heap by itself when they go.
    constexpr std::size_t kBlock = 64 * 1024;
    constexpr int kBlocks = 96 * 16;
    std::vector<std::unique_ptr<char[]>> blocks;
    blocks.reserve(kBlocks);
    for (int i = 0; i < kBlocks; ++i) {
        blocks.emplace_back(new char[kBlock]);
        std::memset(blocks.back().get(), 1, kBlock);
    }
    blocks.erase(blocks.begin(), blocks.end() - 1);
    const long held = residentKiB();
    ASSERT_GT(held, 96 * 1024);

    releaseFreeHeap();

    EXPECT_LT(residentKiB(), held - 64 * 1024);
}

// Whether 64 blocks of 1 MiB, asked for after an 8 MiB block was freed,
// were mapped on their own rather than taken into the heap.
bool largeBlocksMappedApart()
{
    // By default freeing a mapped 8 MiB block raises the bound to 8 MiB.
    constexpr std::size_t kLarger = 8 * 1024 * 1024;
    std::unique_ptr<char[]> larger(new char[kLarger]);
    std::memset(larger.get(), 1, kLarger);
    const volatile char last = larger[kLarger - 1];
    larger.reset();
    constexpr std::size_t kBlock = 1024 * 1024;
    std::vector<std::unique_ptr<char[]>> blocks;
    blocks.reserve(64);
    const std::size_t mappedBefore = ::mallinfo2().hblkhd;
    for (int i = 0; i < 64; ++i)
        blocks.emplace_back(new char[kBlock]);
    return last == 1 && ::mallinfo2().hblkhd >= mappedBefore + 64 * kBlock;
}

TEST(HeapTrimTest, LargeBlocksAreMappedApartAfterALargerOneWasFreed)
{
    // In a fresh process: free room that other tests left in the heap
    // would serve the blocks whatever the bound.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(largeBlocksMappedApart() ? 0 : 1), ::testing::ExitedWithCode(1), "")
        << "without the fixed bound";
    EXPECT_EXIT(
        {
            mapLargeBlocksApart();
            std::exit(largeBlocksMappedApart() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Bytes held in blocks the allocator took from the system by mmap.
std::size_t mappedBytes()
{
    return ::mallinfo2().hblkhd;
}

// Keeps the compiler from leaving out an allocation that is never read.
char* volatile s_kept = nullptr;

// A frame-sized block is freed and the same size asked for again, as a
// software GL stack does with a texture for every frame: each time it must
// come from the system, not from the heap, which would keep it.
TEST(HeapTrimTest, FrameSizedBlocksGoBackToTheSystemEveryTime)
{
    mapLargeBlocksApart();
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
