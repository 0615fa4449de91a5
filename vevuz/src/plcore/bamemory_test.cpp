/*
 * Checks the free lists, the memory table and the growable array against a running engine. The
 * plain list tests use the ready-made fixture, while the counting fixtures set the engine up with
 * a table that logs allocations and frees in one shared global. That global is reset before each
 * engine setup, and tests compare differences in it, because the engine allocates through the same
 * table.
 */
#include "vevuz/src/plcore/bamemory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "vevuz/src/plcore/balist.h"
#include "vevuz/src/rwtest_engine.h"

namespace {

struct Counts {
  std::vector<size_t> allocs;
  int frees = 0;
  bool failResize = false;
};
Counts counts;

void* CountAlloc(size_t n) {
  counts.allocs.push_back(n);
  return std::malloc(n);
}
// Null is not counted, so a difference in frees is a number of real blocks.
void CountFree(void* p) {
  if (p) ++counts.frees;
  std::free(p);
}
// With failResize set, the old block is left untouched, as the table's contract asks of a failed
// resize.
void* CountResize(void* p, size_t n) { return counts.failResize ? nullptr : std::realloc(p, n); }

// The null zeroAlloc makes the install step fill in its default, which the last test looks for.
const MemoryFunctions kCounting{CountAlloc, CountFree, CountResize, nullptr};

class FreeListTest : public rwtest::RunningEngineTest {};

TEST_F(FreeListTest, FreshBlockHandsOutAscendingAddressesThenANewBlock) {
  FreeList* list = RwFreeListMake(24, 10, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->blocks, nullptr);  // nothing until the first take
  std::vector<uint8_t*> got;
  // Ten entries fit a block, so the eleventh take has to allocate a second one.
  for (int i = 0; i < 11; ++i) got.push_back(static_cast<uint8_t*>(RwFreeListTake(list)));
  for (int i = 1; i < 10; ++i) EXPECT_EQ(got[size_t(i)] - got[size_t(i) - 1], 24) << i;
  // Entries pack right after the chain word when no alignment is asked for.
  auto* firstBlock = static_cast<uint8_t*>(*static_cast<void**>(list->blocks));
  EXPECT_EQ(got[0], firstBlock + sizeof(void*));
  uint8_t* newest = static_cast<uint8_t*>(list->blocks);
  // The chain runs from newest to oldest, so list->blocks is now the second block and its first
  // word leads to the first.
  EXPECT_EQ(got[10], newest + sizeof(void*));  // the eleventh is the new block's first
  EXPECT_EQ(list->entryTotal, 20);
  RwFreeListDispose(list);
}

TEST_F(FreeListTest, LastGivenBackIsTakenFirst) {
  FreeList* list = RwFreeListMake(16, 4, 0);
  void* a = RwFreeListTake(list);
  void* b = RwFreeListTake(list);
  void* c = RwFreeListTake(list);
  ASSERT_EQ(RwFreeListGive(list, a), list);
  ASSERT_EQ(RwFreeListGive(list, c), list);
  EXPECT_EQ(RwFreeListTake(list), c);
  EXPECT_EQ(RwFreeListTake(list), a);
  // b is still out, so this take pops the fourth entry, which has never been handed out.
  EXPECT_NE(RwFreeListTake(list), b);
  RwFreeListDispose(list);
}

TEST_F(FreeListTest, GivingBackAFreeOrForeignRecordIsRefused) {
  FreeList* list = RwFreeListMake(16, 4, 0);
  // Typed as bytes so that a + 1 can form an address inside the entry but not at its start.
  auto* a = static_cast<uint8_t*>(RwFreeListTake(list));
  void* b = RwFreeListTake(list);
  ASSERT_EQ(RwFreeListGive(list, a), list);
  int outside = 0;
  struct Case {
    const char* what;
    void* record;
  } cases[] = {{"already free", a}, {"not an entry start", a + 1}, {"not of this list", &outside}, {"null", nullptr}};
  for (const Case& c : cases) {
    EXPECT_EQ(RwFreeListGive(list, c.record), nullptr) << c.what;
    EXPECT_EQ(rwtest::TakeError().code, RwErrBadArgument) << c.what;
  }
  // The free stack is intact: a, then the untouched entries, each exactly once.
  EXPECT_EQ(RwFreeListTake(list), a);
  void* c = RwFreeListTake(list);
  void* d = RwFreeListTake(list);
  EXPECT_NE(c, d);
  EXPECT_NE(c, b);
  // All four entries are out again; a refused give that had still pushed something would leave top
  // higher.
  EXPECT_EQ(list->top, -1);
  RwFreeListDispose(list);
}

TEST_F(FreeListTest, AlignmentPlacesEveryRecordOnItsBoundary) {
  struct Case {
    // Size 20 rounds up to 32 for alignment 16 and 24 rounds up to 64 for alignment 64; alignments
    // 0 and 1 leave 20 unchanged.
    uint32_t size, align, entrySize;
  } cases[] = {{20, 16, 32}, {20, 0, 20}, {20, 1, 20}, {24, 64, 64}};
  for (const Case& c : cases) {
    FreeList* list = RwFreeListMake(c.size, 5, c.align);
    EXPECT_EQ(list->entrySize, c.entrySize);
    uint8_t* prev = nullptr;
    for (int i = 0; i < 5; ++i) {
      auto* r = static_cast<uint8_t*>(RwFreeListTake(list));
      // Alignment 0 would divide by zero in the check, and 1 would prove nothing.
      if (c.align > 1) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(r) % c.align, 0u);
      }
      if (prev) {
        EXPECT_EQ(r - prev, ptrdiff_t(c.entrySize));
      }
      prev = r;
    }
    RwFreeListDispose(list);
  }
}

TEST_F(FreeListTest, VisitUsedCallsForRecordsNotFree) {
  FreeList* list = RwFreeListMake(8, 10, 0);
  int calls = 0;
  auto count = [](void*, void* data) { ++*static_cast<int*>(data); };
  // No take has happened, so the list has no block and the callback must not run, even though
  // entriesPerBlock is 10.
  RwFreeListVisitUsed(list, count, &calls);
  EXPECT_EQ(calls, 0);
  void* a = RwFreeListTake(list);
  RwFreeListTake(list);
  RwFreeListTake(list);
  RwFreeListGive(list, a);
  RwFreeListVisitUsed(list, count, &calls);
  // Three were taken and one given back, which leaves two; the seven untouched entries of the
  // block count as free.
  EXPECT_EQ(calls, 2);
  RwFreeListDispose(list);
}

// Installs the counting table at setup, before the engine runs, so that blocks allocated and freed
// later go through the same pair of functions.
class CountingEngineTest : public rwtest::EngineTest {
 protected:
  void SetUp() override {
    rwtest::ResetDevice();
    counts = Counts{};
    ASSERT_TRUE(RwEngineSetup(&kCounting, setupFlags, 2048));
    ASSERT_TRUE(Run());
  }
};

class DirectRecordsTest : public CountingEngineTest {
 protected:
  // The flag is set in the constructor because the test framework calls SetUp after construction,
  // and SetUp passes the flags on.
  DirectRecordsTest() { setupFlags = RwEngineSetupDirectRecords; }
};

TEST_F(DirectRecordsTest, EveryTakeIsOneAllocAndEveryGiveAFree) {
  FreeList* list = RwFreeListMake(40, 10, 0);
  // Cleared after the list is made, so its header and slot array do not appear among the sizes
  // compared below.
  counts.allocs.clear();
  int freesBefore = counts.frees;
  void* a = RwEngineInstance->entryTake(list);
  void* b = RwEngineInstance->entryTake(list);
  EXPECT_EQ(counts.allocs, (std::vector<size_t>{40, 40}));
  RwEngineInstance->entryGive(list, a);
  RwEngineInstance->entryGive(list, b);
  EXPECT_EQ(counts.frees - freesBefore, 2);
  RwFreeListDispose(list);
}

class GrowArrayTest : public CountingEngineTest {};

TEST_F(GrowArrayTest, AppendGrowsByAQuarter) {
  GrowArray* a = RwGrowArrayMake(4);
  ASSERT_NE(a, nullptr);
  struct Step {
    // The first growth gives 20 elements; after that a quarter is added, rounded down: 20 + 5 =
    // 25, 25 + 6 = 31, 31 + 7 = 38. Growth comes when the array is full, so 25 elements still fit
    // 25.
    int appends, capacity;
  } steps[] = {{20, 20}, {21, 25}, {25, 25}, {26, 31}, {32, 38}};
  // Carried across the steps, so each step appends just the difference to its total.
  int done = 0;
  for (const Step& s : steps) {
    for (; done < s.appends; ++done) *static_cast<int32_t*>(RwGrowArrayAppend(a)) = done;
    EXPECT_EQ(a->capacity, s.capacity) << s.appends;
  }
  for (int i = 0; i < done; ++i) EXPECT_EQ(*static_cast<int32_t*>(RwGrowArrayAt(a, i)), i);
  EXPECT_EQ(RwGrowArrayCount(a), done);
  RwGrowArrayFree(a);
}

TEST_F(GrowArrayTest, AppendNGrowsAlsoWhenItWouldFitExactly) {
  GrowArray* a = RwGrowArrayMake(8);
  ASSERT_NE(RwGrowArrayAppendN(a, 18), nullptr);
  EXPECT_EQ(a->capacity, 20);
  auto* first = static_cast<uint8_t*>(RwGrowArrayAppendN(a, 2));
  ASSERT_NE(first, nullptr);
  // 18 + 2 would fill the 20 places exactly, yet the array grows to 27, which is 20 + 5 + 2.
  EXPECT_EQ(a->capacity, 27);
  // The result points at the first of the new elements, index 18, in the data as it stands after
  // the move.
  EXPECT_EQ(first, static_cast<uint8_t*>(a->data) + 18 * 8);
  EXPECT_EQ(a->used, 20);
  RwGrowArrayFree(a);
}

TEST_F(GrowArrayTest, FailedGrowthLeavesTheArrayAsItWas) {
  GrowArray* a = RwGrowArrayMake(4);
  RwGrowArrayAppendN(a, 10);
  void* data = a->data;
  counts.failResize = true;
  // 10 + 15 exceeds the capacity of 20, so this append needs the resize that is set to fail.
  EXPECT_EQ(RwGrowArrayAppendN(a, 15), nullptr);
  EXPECT_EQ(rwtest::TakeError().code, RwErrNoMemory);
  EXPECT_EQ(a->data, data);
  EXPECT_EQ(a->used, 10);
  EXPECT_EQ(a->capacity, 20);
  counts.failResize = false;
  RwGrowArrayFree(a);
}

TEST_F(GrowArrayTest, EmptyDataAndDetach) {
  GrowArray* a = RwGrowArrayMake(4);
  RwGrowArrayAppend(a);
  EXPECT_NE(RwGrowArrayData(a), nullptr);
  RwGrowArrayEmpty(a);
  EXPECT_EQ(RwGrowArrayData(a), nullptr);
  EXPECT_NE(a->data, nullptr);  // the memory stays
  int frees = counts.frees;
  // An emptied array has nothing to hand over, so detach frees the kept memory along with the
  // header.
  EXPECT_EQ(RwGrowArrayDetach(a), nullptr);
  EXPECT_EQ(counts.frees - frees, 2);  // data and header

  GrowArray* b = RwGrowArrayMake(4);
  *static_cast<int32_t*>(RwGrowArrayAppend(b)) = 7;
  void* data = RwGrowArrayDetach(b);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(*static_cast<int32_t*>(data), 7);
  // Detach passed the data to the caller, who frees it through the installed table it was
  // allocated from.
  RwMemoryFunctionsGet()->free(data);
}

TEST_F(CountingEngineTest, ZeroAllocClearsAndTheInstalledTableIsUsed) {
  MemoryFunctions* m = RwMemoryFunctionsGet();
  EXPECT_EQ(m->alloc, CountAlloc);
  EXPECT_EQ(m->zeroAlloc, RwMemoryZeroAlloc);
  counts.allocs.clear();
  auto* p = static_cast<uint8_t*>(m->zeroAlloc(3, 5));
  // One request of 3 x 5 bytes shows that the default zeroAlloc runs on the installed alloc.
  EXPECT_EQ(counts.allocs, (std::vector<size_t>{15}));
  for (int i = 0; i < 15; ++i) EXPECT_EQ(p[i], 0);
  m->free(p);
}

}  // namespace
