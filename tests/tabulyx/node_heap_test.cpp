// The converter's heap, on instances of its own: blocks never overlap and are aligned as their
// objects need, freed blocks and runs are used again (small blocks by their class, runs by later
// chunks and large blocks), and sizes it does not serve, or a used-up range, fall back to malloc.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "node_heap.h"

namespace tabulyx {
namespace {

using Heap = CNodeHeap;

struct Block {
    uint8_t* data;
    size_t size;
    uint8_t fill;
};

// Fills every block with its own byte, then checks that each still holds only that byte: two
// blocks sharing any byte would show.
void ExpectDisjoint(std::vector<Block>& blocks)
{
    for (Block& b : blocks) std::memset(b.data, b.fill, b.size);
    for (const Block& b : blocks) {
        for (size_t i = 0; i < b.size; ++i) {
            if (b.data[i] != b.fill) {
                ADD_FAILURE() << "a block of " << b.size << " bytes was overwritten at byte " << i;
                return;
            }
        }
    }
}

Block Take(Heap& heap, size_t size, std::vector<Block>& blocks)
{
    Block b{static_cast<uint8_t*>(heap.Allocate(size)), size, static_cast<uint8_t>(blocks.size() * 37 + 1)};
    EXPECT_NE(b.data, nullptr);
    blocks.push_back(b);
    return b;
}

bool Inside(const void* p, const uint8_t* start, size_t bytes)
{
    const auto* q = static_cast<const uint8_t*>(p);
    return q >= start && q < start + bytes;
}

TEST(NodeHeap, SmallBlocksAreDisjointAlignedAndReusedByTheirClass)
{
    Heap heap;
    std::vector<Block> blocks;
    void* element = nullptr;
    for (size_t size : {1, 8, 12, 16, 24, 40, 112, 216, 500, 512}) {
        for (int i = 0; i < 400; ++i) {  // several chunks of the smaller classes
            const Block b = Take(heap, size, blocks);
            if (size == 216 && !element) element = b.data;
            EXPECT_TRUE(heap.Owns(b.data));
            const uintptr_t alignment = size % 16 == 0 ? 16 : 8;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(b.data) % alignment, 0u) << size << "-byte block";
        }
    }
    ExpectDisjoint(blocks);

    heap.Free(element);
    EXPECT_EQ(heap.Allocate(216), element);
    for (const Block& b : blocks) heap.Free(b.data);
}

TEST(NodeHeap, FreedRunsServeLaterChunksAndLargeBlocks)
{
    Heap heap;
    constexpr size_t kImageBytes = 40 * Heap::kChunkBytes - Heap::kChunkHeader;  // a run of 40 chunks
    auto* image = static_cast<uint8_t*>(heap.Allocate(kImageBytes));
    ASSERT_TRUE(heap.Owns(image));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(image) % 16, 0u);
    std::memset(image, 0x5A, kImageBytes);
    heap.Free(image);

    // A large block and the chunks of new small blocks are cut from the freed run.
    std::vector<Block> blocks;
    const Block large = Take(heap, 10 * Heap::kChunkBytes, blocks);
    EXPECT_TRUE(Inside(large.data, image, kImageBytes));
    const size_t perChunk = Heap::kChunkBytes / 216;
    for (size_t i = 0; i < 5 * perChunk; ++i) {
        const Block b = Take(heap, 216, blocks);
        EXPECT_TRUE(Inside(b.data, image, kImageBytes)) << "block " << i << " does not reuse the freed run";
    }
    // 40 - 11 - 5 = 24 chunks are left: a block one byte too large for them comes from fresh
    // chunks, one that fits takes them all.
    const size_t left = 24 * Heap::kChunkBytes - Heap::kChunkHeader;
    const Block beyond = Take(heap, left + 1, blocks);
    EXPECT_TRUE(heap.Owns(beyond.data));
    EXPECT_FALSE(Inside(beyond.data, image, kImageBytes));
    const Block rest = Take(heap, left, blocks);
    EXPECT_EQ(rest.data, image);
    ExpectDisjoint(blocks);
    for (const Block& b : blocks) heap.Free(b.data);
}

TEST(NodeHeap, OtherSizesAndAUsedUpRangeFallBackToMalloc)
{
    Heap heap(4 * Heap::kChunkBytes);
    std::vector<Block> blocks;
    EXPECT_FALSE(heap.Owns(Take(heap, Heap::kMaxSmall + 1, blocks).data));  // between small and large
    EXPECT_FALSE(heap.Owns(Take(heap, Heap::kMinLarge - 1, blocks).data));
    EXPECT_TRUE(heap.Owns(Take(heap, Heap::kMinLarge, blocks).data));
    EXPECT_TRUE(heap.Owns(Take(heap, 2 * Heap::kChunkBytes - Heap::kChunkHeader, blocks).data));  // 3 of 4 chunks
    EXPECT_FALSE(heap.Owns(Take(heap, Heap::kChunkBytes, blocks).data));                          // needs two
    EXPECT_FALSE(heap.Owns(Take(heap, 5 * Heap::kChunkBytes, blocks).data));  // larger than the range
    for (int i = 0; i < 2; ++i) Take(heap, 64, blocks);                       // the last chunk
    const size_t perChunk = (Heap::kChunkBytes - Heap::kChunkHeader) / 64;
    for (size_t i = 2; i < perChunk; ++i) Take(heap, 64, blocks);
    EXPECT_TRUE(heap.Owns(blocks.back().data));
    EXPECT_FALSE(heap.Owns(Take(heap, 64, blocks).data));  // no chunk left
    ExpectDisjoint(blocks);
    for (const Block& b : blocks) heap.Free(b.data);
    heap.Free(nullptr);
}

}  // namespace
}  // namespace tabulyx
