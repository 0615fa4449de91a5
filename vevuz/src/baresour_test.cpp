#include "vevuz/src/baresour.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "vevuz/src/rwtest_objects.h"

namespace {

using rwtest::TakeError;

// An owner that keeps one entry and logs the destroy callbacks.
struct Owner {
  ResourceEntry* entry = nullptr;
  std::string name;
};
std::vector<std::string> destroyed;
void LogDestroy(ResourceEntry* e) { destroyed.push_back(static_cast<Owner*>(e->owner)->name); }

class Arena : public rwtest::ConsoleEngineTest {
 protected:
  void SetUp() override {
    ConsoleEngineTest::SetUp();
    ASSERT_TRUE(RwResourceArenaSizeSet(1024));
    destroyed.clear();
  }
  ResourceEntry* Alloc(Owner& o, int32_t size = 400) { return RwResourceEntryAlloc(&o, &o.entry, size, LogDestroy); }
  ResourceArena* A() { return RwResourceArenaGet(); }
  Owner a{nullptr, "a"}, b{nullptr, "b"}, c{nullptr, "c"};
};

TEST_F(Arena, TwoEntriesFitAndAThirdEvictsTheLeastRecentlyUsed) {
  struct Case {
    const char* what;
    bool swap;     // a present between the first two and the third
    bool useA;     // a used again after the present
    const char* evicted;
    uint32_t thrash;
  } cases[] = {
      {"same frame: the older of the current list", false, false, "a", 400},
      {"after a present: the last of the previous list", true, false, "a", 0},
      {"used after the present: survives", true, true, "b", 0},
  };
  for (const Case& k : cases) {
    ASSERT_TRUE(RwResourceArenaEmpty());
    destroyed.clear();
    ASSERT_NE(Alloc(a), nullptr) << k.what;
    ASSERT_NE(Alloc(b), nullptr) << k.what;
    EXPECT_EQ(a.entry->owner, &a);
    EXPECT_EQ(A()->usedBytes, 800u);
    if (k.swap) RwResourceArenaFrameSwap();
    if (k.useA) RwResourceEntryUse(a.entry);
    ASSERT_NE(Alloc(c), nullptr) << k.what;
    ASSERT_EQ(destroyed.size(), 1u) << k.what;
    EXPECT_EQ(destroyed[0], k.evicted) << k.what;
    Owner& gone = std::string(k.evicted) == "a" ? a : b;
    EXPECT_EQ(gone.entry, nullptr) << k.what;
    EXPECT_EQ(A()->thrashBytes, k.thrash) << k.what;
    EXPECT_EQ(A()->usedBytes, 800u) << k.what;
    EXPECT_EQ(A()->currentList->next, c.entry) << k.what;  // new entries go to the front
  }
}

TEST_F(Arena, PresentStartsANewRecencyList) {
  Alloc(a, 100);
  Alloc(b, 100);
  A()->thrashBytes = 7;
  ResourceListHead* current = A()->currentList;
  EXPECT_TRUE(RwResourceArenaFrameSwap());
  EXPECT_EQ(A()->previousList, current);
  EXPECT_EQ(A()->currentList->next, reinterpret_cast<ResourceEntry*>(A()->currentList));  // empty
  EXPECT_EQ(A()->thrashBytes, 0u);
  // Entries used before the last present follow the ones used in the frame before:
  // b (used last) first, then a.
  EXPECT_EQ(A()->previousList->next, b.entry);
  EXPECT_EQ(A()->previousList->prev, a.entry);
  // A second present appends the older list behind the newer one.
  Alloc(c, 100);
  RwResourceArenaFrameSwap();
  EXPECT_TRUE(destroyed.empty());
  EXPECT_EQ(A()->previousList->next, c.entry);
  EXPECT_EQ(A()->previousList->prev, a.entry);
}

TEST_F(Arena, RequestLargerThanTheArenaEvictsEverythingAndFails) {
  Alloc(a);
  Alloc(b);
  Owner big{reinterpret_cast<ResourceEntry*>(&big), "big"};
  EXPECT_EQ(RwResourceEntryAlloc(&big, &big.entry, 5000, LogDestroy), nullptr);
  EXPECT_EQ(big.entry, nullptr);
  EXPECT_EQ(TakeError().code, RwErrArenaFull);
  EXPECT_EQ(destroyed, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(a.entry, nullptr);
  EXPECT_EQ(A()->usedBytes, 0u);
}

TEST_F(Arena, EmptyFreeAndBorrowingTheWholeArena) {
  Alloc(a);
  RwResourceArenaFrameSwap();
  Alloc(b);
  A()->thrashBytes = 9;
  EXPECT_TRUE(RwResourceArenaEmpty());
  // List A (a, made before the present) first, then list B (b).
  EXPECT_EQ(destroyed, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(a.entry, nullptr);
  EXPECT_EQ(b.entry, nullptr);
  EXPECT_EQ(A()->thrashBytes, 0u);
  EXPECT_EQ(A()->usedBytes, 0u);
  // The movie player's way: one entry with no owner and no callbacks takes it all.
  ResourceEntry* whole = RwResourceEntryAlloc(nullptr, nullptr, int32_t(RwResourceArenaSizeGet()) - 128, nullptr);
  ASSERT_NE(whole, nullptr);
  std::memset(RwResourceEntryData(whole), 0xAB, size_t(whole->size));
  EXPECT_TRUE(RwResourceEntryFree(whole));
  EXPECT_TRUE(RwResourceArenaEmpty());
  // Freeing runs the callback and clears the owner's pointer.
  Alloc(c);
  EXPECT_TRUE(RwResourceEntryFree(c.entry));
  EXPECT_EQ(c.entry, nullptr);
  EXPECT_EQ(destroyed.back(), "c");
}

TEST_F(Arena, ResizeWhileRunningRebuildsTheHeap) {
  Alloc(a);
  EXPECT_TRUE(RwResourceArenaSizeSet(4096));
  EXPECT_EQ(a.entry, nullptr);  // emptied first
  EXPECT_EQ(RwResourceArenaSizeGet(), 4096u);
  for (Owner* o : {&a, &b, &c}) EXPECT_NE(Alloc(*o), nullptr);
  EXPECT_TRUE(destroyed.size() == 1u);
  // Too small for a heap: 12, and nothing can be allocated until a later good size.
  EXPECT_FALSE(RwResourceArenaSizeSet(40));
  EXPECT_EQ(TakeError().code, RwErrArenaFull);
  EXPECT_EQ(RwResourceArenaSizeGet(), 0u);
  EXPECT_EQ(Alloc(a), nullptr);
  EXPECT_TRUE(RwResourceArenaSizeSet(2048));
  EXPECT_NE(Alloc(a), nullptr);
}

TEST(ArenaBeforeStart, SizeSetOnlyRecordsTheSize) {
  rwtest::ResetDevice();
  ASSERT_TRUE(RwEngineSetup(nullptr, 0, 2048));
  EXPECT_TRUE(RwResourceArenaSizeSet(0x380000));
  EXPECT_EQ(RwEngineInstance->arenaSize, 0x380000u);
  EXPECT_EQ(RwResourceArenaGet(), nullptr);
  rwtest::EngineDown();
}

// The heap on a block of the tests' own, 32-byte aligned.
class Heap : public ::testing::Test {
 protected:
  void SetUp() override {
    block = static_cast<uint8_t*>(std::aligned_alloc(32, 1024));
    ASSERT_TRUE(RwResHeapInit(block, 1024));
    heap = reinterpret_cast<ResourceHeap*>(block);
  }
  void TearDown() override { std::free(block); }
  static HeapBlock* Of(void* data) { return reinterpret_cast<HeapBlock*>(static_cast<uint8_t*>(data) - 32); }
  int32_t Blocks() {
    int32_t n = 0;
    for (HeapBlock* b = heap->firstBlock; b; b = b->next) ++n;
    return n;
  }
  uint8_t* block = nullptr;
  ResourceHeap* heap = nullptr;
};

TEST_F(Heap, InitPlacesOneFreeBlockOnA32ByteBoundary) {
  HeapBlock* first = heap->firstBlock;
  EXPECT_EQ(reinterpret_cast<uint8_t*>(first), block + 32);
  EXPECT_EQ(first->dataSize, 1024u - 64u);
  EXPECT_EQ(heap->freeHint, first);
  EXPECT_FALSE(first->inUse);
  uint8_t small[96];
  EXPECT_FALSE(RwResHeapInit(small, 60));
}

TEST_F(Heap, SplitOnlyWhenMoreThan64BytesAreLeft) {
  struct Case {
    uint32_t request;
    int32_t blocks;
    uint32_t dataSize;
  } cases[] = {
      {960 - 64, 1, 960},       // exactly 64 spare: no split
      {960 - 96, 2, 960 - 96},  // 96 spare: a 64-byte free block follows
      {1, 2, 32},               // raised to 32
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(RwResHeapInit(block, 1024));
    void* data = RwResHeapAlloc(heap, c.request);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % 32, 0u);
    EXPECT_EQ(Blocks(), c.blocks) << c.request;
    EXPECT_EQ(Of(data)->dataSize, c.dataSize) << c.request;
    if (c.blocks == 2 && c.request == 960 - 96) {
      EXPECT_EQ(Of(data)->next->dataSize, 64u);
    }
  }
}

TEST_F(Heap, FreeJoinsNeighboursAndBestFitReusesHoles) {
  void* p[4];
  for (void*& q : p) q = RwResHeapAlloc(heap, 160);
  ASSERT_EQ(Blocks(), 5);
  RwResHeapFree(p[0]);
  RwResHeapFree(p[2]);
  EXPECT_EQ(heap->freeHint, Of(p[0]));
  RwResHeapFree(p[1]);  // between two free blocks: all three become one
  EXPECT_EQ(Blocks(), 3);
  EXPECT_EQ(Of(p[0])->dataSize, 3 * 160u + 2 * 32u);
  EXPECT_FALSE(Of(p[0])->inUse);
  // Best fit: the smaller tail block (960 - 4 x 192 = 192 minus header) before the big hole.
  void* q = RwResHeapAlloc(heap, 128);
  EXPECT_EQ(Of(q), Of(p[3])->next);
  EXPECT_EQ(RwResHeapAlloc(heap, 2000), nullptr);
  EXPECT_TRUE(RwResHeapClose(heap));
}

}  // namespace
