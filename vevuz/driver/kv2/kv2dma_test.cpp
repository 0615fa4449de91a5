/*
 * Runs the packet and chain ring code on the emulated console and judges it by what arrives in the
 * GS registers. A test opens a packet in the scratch-pad, writes register values, and then either
 * closes it to inspect the queued entries or kicks it and reads the register back. The fixture
 * starts the device and empties the ring first, so entry counts and ring positions begin from a
 * known state. Failure tests replace an engine hook or queue malformed data, capture standard
 * output, and put the hook back before the test ends. The last test brings up its own engine,
 * because the fixed ring is chosen by setup options.
 */
#include "vevuz/driver/kv2/kv2dma.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/clock.h"
#include "platform/gpu/dma.h"
#include "platform/gpu/gs.h"
#include "vevuz/driver/kv2/kv2test.h"
#include "vevuz/src/plcore/baerror.h"

namespace {

class Dma : public kv2test::Device {
 protected:
  void SetUp() override {
    Device::SetUp();
    ASSERT_TRUE(Start());
    RwKv2DmaKick();  // what the start queued goes out first
    // Reclaiming with nothing left queued moves the ring back to the start of its first block,
    // which lets the tests count entries from zero.
    RwKv2DmaReclaim();
  }
  static Kv2DmaState& D() { return *RwKv2DmaStateGet(); }
  // Entries between the reclaim position and the write position.
  static std::vector<Kv2ChainEntry> Queued() {
    std::vector<Kv2ChainEntry> out;
    for (Kv2ChainEntry* e = D().reclaimPos; e != D().writePos; ++e) {
      // A link entry ends the copy instead of being followed, so only entries up to the end of the
      // current chain block are returned. That is enough for tests that queue a few entries after
      // the fixture's reclaim.
      if ((e->tag & 0xFF) == Kv2EntryLink) break;
      out.push_back(*e);
    }
    return out;
  }
  // Leaves the packet open, so the caller must close it, kick it or append an entry before the
  // value can reach the GS. A failed ASSERT here returns from this helper only, not from the
  // calling test.
  static void Fog(uint64_t value) {
    ASSERT_TRUE(RwKv2GsPacketBegin(1));
    RwKv2DmaPacketReg(Kv2RegFogCol, value);
  }
};

uint64_t Lo(const uint8_t* q) {
  uint64_t v;
  std::memcpy(&v, q, 8);
  return v;
}
uint64_t Hi(const uint8_t* q) {
  uint64_t v;
  std::memcpy(&v, q + 8, 8);
  return v;
}

TEST_F(Dma, GsPacketLayoutAndItsChainEntry) {
  Fog(0x123);
  RwKv2DmaPacketClose();
  ASSERT_EQ(D().pendingEntry.tag, Kv2TagGsPacket) << "waits for its copy before it is queued";
  const uint32_t address = D().pendingEntry.address;
  // Appending any entry first queues the pending one, so the ring receives the packet and then the
  // marker, in that order.
  ASSERT_EQ(RwKv2DmaChainAppend(0, Kv2EntryMarker), 1);
  const std::vector<Kv2ChainEntry> q = Queued();
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].tag, Kv2TagGsPacket);
  EXPECT_EQ(q[0].address, address);
  EXPECT_EQ(q[1].tag, Kv2EntryMarker);
  const uint8_t* p = plat::DmaHost(address, 48);
  ASSERT_NE(p, nullptr);
  // Section of 3 quadwords: DMA end tag with interrupt, DIRECT 2 for the VIF.
  EXPECT_EQ(Lo(p), 2u | 0xF0000000u);
  // The VIF code sits in the top word of the tag quadword: DIRECT with a count of 2, covering the
  // GIF tag and the one register write.
  EXPECT_EQ(Hi(p), uint64_t(0x50000002u) << 32);
  // GIF tag: loop count 1 in the low 15 bits, end of packet in bit 15, and one register per loop
  // in bits 60 to 63.
  EXPECT_EQ(Lo(p + 16), 0x1000000000008001ull);
  EXPECT_EQ(Lo(p + 32), 0x123u);
  EXPECT_EQ(Hi(p + 32), uint64_t(Kv2RegFogCol));
  RwKv2DmaKick();
  EXPECT_EQ(plat::GsRegisterRead(Kv2RegFogCol), 0x123u);
  EXPECT_EQ(D().readPos, D().writePos) << "walked to the end";
}

TEST_F(Dma, EmptyGsPacketRefersToTheZeroBlock) {
  ASSERT_EQ(sweOpenLocalPkt(Kv2PacketGs, 4), 1);
  RwKv2DmaPacketClose();
  const uint8_t* p = plat::DmaHost(D().pendingEntry.address, 16);
  ASSERT_NE(p, nullptr);
  // Bits 28 to 30 are 0, a reference tag that ends the chain after its data. The count 0x18 is 24
  // quadwords, bit 31 requests the interrupt, and the upper word holds the address to read from.
  EXPECT_EQ(Lo(p), 0x80000018ull | uint64_t(RwKv2ZeroBlockAddress()) << 32);
  const uint8_t* zeros = plat::DmaHost(RwKv2ZeroBlockAddress(), 24 * 16);
  ASSERT_NE(zeros, nullptr);
  for (int i = 0; i < 24 * 16; ++i) ASSERT_EQ(zeros[i], 0);
  RwKv2DmaKick();
  EXPECT_EQ(D().readPos, D().writePos) << "the reference ends the transfer like any packet";
}

TEST_F(Dma, SameKindContinuesUntilTheSizeLimit) {
  Fog(1);
  uint8_t* block = D().block;
  // The packet holds 3 quadwords so far (DMA tag, GIF tag, one write), and 3 + 4 is far below the
  // limit of 1023.
  ASSERT_EQ(sweOpenLocalPkt(Kv2PacketGs, 4), 1);
  EXPECT_EQ(D().block, block) << "room left: the packet goes on";
  // Fill close to the limit, then ask for more than it may hold.
  ASSERT_EQ(sweOpenLocalPkt(Kv2PacketGs, 1000), 1);
  EXPECT_EQ(D().writePtr, RwKv2Scratchpad() + 3 * 16) << "grown in place, nothing moved";
  // Each filler quadword is read as a GIF tag with loop count 0, so it takes up room without
  // carrying data or disturbing the fog value.
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(RwKv2DmaPacketWrite(0, 0x0F));
  const uint32_t before = D().pendingEntry.tag;
  // 1003 + 40 = 1043 passes 1023, which forces the old packet out. The new write pointer is one
  // quadword in, because the first is kept for the DMA tag.
  ASSERT_EQ(sweOpenLocalPkt(Kv2PacketGs, 40), 1);
  EXPECT_EQ(before, 0u);
  EXPECT_EQ(D().writePtr, RwKv2Scratchpad() + 16) << "a new packet: 1023 quadwords would be passed";
  const std::vector<Kv2ChainEntry> q = Queued();
  ASSERT_EQ(q.size(), 1u) << "the full packet is queued as the new one opens";
  EXPECT_EQ(q[0].tag, Kv2TagGsPacket);
  RwKv2DmaKick();
  EXPECT_EQ(plat::GsRegisterRead(Kv2RegFogCol), 1u);
}

TEST_F(Dma, KindSwitchTurnsAGsSectionIntoAVifPacketInPlace) {
  Fog(7);
  ASSERT_EQ(RwKv2DmaPacketKindSwitch(Kv2PacketVif, 4), 1);
  EXPECT_EQ(D().kind, Kv2PacketVif);
  const uint8_t* pad = RwKv2Scratchpad();
  EXPECT_EQ(Lo(pad), 2u | 0x10000000u) << "the GS section's tag continues";
  // The VIF caller writes an end tag with a GS write of its own and closes with an empty end tag.
  RwKv2DmaPacketWrite(0x10000000ull | 2, uint64_t(0x50000002u) << 32);
  RwKv2DmaPacketWrite(0x1000000000008001ull, 0x0E);
  RwKv2DmaPacketWrite(8, Kv2RegDimx);
  RwKv2DmaPacketWrite(0xF0000000ull, 0);
  // The VIF part has just ended with an end tag. The TexA value can only arrive if the switch
  // makes the chain run on past that tag into the new GS section.
  ASSERT_EQ(RwKv2DmaPacketKindSwitch(Kv2PacketGs, 2), 1);
  EXPECT_EQ(D().kind, Kv2PacketGs);
  RwKv2DmaPacketWrite(0x1000000000008001ull, 0x0E);
  RwKv2DmaPacketWrite(9, Kv2RegTexA);
  // The packet is still open, so the kick itself has to close and queue it.
  RwKv2DmaKick();
  EXPECT_EQ(plat::GsRegisterRead(Kv2RegFogCol), 7u);
  EXPECT_EQ(plat::GsRegisterRead(Kv2RegDimx), 8u);
  EXPECT_EQ(plat::GsRegisterRead(Kv2RegTexA), 9u) << "the new GS section after the VIF part";
}

TEST_F(Dma, KindSwitchFromAnEmptyGsSectionKeepsTheChainGoing) {
  ASSERT_EQ(sweOpenLocalPkt(Kv2PacketGs, 4), 1);
  ASSERT_EQ(RwKv2DmaPacketKindSwitch(Kv2PacketVif, 4), 1);
  EXPECT_EQ(Lo(RwKv2Scratchpad()), 0x10000000u) << "a continue tag of no quadwords";
  // End tag with interrupt and a count of 2. It is reached only if the empty section before it
  // became a continue tag, as an end tag there would stop the transfer.
  RwKv2DmaPacketWrite(0x70000000ull | 2 | 0x80000000ull, uint64_t(0x50000002u) << 32);
  RwKv2DmaPacketWrite(0x1000000000008001ull, 0x0E);
  RwKv2DmaPacketWrite(0x42, Kv2RegDimx);
  RwKv2DmaKick();
  EXPECT_EQ(plat::GsRegisterRead(Kv2RegDimx), 0x42u) << "the VIF part after the empty section was sent";
}

TEST_F(Dma, UseCounterPendingSeventyThousand) {
  // An entry carries its count in 16 bits above the kind byte, so 70000 is split into 65535 and
  // 4465. The counter must stay alive until the kick has applied both.
  Kv2DmaUseCounter counter{70000, 70000};
  ASSERT_NE(RwKv2DeferredListPush(&counter), nullptr);
  RwKv2DeferredListFlush();
  const std::vector<Kv2ChainEntry> q = Queued();
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].tag, Kv2EntryDecrement | 0xFFFFu << 8);
  EXPECT_EQ(q[1].tag, Kv2EntryDecrement | 4465u << 8);
  EXPECT_EQ(counter.pending, 0);
  RwKv2DmaKick();
  EXPECT_EQ(counter.inUse, 0) << "both decrements applied";
}

TEST_F(Dma, VifAndPairedGifEntriesRunTogetherAndFinishInOrder) {
  // Two ready-made chains: a VIF1 chain with a GS write, then a GIF chain.
  alignas(64) static uint64_t vif[8], gif[6];
  // Both chains are one end tag with interrupt and a count of 2. The VIF chain needs DIRECT in its
  // tag quadword to pass data on to the GS, while the GIF chain leaves that half zero. The last
  // VIF quadword lies outside the count.
  const uint64_t vifChain[8] = {0x70000002ull | 0x80000000ull, uint64_t(0x50000002u) << 32, 0x1000000000008001ull,
                                0x0E, 5, Kv2RegDimx, 0, 0};
  const uint64_t gifChain[6] = {0x70000002ull | 0x80000000ull, 0, 0x1000000000008001ull, 0x0E, 6, Kv2RegTexA};
  std::memcpy(vif, vifChain, sizeof vif);
  std::memcpy(gif, gifChain, sizeof gif);
  const uint32_t pv = plat::DmaMap(vif, sizeof vif), pg = plat::DmaMap(gif, sizeof gif);
  const uint32_t startsBefore = D().pairedStarts;
  ASSERT_EQ(RwKv2DmaChainAppend(pv, Kv2EntryVif | 0x500), 1);
  ASSERT_EQ(RwKv2DmaChainAppend(pg, Kv2EntryGifPaired | 0x100), 1);
  RwKv2DmaKick();
  EXPECT_EQ(D().pairedStarts, startsBefore + 1);
  EXPECT_EQ(plat::GsRegisterRead(Kv2RegDimx), 5u);
  EXPECT_EQ(plat::GsRegisterRead(Kv2RegTexA), 6u);
  EXPECT_EQ(D().readPos, D().writePos);
  EXPECT_EQ(D().busy, 0);
  EXPECT_EQ(D().paired, 0);
  EXPECT_FALSE(plat::GifIntermittent()) << "intermittent mode left";
  // Reclaim passes the finished entries before the buffers are unmapped, so none left in the ring
  // names an address that is gone.
  RwKv2DmaReclaim();
  plat::DmaUnmap(pv);
  plat::DmaUnmap(pg);
}

TEST_F(Dma, ReclaimWithNothingQueuedReturnsToTheFirstBlock) {
  // The last of a block's 128 slots is kept for the link, leaving 127 for entries: 127 + 127 + 46
  // = 300.
  for (int i = 0; i < 300; ++i) ASSERT_EQ(RwKv2DmaChainAppend(0, Kv2EntryMarker), 1);
  EXPECT_NE(D().writeBlock, D().firstBlock) << "300 entries take three chain blocks";
  RwKv2DmaKick();
  RwKv2DmaReclaim();
  EXPECT_EQ(D().writeBlock, D().firstBlock);
  EXPECT_EQ(D().writePos, D().firstBlock->entries);
  EXPECT_EQ(D().readPos, D().writePos);
  EXPECT_EQ(D().reclaimPos, D().writePos);
}

TEST_F(Dma, PacketMemoryComesBackWhenReclaimed) {
  Kv2CircularAllocator* a = D().allocator;
  for (int i = 0; i < 2000; ++i) {
    Fog(uint64_t(i));
    RwKv2DmaKick();
    RwKv2DmaReclaim();
  }
  EXPECT_EQ(plat::GsRegisterRead(Kv2RegFogCol), 1999u);
  EXPECT_EQ(kv2test::RingBlocks(a), 10) << "the pre-allocated ring was enough";
}

// Packets held behind a flip that waits for the vertical blank fill the limited ring; the
// host's wait for space then gives the ring one more block instead of moving virtual time
// on (which would move the game's clock with it, and only when frames are drawn).
TEST_F(Dma, AFullRingBehindAFlipGrowsWithoutMovingTheClock) {
  Kv2CircularAllocator* a = D().allocator;
  ASSERT_EQ(a->limited, 1);
  const int blocks = kv2test::RingBlocks(a);
  RwKv2DeviceStateGet()->flipPending = 1;
  const uint64_t cycles = plat::BusCycles();
  int i = 0;
  // The bound of 40000 turns a ring that never grows into a failed check instead of an endless
  // loop. The step still runs after the round that grew the ring, so the last value written is i -
  // 1.
  for (; i < 40000 && kv2test::RingBlocks(a) <= blocks; ++i) {
    Fog(uint64_t(i));
    RwKv2DmaKick();
  }
  EXPECT_GT(kv2test::RingBlocks(a), blocks) << "the ring grew";
  EXPECT_EQ(plat::BusCycles(), cycles) << "no virtual time passed";
  EXPECT_NE(plat::GsRegisterRead(Kv2RegFogCol), uint64_t(i - 1)) << "held behind the flip";
  RwKv2DeviceStateGet()->flipPending = 0;
  RwKv2DmaKick();
  RwKv2DmaReclaim();
  EXPECT_EQ(plat::GsRegisterRead(Kv2RegFogCol), uint64_t(i - 1)) << "everything went out once the flip was done";
}

TEST_F(Dma, MemoryOptionsAfterStartAreRefused) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(RwKv2DmaMemorySet(1, 1, 1), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Too Late. Dma system started\n");
}

// Uses no started device, since the options are accepted only before the DMA system starts. The
// call still returns 1 when it drops the limit.
TEST(Kv2DmaOptions, NonsensicalLimitIsRemoved) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(RwKv2DmaMemorySet(1, 1, 1), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Warning: nonsensical limited memory value chosen. Limit removed\n");
  EXPECT_EQ(RwKv2DmaStateGet()->limit, 0);
  EXPECT_EQ(RwKv2DmaMemorySet(614400, 1, 1), 1);
  EXPECT_EQ(RwKv2DmaStateGet()->limit, 1);
}

// Where a lost entry or a stalled walk would go unseen, the failure is reported.
TEST_F(Dma, UnknownEntryKindIsReportedAndPassed) {
  RwErrorGet(nullptr);
  ASSERT_EQ(RwKv2DmaChainAppend(0, 0x77), 1);
  Fog(3);
  testing::internal::CaptureStdout();
  RwKv2DmaKick();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("unknown kind 77"), std::string::npos) << out;
  EXPECT_EQ(plat::GsRegisterRead(Kv2RegFogCol), 3u) << "the walk went on";
  ErrorRecord e{0, 0};
  EXPECT_TRUE(RwErrorGet(&e));
}

void* NoBlock(FreeList*) { return nullptr; }

TEST_F(Dma, AppendWithoutAChainBlockFailsAloud) {
  auto take = RwEngineInstance->entryTake;
  // Fill the first block up to its link slot, then take the free list away.
  while (D().writePos != &D().writeBlock->entries[Kv2ChainBlockEntries - 1])
    ASSERT_EQ(RwKv2DmaChainAppend(0, Kv2EntryMarker | Kv2EntryDone), 1);
  // Until the hook is restored only EXPECT checks are used, because a failing ASSERT would return
  // and leave the replacement in place for later tests.
  RwEngineInstance->entryTake = NoBlock;
  testing::internal::CaptureStdout();
  const uint32_t failures = D().failures;
  EXPECT_EQ(RwKv2DmaChainAppend(0, Kv2EntryMarker), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  RwEngineInstance->entryTake = take;
  EXPECT_NE(out.find("no chain block"), std::string::npos) << out;
  EXPECT_EQ(D().failures, failures + 1);
}

void* NoResize(void*, size_t) { return nullptr; }

TEST_F(Dma, DeferredListThatCannotGrowSaysSo) {
  auto resize = RwMemoryFunctionsGet()->resize;
  D().deferredSuppressed = 1;
  // One counter more than the list can hold. The vector is sized once and never grows, as the list
  // keeps pointers to its elements.
  std::vector<Kv2DmaUseCounter> counters(D().deferredCapacity + 1, Kv2DmaUseCounter{1, 1});
  for (int32_t i = 0; i < D().deferredCapacity; ++i) ASSERT_NE(RwKv2DeferredListPush(&counters[size_t(i)]), nullptr);
  RwMemoryFunctionsGet()->resize = NoResize;
  testing::internal::CaptureStdout();
  EXPECT_EQ(RwKv2DeferredListPush(&counters.back()), nullptr);
  const std::string out = testing::internal::GetCapturedStdout();
  RwMemoryFunctionsGet()->resize = resize;
  EXPECT_NE(out.find("not pushed"), std::string::npos);
  D().deferredSuppressed = 0;
  // Turns the counters that were pushed into decrement entries, and the kick applies them while
  // the vector still exists.
  RwKv2DeferredListFlush();
  RwKv2DmaKick();
}

TEST_F(Dma, PacketEndingInsideItsGsDataIsReportedAndTheInterfaceReset) {
  // A GS packet whose GS tag promises five writes but carries one.
  ASSERT_TRUE(sweOpenLocalPkt(Kv2PacketGs, 4));
  // The low bits give a loop count of 5, so the GIF still expects four more writes when the
  // transfer ends.
  RwKv2DmaPacketWrite(0x1000000000008005ull, 0x0E);
  RwKv2DmaPacketWrite(0x55, Kv2RegFogCol);
  testing::internal::CaptureStdout();
  RwKv2DmaKick();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("ends inside its GS data"), std::string::npos) << out;
  EXPECT_TRUE(plat::GifIdle());
  // Without the reset, this packet's GIF tag would be taken as one of the missing writes and the
  // fog value would be lost.
  Fog(0x66);
  RwKv2DmaKick();
  EXPECT_EQ(plat::GsRegisterRead(Kv2RegFogCol), 0x66u) << "the next packet is read from its tag";
}

TEST(Kv2DmaFixedRing, DirectRecordsWithALimitUseOneRingThatWaitsForTheHardware) {
  kv2test::HostFresh("/tmp/korvo_kv2ring_" + std::to_string(::getpid()));
  RwEngineDeviceSourceSet(nullptr);
  ASSERT_TRUE(RwEngineSetup(nullptr, RwEngineSetupDirectRecords, 2048));
  uint8_t params[16] = {};
  ASSERT_TRUE(RwEngineDeviceOpen(params));
  // Must come before the engine runs, as the options are refused once the DMA system has started.
  RwKv2DmaMemorySet(614400, 1, 1);
  ASSERT_TRUE(RwEngineModeSelect(82));
  ASSERT_TRUE(RwEngineRun());
  Kv2DmaState& d = *RwKv2DmaStateGet();
  EXPECT_EQ(d.fixedMode, 1);
  // The ring's end pointer names its last entry rather than one past it, hence 127 for 128 entries
  // and the inclusive upper bound checked below.
  EXPECT_EQ(d.ringEnd - d.ringStart, Kv2ChainBlockEntries - 1);
  // Far more packets than the ring holds, with no kick of our own: the writer waits.
  for (int i = 0; i < 500; ++i) {
    ASSERT_TRUE(RwKv2GsPacketBegin(1));
    RwKv2DmaPacketReg(Kv2RegFogCol, uint64_t(i));
  }
  RwKv2DmaKick();
  EXPECT_EQ(plat::GsRegisterRead(Kv2RegFogCol), 499u);
  EXPECT_GE(d.writePos, d.ringStart);
  EXPECT_LE(d.writePos, d.ringEnd);
  kv2test::EngineDown();
  ::alarm(0);
}

}  // namespace
