/*
 * Runs small pipelines built by hand and checks where their cluster data ends up: passed on,
 * freed, copied on a write lock or moved to another pipeline. The node bodies are the instruments:
 * the maker fills X and Y as the global probe tells it, and the checker writes what it finds back
 * into the probe. A test sets the probe, runs a pipeline and compares the recorded addresses and
 * values, then looks at the kit's heap for blocks still in use. Further fixtures count the
 * engine's allocations during runs and exercise a single cluster outside a pipeline.
 */
#include "vevuz/src/pipe/p2/p2core.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "vevuz/src/pipe/p2/p2heap.h"
#include "vevuz/src/pipe/p2/p2test_nodes.h"
#include "vevuz/src/rwtest_engine.h"

namespace {

using p2test::SlotOf;
using p2test::TestDef;

// Clusters are matched by the address of their definition, not by name, so node definitions that
// mean the same cluster must point to the same object.
RxClusterDefObj clX{"X.csl", 0, 0, nullptr};
RxClusterDefObj clY{"Y.csl", 0, 0, nullptr};

// What the bodies do and what they saw.
struct Probe {
  uint32_t output = 0;       // the maker sends through this output
  int32_t makerResult = 1;   // the maker's return value
  // Needs room for at least four int32_t, because the maker attaches it with a count of 4.
  int32_t* external = nullptr;  // attached instead of made when set
  RxPipelineObj* destination = nullptr;
  // Addresses recorded by the maker before the send. By the time the checker runs, Y's block may
  // be free, so its address and heap header are looked at but not its contents.
  void* xData = nullptr;
  void* yData = nullptr;
  // Seen by the receiving node.
  int calls = 0;
  void* xSeen = nullptr;
  bool ySlotCleared = false;
  bool yLockNull = false;
  int32_t xFirst = 0;
  void* firstLock = nullptr;
  void* secondLock = nullptr;
  bool yFreeWhenSeen = false;
};
// Node bodies receive no test object, so orders and results travel through this global. It is
// reset wherever counts or addresses of an earlier run would blur the next result.
Probe probe;

int32_t MakerBody(RxPipelineNodeObj* node, const RxPipelineParams*) {
  RxPacketObj* packet = RxPacketMake(node);
  RxClusterObj* x = RxClusterLock(packet, 0);
  RxClusterObj* y = RxClusterLock(packet, 1);
  if (probe.external) {
    RxClusterDataAttach(x, probe.external, sizeof(int32_t), 4);
  } else {
    RxClusterDataMake(x, 4, sizeof(int32_t));
    static_cast<int32_t*>(x->data)[0] = 41;
    x->numUsed = 4;
  }
  RxClusterDataMake(y, 100, sizeof(int32_t));
  y->numUsed = 100;
  probe.xData = x->data;
  probe.yData = y->data;
  // Returns while the packet is still held, which leaves freeing it to the run.
  if (!probe.makerResult) return 0;
  RxPacketDispatch(node, probe.output);
  return 1;
}

// Receives X and Y (both optional) and looks at what arrived.
int32_t CheckerBody(RxPipelineNodeObj* node, const RxPipelineParams*) {
  ++probe.calls;
  RxPacketObj* packet = RxPacketFetch(node);
  if (!packet) return 0;
  RxClusterObj* x = RxClusterRead(packet, 0);
  probe.xSeen = x ? x->data : nullptr;
  // Read before the write lock below stores 99, so the tests compare against the value the maker
  // wrote.
  probe.xFirst = x && x->data ? static_cast<int32_t*>(x->data)[0] : 0;
  probe.ySlotCleared = true;
  // Searches the whole packet, since the slot Y was given is decided by the resolver and not known
  // here.
  for (uint32_t s = 0; s < packet->numClusters; ++s)
    if (packet->clusters[s].data == probe.yData) probe.ySlotCleared = false;
  // Index 1 is the node's second cluster of interest, not packet slot 1. The resolver maps it to a
  // slot, or to -1 where Y does not reach this node.
  probe.yLockNull = RxClusterLock(packet, 1) == nullptr;
  probe.yFreeWhenSeen = RxHeapBlockHeader(probe.yData)->freeEntry != nullptr;
  // Two write locks: the external X is copied once, then written in the copy.
  RxClusterObj* first = RxClusterLock(packet, 0);
  probe.firstLock = first ? first->data : nullptr;
  if (first && first->data) static_cast<int32_t*>(first->data)[0] = 99;
  RxClusterObj* second = RxClusterLock(packet, 0);
  probe.secondLock = second ? second->data : nullptr;
  RxPacketDispatch(node, 0);
  return 1;
}

// Has no output to send through: it hands the running packet to probe.destination, which the test
// must set before the run.
int32_t ScatterBody(RxPipelineNodeObj* node, const RxPipelineParams*) {
  if (!RxPacketFetch(node)) return 0;
  RxPacketDispatchToPipeline(probe.destination);
  return 1;
}

// Every block of the kit's heap is free again (sentinels have size 0).
bool HeapAllFree() {
  for (RxHeapBlockObj* b = RxPipelineHeapGet()->headBlock; b; b = b->next)
    if (b->size && !b->freeEntry) return false;
  return true;
}

class PipelineRunTest : public rwtest::RunningEngineTest {
 public:
  void SetUp() override {
    rwtest::RunningEngineTest::SetUp();
    probe = Probe{};
  }
  // Pipelines are freed while the engine is still open, since their memory came from it.
  void TearDown() override {
    for (RxPipelineObj* p : made) RxPipelineFree(p);
    rwtest::RunningEngineTest::TearDown();
  }
  // Maker --out0--> Keeps (X and Y go on), Maker --out1--> Drops (Y invalid on out1).
  RxPipelineObj* Branches() {
    RxPipelineObj* p = RxPipelineMake();
    made.push_back(p);
    RxPipelineEditBegin(p);
    // Within one call each node is chained to output 0 of the one before it. Drops comes in by a
    // second call so that it stays unconnected until the path from "Second" is added.
    RxPipelineNodesAppend(p, nullptr, &maker, &keeps, static_cast<RxNodeDefObj*>(nullptr));
    RxPipelineNodesAppend(p, nullptr, &drops, static_cast<RxNodeDefObj*>(nullptr));
    RxPipelinePathAdd(p, RxPipelineNodeOutputFind(&p->nodes[0], "Second"), &p->nodes[2]);
    EXPECT_EQ(RxPipelineEditEnd(p), p);
    return p;
  }
  // The validity pairs are in the order X, Y, with 1 for valid and 2 for invalid. "Second"
  // therefore passes X and ends Y. That resolves only because Drops takes Y as optional; a
  // required Y would stop the edit with error 29.
  TestDef maker{"Maker.csl",
                {{&clX, 0}, {&clY, 0}},
                {{"First", {1, 1}, 0}, {"Second", {1, 2}, 0}, {"Nowhere", {1, 1}, 0}},
                MakerBody};
  TestDef keeps{"Keeps.csl", {{&clX, 2}, {&clY, 2}}, {{"Out", {0, 0}, 0}}, CheckerBody};
  TestDef drops{"Drops.csl", {{&clX, 2}, {&clY, 2}}, {{"Out", {0, 0}, 0}}, CheckerBody};
  // Definitions outlive the pipelines, which TearDown frees.
  TestDef scatter{"Scatter.csl", {{&clX, 2}, {&clY, 2}}, {}, ScatterBody};
  // Lists Y without wanting it, so a pipeline starting with this node asks for X alone and has no
  // slot for Y.
  TestDef needsX{"NeedsX.csl", {{&clX, 1}, {&clY, 0}}, {{"Out", {0, 0}, 0}}, CheckerBody};
  std::vector<RxPipelineObj*> made;
};

TEST_F(PipelineRunTest, SendingFreesExactlyTheSlotsThatDoNotContinue) {
  RxPipelineObj* p = Branches();
  struct Case {
    uint32_t output;
    bool yArrives;
  };
  for (Case c : {Case{0, true}, Case{1, false}}) {
    probe = Probe{};
    probe.output = c.output;
    ASSERT_EQ(RxPipelineRun(p, nullptr, 1), p) << c.output;
    EXPECT_EQ(probe.calls, 1);
    EXPECT_EQ(probe.xSeen, probe.xData) << "X reaches the next node unchanged";
    EXPECT_EQ(probe.xFirst, 41);
    EXPECT_EQ(probe.ySlotCleared, !c.yArrives) << c.output;
    EXPECT_EQ(probe.yLockNull, !c.yArrives) << "a cluster without a slot here cannot be locked";
    EXPECT_EQ(probe.yFreeWhenSeen, !c.yArrives) << "Y's block went back";
    EXPECT_TRUE(HeapAllFree());
    EXPECT_EQ(p->packetState, uint32_t(RxPacketStateFreed));
  }
  // A slot's continue mask says which outputs it goes on through.
  int32_t ySlot = SlotOf(p->nodes[0], &clY);
  // Sorting puts the entry node first, so Maker is still node 0. Y goes on through output 0 only,
  // giving 1 << 0 = 0x1: output 1 declares it invalid and output 2 is unconnected.
  EXPECT_EQ(p->nodes[0].slotsContinue[1 + ySlot], 0x1u);
}

TEST_F(PipelineRunTest, UnconnectedOutputsAndFailingBodiesEndTheRunWithThePacketFreed) {
  RxPipelineObj* p = Branches();
  probe.output = 2;  // "Nowhere" is unconnected
  // The maker's body succeeded, so the run counts as a success although the send led nowhere.
  EXPECT_EQ(RxPipelineRun(p, nullptr, 1), p);
  EXPECT_EQ(probe.calls, 0);
  EXPECT_EQ(p->packetState, uint32_t(RxPacketStateFreed));
  EXPECT_TRUE(HeapAllFree());

  probe = Probe{};
  probe.makerResult = 0;
  // A zero from the body becomes a null result, yet the packet it left behind must still be freed
  // and its slots emptied.
  EXPECT_EQ(RxPipelineRun(p, nullptr, 1), nullptr);
  EXPECT_EQ(p->packetState, uint32_t(RxPacketStateFreed));
  for (uint32_t s = 0; s < p->packet->numClusters; ++s) EXPECT_EQ(p->packet->clusters[s].data, nullptr);
  EXPECT_TRUE(HeapAllFree());

  // Locked pipelines do not run.
  ASSERT_EQ(RxPipelineEditBegin(p), p);
  EXPECT_EQ(RxPipelineRun(p, nullptr, 1), nullptr);
  RxPipelineFree(nullptr);
}

TEST_F(PipelineRunTest, AnAttachedArrayIsCopiedOnTheFirstWriteLockOnly) {
  RxPipelineObj* p = Branches();
  int32_t callers[4] = {7, 8, 9, 10};
  probe.external = callers;
  ASSERT_EQ(RxPipelineRun(p, nullptr, 1), p);
  EXPECT_EQ(probe.xSeen, callers) << "reading does not copy";
  EXPECT_NE(probe.firstLock, callers);
  // The first lock replaced the caller's array with a copy and the second returns that same copy,
  // so the 99 written there leaves callers[0] at 7.
  EXPECT_EQ(probe.secondLock, probe.firstLock);
  EXPECT_EQ(callers[0], 7);
  EXPECT_EQ(callers[3], 10);
}

TEST_F(PipelineRunTest, HandingThePacketToAnotherPipelineMovesWhatItNeeds) {
  RxPipelineObj* dest = RxPipelineMake();
  made.push_back(dest);
  RxPipelineEditBegin(dest);
  RxPipelineNodesAppend(dest, nullptr, &needsX, static_cast<RxNodeDefObj*>(nullptr));
  ASSERT_EQ(RxPipelineEditEnd(dest), dest);
  ASSERT_EQ(dest->numInputRequirements, 1u);
  EXPECT_EQ(dest->inputRequirements[0].clusterDef, &clX);

  RxPipelineObj* src = RxPipelineMake();
  made.push_back(src);
  RxPipelineEditBegin(src);
  RxPipelineNodesAppend(src, nullptr, &maker, &scatter, static_cast<RxNodeDefObj*>(nullptr));
  ASSERT_EQ(RxPipelineEditEnd(src), src);
  probe.destination = dest;
  ASSERT_EQ(RxPipelineRun(src, nullptr, 1), src);
  EXPECT_EQ(probe.calls, 1);
  EXPECT_EQ(probe.xSeen, probe.xData) << "moved, not copied";
  EXPECT_EQ(probe.xFirst, 41);
  EXPECT_TRUE(probe.ySlotCleared);
  EXPECT_TRUE(probe.yFreeWhenSeen) << "what was not moved is freed";
  EXPECT_TRUE(HeapAllFree());
  EXPECT_EQ(dest->packetState, uint32_t(RxPacketStateFreed));
  EXPECT_EQ(src->packetState, uint32_t(RxPacketStateFreed));
}

// Engine memory that counts its allocations.
int engineAllocs = 0;
// New and resized blocks are counted and frees are not, as the test asks only whether a run
// requests engine memory.
void* CountingAlloc(size_t n) { return ++engineAllocs, std::malloc(n); }
void* CountingResize(void* p, size_t n) { return ++engineAllocs, std::realloc(p, n); }
void* CountingZero(size_t c, size_t n) { return ++engineAllocs, std::calloc(c, n); }
const MemoryFunctions kCounting{CountingAlloc, std::free, CountingResize, CountingZero};

class CountedRunTest : public PipelineRunTest {
 public:
  // Replaces the base SetUp instead of extending it, because the engine has to be set up with the
  // counting functions from the start.
  void SetUp() override {
    rwtest::ResetDevice();
    ASSERT_TRUE(RwEngineSetup(&kCounting, 0, 2048));
    ASSERT_TRUE(Run());
    probe = Probe{};
  }
};

TEST_F(CountedRunTest, ARunAllocatesOnlyFromTheHeap) {
  RxPipelineObj* p = Branches();
  ASSERT_EQ(RxPipelineRun(p, nullptr, 1), p);  // the heap may grow once
  engineAllocs = 0;
  for (uint32_t output : {0u, 1u, 2u, 0u}) {
    probe.output = output;
    ASSERT_EQ(RxPipelineRun(p, nullptr, 1), p);
  }
  EXPECT_EQ(engineAllocs, 0);
}

}  // namespace

namespace {

using ClusterDataTest = rwtest::RunningEngineTest;

TEST_F(ClusterDataTest, ResizingOrRemakingACallersArrayNeverHandsItToTheHeap) {
  int32_t callers[4] = {1, 2, 3, 4};
  // Belongs to no packet, so nothing frees its data at the end and the test must do so itself.
  RxClusterObj c{};
  RxClusterDataAttach(&c, callers, sizeof(int32_t), 4);
  EXPECT_EQ(c.flags & RxClusterFlagExternal, RxClusterFlagExternal);
  ASSERT_EQ(RxClusterDataResize(&c, 8), &c);
  ASSERT_NE(c.data, callers);
  EXPECT_EQ(c.flags & RxClusterFlagExternal, 0) << "the new block is the kit's";
  EXPECT_EQ(static_cast<int32_t*>(c.data)[3], 4);
  EXPECT_EQ(c.numAlloced, 8u);
  EXPECT_EQ(callers[3], 4);

  RxClusterDataAttach(&c, callers, sizeof(int32_t), 4);  // frees the kit's block
  // Asks for 2 x 16 = 32 bytes while the caller's 16-byte array is attached. That array must be
  // let go without being freed, as it lies on the stack.
  RxClusterDataMake(&c, 2, 16);
  EXPECT_NE(c.data, callers);
  EXPECT_EQ(c.flags & RxClusterFlagExternal, 0);
  RxHeapBlockFree(RxPipelineHeapGet(), c.data);
  EXPECT_TRUE(HeapAllFree());
}

}  // namespace
