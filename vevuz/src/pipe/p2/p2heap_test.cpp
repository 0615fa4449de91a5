#include "vevuz/src/pipe/p2/p2heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "vevuz/src/pipe/p2/p2core.h"
#include "vevuz/src/rwtest_engine.h"

namespace {

using rwtest::EngineTest;

uint32_t SuperBlocks(const RxHeapObj* h) {
  uint32_t n = 0;
  for (RxHeapSuperBlockObj* s = h->head; s; s = s->next) ++n;
  return n;
}

// Free blocks found by walking the chain; each must match its table entry.
uint32_t FreeBlocksInChain(const RxHeapObj* h) {
  uint32_t n = 0;
  for (RxHeapBlockObj* b = h->headBlock; b; b = b->next) {
    if (!b->freeEntry) continue;
    EXPECT_EQ(b->freeEntry->block, b);
    EXPECT_EQ(b->freeEntry->size, b->size);
    ++n;
  }
  return n;
}

TEST_F(EngineTest, HeapBlockSizeIsRoundedToThirtyTwoAndAtLeast1024) {
  struct Case {
    uint32_t asked, blockSize;
  };
  for (Case c : {Case{100, 1024}, Case{0, 1024}, Case{1024, 1024}, Case{4096, 4096}, Case{4097, 4128}}) {
    RxHeapObj* h = RxHeapMake(c.asked);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->superBlockSize, c.blockSize) << c.asked;
    // One super block: start sentinel, one free block of size - 96, end sentinel.
    EXPECT_EQ(h->entriesUsed, 1u);
    EXPECT_EQ(h->freeBlocks[0].size, c.blockSize - 96) << c.asked;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(h->head->region) % 128, 0u);
    RxHeapDispose(h);
  }
  RxHeapDispose(nullptr);
}

TEST_F(EngineTest, HeapHandsOutThirtyTwoByteBlocksAndSplitsOnlyLargeRests) {
  RxHeapObj* h = RxHeapMake(4096);
  uint8_t* a = static_cast<uint8_t*>(RxHeapBlockAlloc(h, 1));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 32, 0u);
  EXPECT_EQ(RxHeapBlockHeader(a)->size, 32u);
  EXPECT_EQ(h->dirty, 1u);
  // The rest (4000 - 32 - 32) became the free block in the same table entry.
  ASSERT_EQ(h->entriesUsed, 1u);
  EXPECT_EQ(h->freeBlocks[0].size, 4096u - 96 - 32 - 32);
  // A request that leaves less than 256 takes the whole free block.
  uint32_t rest = h->freeBlocks[0].size;
  uint8_t* b = static_cast<uint8_t*>(RxHeapBlockAlloc(h, rest - 200));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(RxHeapBlockHeader(b)->size, rest);
  EXPECT_EQ(h->entriesUsed, 0u);
  RxHeapDispose(h);
}

TEST_F(EngineTest, FreeingNeighboursInAnyOrderLeavesOneFreeBlock) {
  std::array<int, 3> order{0, 1, 2};
  do {
    RxHeapObj* h = RxHeapMake(4096);
    void* blocks[3];
    for (void*& p : blocks) p = RxHeapBlockAlloc(h, 300);
    void* tail = RxHeapBlockAlloc(h, h->freeBlocks[0].size);  // nothing free beyond the three
    ASSERT_NE(tail, nullptr);
    ASSERT_EQ(h->entriesUsed, 0u);
    for (int i : order) RxHeapBlockFree(h, blocks[i]);
    EXPECT_EQ(h->entriesUsed, 1u) << order[0] << order[1] << order[2];
    EXPECT_EQ(FreeBlocksInChain(h), 1u);
    EXPECT_EQ(h->freeBlocks[0].size, 3 * 320u + 2 * 32);
    RxHeapDispose(h);
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(EngineTest, HeapGrowsBySuperBlocksAndClearGivesEveryBlockBack) {
  RxHeapObj* h = RxHeapMake(1024);
  void* small = RxHeapBlockAlloc(h, 100);
  void* big = RxHeapBlockAlloc(h, 5000);  // larger than any free block
  ASSERT_NE(small, nullptr);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(SuperBlocks(h), 2u);
  EXPECT_GE(h->head->size, 1024u);
  EXPECT_EQ(h->head->size, 5024u + 96);
  void* another = RxHeapBlockAlloc(h, 2000);
  ASSERT_NE(another, nullptr);
  EXPECT_EQ(SuperBlocks(h), 3u);
  EXPECT_EQ(RxHeapClear(h), 1);
  EXPECT_EQ(h->dirty, 0u);
  EXPECT_EQ(h->entriesUsed, 3u);
  EXPECT_EQ(FreeBlocksInChain(h), 3u);
  // After the clear the whole of each super block can be had again.
  EXPECT_NE(RxHeapBlockAlloc(h, 5000), nullptr);
  RxHeapDispose(h);
}

TEST_F(EngineTest, ReallocKeepsShrinksGrowsInPlaceOrMoves) {
  RxHeapObj* h = RxHeapMake(4096);
  auto* a = static_cast<uint8_t*>(RxHeapBlockAlloc(h, 1024));
  std::memset(a, 0x5A, 1024);
  // Shrinking by less than 256 keeps the block; by more frees the tail.
  EXPECT_EQ(RxHeapBlockRealloc(h, a, 900), a);
  EXPECT_EQ(RxHeapBlockHeader(a)->size, 1024u);
  EXPECT_EQ(RxHeapBlockRealloc(h, a, 512), a);
  EXPECT_EQ(RxHeapBlockHeader(a)->size, 512u);
  EXPECT_EQ(h->entriesUsed, 1u);  // the tail merged with the free block behind it
  // Growing into the free block behind stays in place.
  EXPECT_EQ(RxHeapBlockRealloc(h, a, 2048), a);
  EXPECT_EQ(RxHeapBlockHeader(a)->size, 2048u);
  EXPECT_EQ(a[511], 0x5A);
  // A neighbour in use forces a move, contents kept.
  void* b = RxHeapBlockAlloc(h, 64);
  ASSERT_NE(b, nullptr);
  auto* moved = static_cast<uint8_t*>(RxHeapBlockRealloc(h, a, 3000));
  ASSERT_NE(moved, nullptr);
  EXPECT_NE(moved, a);
  EXPECT_EQ(moved[0], 0x5A);
  EXPECT_EQ(moved[511], 0x5A);
  EXPECT_EQ(FreeBlocksInChain(h), h->entriesUsed);
  RxHeapDispose(h);
}

TEST(RecordsSort, SortsByTheKeyAndIgnoresBadArguments) {
  struct Record {
    uint32_t payload;
    uint32_t key;
  };
  const std::vector<std::vector<uint32_t>> keys = {
      {}, {7}, {2, 1}, {5, 3, 9, 1, 7}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, {40, 3, 1000, 3, 77, 512, 2, 90000, 1, 64, 65, 5}};
  for (const auto& k : keys) {
    std::vector<Record> records;
    for (uint32_t i = 0; i < k.size(); ++i) records.push_back(Record{i, k[i]});
    RxRecordsSort(records.data(), uint32_t(records.size()), sizeof(Record), 4, 0, 100000);
    std::vector<uint32_t> sorted = k;
    std::sort(sorted.begin(), sorted.end());
    for (uint32_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].key, sorted[i]);
      EXPECT_EQ(k[records[i].payload], records[i].key);  // records moved whole
    }
  }
  std::vector<Record> untouched{{0, 3}, {1, 2}, {2, 1}};
  RxRecordsSort(untouched.data(), 3, sizeof(Record), 8, 0, 10);  // key beyond the stride
  RxRecordsSort(untouched.data(), 3, sizeof(Record), 4, 10, 10);  // empty key range
  EXPECT_EQ(untouched[0].key, 3u);
}

using RenderStateTest = rwtest::RunningEngineTest;

TEST_F(RenderStateTest, VectorNeedsARunningEngineExceptForTheKitsOwn) {
  RxRenderStateVectorObj* running = RxRenderStateVectorMake(0);
  ASSERT_NE(running, nullptr);
  EXPECT_EQ(running->flags, 7u);
  RxRenderStateVectorFree(running);
  ASSERT_TRUE(RwEngineHalt());  // device still open: errors are kept
  rwtest::TakeError();
  EXPECT_EQ(RxRenderStateVectorMake(0), nullptr);
  EXPECT_EQ(rwtest::TakeError().code, RwErrNotRunning);
  RxRenderStateVectorObj mine{};
  EXPECT_EQ(RxRenderStateVectorDefaultSet(&mine), nullptr);
  EXPECT_EQ(rwtest::TakeError().code, RwErrNotRunning);
  EXPECT_EQ(RxRenderStateVectorDefaultSet(nullptr), nullptr);
  EXPECT_EQ(rwtest::TakeError().code, RwErrBadArgument);
  RxRenderStateVectorObj* kit = RxPipelineKitDefaultRenderState();
  ASSERT_EQ(RxRenderStateVectorDefaultSet(kit), kit);
  EXPECT_EQ(kit->flags, 7u);
  EXPECT_EQ(kit->shadeMode, 2u);
  EXPECT_EQ(kit->srcBlend, 5u);
  EXPECT_EQ(kit->destBlend, 6u);
  EXPECT_EQ(kit->textureRaster, nullptr);
  EXPECT_EQ(kit->filterMode, 2u);
  EXPECT_EQ(kit->state13, 0xFFFFFFFFu);
  EXPECT_EQ(kit->fogColour, 0xFFFFFFFFu);
}

}  // namespace
