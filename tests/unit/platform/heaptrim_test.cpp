#include "platform/heaptrim.h"

#include <gtest/gtest.h>

#include <cstring>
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

} // namespace
