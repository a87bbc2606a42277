// Small blocks: every size keeps its bytes while others come and go, and containers over them work.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/SmallBlocks.h"

using engine::SmallBlockAllocator;
namespace SmallBlocks = engine::SmallBlocks;

namespace {

// Takes blocks of ten sizes from the allocator, fills each with a byte recorded beside its pointer
// and size, and reads the bytes back after half the blocks were released and replaced in each
// round. Release is given the size that was asked for, so the record must keep pointer and size
// together. The second test sends a vector's growth, copy and shrinking through the allocator
// adapter.
TEST(SmallBlocksTest, BlocksOfEverySizeKeepTheirBytesWhileOthersAreFreedAndTakenAgain) {
    struct Held {
        unsigned char* block;
        size_t size;
        unsigned char fill;
    };
    std::vector<Held> held;
    const size_t sizes[] = {1, 15, 16, 17, 100, 512, 513, 4096, 4097, 70000};
    for (int round = 0; round < 3; ++round) {
        for (size_t i = 0; i < std::size(sizes); ++i) {
            // The index stays below 16, so round and index never collide: round 2, index 9 gives
            // 41.
            const auto fill = static_cast<unsigned char>(round * 16 + i);
            auto* block = static_cast<unsigned char*>(SmallBlocks::allocate(sizes[i]));
            ASSERT_NE(block, nullptr);
            std::memset(block, fill, sizes[i]);
            held.push_back({block, sizes[i], fill});
        }
        // Every other block goes back and is taken again, by a block of another size.
        for (size_t i = 0; i < held.size(); i += 2) {
            SmallBlocks::release(held[i].block, held[i].size);
            const size_t size = sizes[(i / 2) % std::size(sizes)];
            held[i] = {static_cast<unsigned char*>(SmallBlocks::allocate(size)), size, static_cast<unsigned char>(i)};
            std::memset(held[i].block, held[i].fill, size);
        }
    }
    for (const Held& h : held) {
        for (size_t b = 0; b < h.size; ++b) ASSERT_EQ(h.block[b], h.fill) << h.size;
        SmallBlocks::release(h.block, h.size);
    }
}

TEST(SmallBlocksTest, ContainersOverSmallBlocksGrowAndCopy) {
    std::vector<std::string, SmallBlockAllocator<std::string>> words;
    for (int i = 0; i < 500; ++i) words.push_back("word " + std::to_string(i));
    const auto copy = words;
    ASSERT_EQ(copy.size(), 500u);
    EXPECT_EQ(copy[499], "word 499");
    words.clear();
    // Gives the vector's storage back, so the copy is read after its source's block is gone.
    words.shrink_to_fit();
    EXPECT_EQ(copy[0], "word 0");
}

}  // namespace
