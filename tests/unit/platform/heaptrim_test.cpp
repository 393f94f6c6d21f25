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

} // namespace
