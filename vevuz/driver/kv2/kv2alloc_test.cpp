/*
 * Tests the circular allocator on 1024-byte blocks: packing and alignment by mark, reuse and
 * growth of the ring, pre-allocation, limiting and reallocation. Each test gets a new allocator
 * from the fixture, and those about waiting install a hook that stands in for the hardware.
 */
#include "vevuz/driver/kv2/kv2alloc.h"

#include <gtest/gtest.h>

#include <cstring>

#include "vevuz/driver/kv2/kv2test.h"

namespace {

class Alloc : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps the folders of test processes running side by side apart.
    kv2test::HostFresh("/tmp/korvo_kv2alloc_" + std::to_string(::getpid()));
    RwMemoryFunctionsOpen(nullptr);
    a_ = RwKv2CircularAllocMake(1024);
    ASSERT_NE(a_, nullptr);
  }
  void TearDown() override {
    // The hook is global to the allocator code and would otherwise carry over into the next test.
    RwKv2CircularWaitSet(nullptr);
    if (a_) RwKv2CircularAllocFree(a_);
    ::alarm(0);
  }
  Kv2CircularAllocator* a_ = nullptr;
};

// Each 10-byte request takes 16, so the first two use 32 bytes; the changed mark pads that to 64.
TEST_F(Alloc, SameMarkPacksAndAChangedMarkAligns) {
  uint8_t* p1 = RwKv2CircularAlloc(a_, 10, 0);
  uint8_t* p2 = RwKv2CircularAlloc(a_, 10, 0);
  uint8_t* p3 = RwKv2CircularAlloc(a_, 10, 1);
  ASSERT_NE(p1, nullptr);
  EXPECT_EQ(p2, p1 + 16);
  EXPECT_EQ(p3, p1 + 64) << "the next 64-byte boundary";
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p1) % 64, 0u);
  EXPECT_EQ(a_->lastSize, 16u);
}

// 1025 rounds up to 1040, which no 1024-byte block can hold.
TEST_F(Alloc, WholeBlockFitsAndOneByteMoreFails) {
  EXPECT_NE(RwKv2CircularAlloc(a_, 1024, 0), nullptr);
  EXPECT_EQ(RwKv2CircularAlloc(a_, 1025, 0), nullptr);
  EXPECT_EQ(circularMalloc(a_, 1025, 0), nullptr);
}

// The first two requests fill a block each. With the second still held, the third finds the first
// block empty as the tail's next and takes it instead of growing the ring.
TEST_F(Alloc, FreedBlocksAreReusedAndTheRingGrowsOnlyWhenFull) {
  uint8_t* first = RwKv2CircularAlloc(a_, 1024, 0);
  uint8_t* second = RwKv2CircularAlloc(a_, 1024, 0);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(kv2test::RingBlocks(a_), 2);
  RwKv2CircularFree(a_, first);
  uint8_t* third = RwKv2CircularAlloc(a_, 512, 0);
  EXPECT_EQ(third, first) << "the freed block comes round again";
  EXPECT_EQ(kv2test::RingBlocks(a_), 2);
  EXPECT_EQ(a_->head->data, second) << "the head moved past the freed block";
}

TEST_F(Alloc, LimitNeedsPreAllocation) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(circularLimitAlloc(a_, 1), 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("circularAllocPreAlloc hasn't been called for"),
            std::string::npos);
  EXPECT_EQ(circularAllocPreAlloc(a_, 3000), 1);
  EXPECT_EQ(kv2test::RingBlocks(a_), 3) << "3000 / 1024 + 1 blocks";
  EXPECT_EQ(circularLimitAlloc(a_, 1), 1);
  EXPECT_EQ(a_->limited, 1);
}

// The wait hook is a plain function pointer without an argument, so its state lives in globals.
int g_waits = 0;
Kv2CircularAllocator* g_alloc = nullptr;
uint8_t* g_held = nullptr;
// The hardware finishes with the held block on the third wait.
void FreeOnThirdWait() {
  if (++g_waits == 3) RwKv2CircularFree(g_alloc, g_held);
}

TEST_F(Alloc, LimitedRingWaitsForTheHardware) {
  ASSERT_EQ(circularAllocPreAlloc(a_, 1500), 1);  // two blocks
  ASSERT_EQ(circularLimitAlloc(a_, 1), 1);
  // This fills one of the two blocks and the next request fills the other, leaving the ring with
  // no space.
  g_held = RwKv2CircularAlloc(a_, 1024, 3);
  ASSERT_NE(RwKv2CircularAlloc(a_, 1024, 3), nullptr);
  EXPECT_EQ(RwKv2CircularAlloc(a_, 16, 3), nullptr) << "no free block ahead and no growth";
  g_waits = 0;
  g_alloc = a_;
  RwKv2CircularWaitSet(FreeOnThirdWait);
  // Two waits change nothing; the third empties the held block, so the retry gets that block's
  // start.
  EXPECT_EQ(circularMalloc(a_, 16, 3), g_held);
  EXPECT_EQ(g_waits, 3);
  EXPECT_EQ(kv2test::RingBlocks(a_), 2);
}

TEST_F(Alloc, ReallocGrowsInPlaceOrCopiesTheSmallerSize) {
  uint8_t* p = RwKv2CircularAlloc(a_, 32, 0);
  std::memset(p, 0x5A, 32);
  EXPECT_EQ(RwKv2CircularRealloc(a_, p, 100), p) << "the last allocation grows where it is";
  // 100 rounds up to 112, and the block's used count grows by the 80 bytes added.
  EXPECT_EQ(a_->lastSize, 112u);
  EXPECT_EQ(RwKv2CircularRealloc(a_, p, 2000), nullptr) << "larger than a block";
  // A 16-byte allocation at the very end of its block, moved to 600 bytes: only its 16
  // bytes are copied (600 would read far past the block).
  ASSERT_NE(RwKv2CircularAlloc(a_, 1024 - 112 - 16, 0), nullptr);
  uint8_t* q = RwKv2CircularAlloc(a_, 16, 0);
  ASSERT_EQ(q, p + 1024 - 16);
  std::memset(q, 0x33, 16);
  ASSERT_NE(RwKv2CircularAlloc(a_, 16, 0), nullptr);  // q is no longer the last allocation
  // The copy lands in the second block: its used count of 16 is padded to 64 by the changed mark.
  uint8_t* moved = RwKv2CircularRealloc(a_, q, 600);
  ASSERT_NE(moved, nullptr);
  ASSERT_NE(moved, q);
  EXPECT_EQ(moved[0], 0x33);
  EXPECT_EQ(moved[15], 0x33);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(moved) % 64, 0u);
}

TEST_F(Alloc, OversizedRequestOfALimitedAllocatorFailsAtOnce) {
  // 100 / 1024 + 1 is one block, enough to allow limiting.
  ASSERT_EQ(circularAllocPreAlloc(a_, 100), 1);
  ASSERT_EQ(circularLimitAlloc(a_, 1), 1);
  g_waits = 0;
  RwKv2CircularWaitSet([] { ++g_waits; });
  EXPECT_EQ(circularMalloc(a_, 4096, 0), nullptr);
  EXPECT_EQ(g_waits, 0) << "no waiting for what can never fit";
}

TEST_F(Alloc, FreeReportsThePreAllocatedTotal) {
  ASSERT_EQ(circularAllocPreAlloc(a_, 2000), 1);
  testing::internal::CaptureStdout();
  RwKv2CircularAllocFree(a_);
  // Already freed here, so TearDown must not free it again.
  a_ = nullptr;
  const std::string out = testing::internal::GetCapturedStdout();
  // 2000 / 1024 + 1 gives two blocks, 2048 bytes in total.
  EXPECT_NE(out.find(" used 2048\n"), std::string::npos) << out;
}

}  // namespace
