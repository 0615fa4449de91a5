#include "platform/gpu/dma.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/gpu/gs.h"
#include "platform/interrupts.h"
#include "platform/vram.h"

namespace plat {
namespace {

class Dma : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = "/tmp/korvo_dma_" + std::to_string(::getpid());
    ::setenv("KORVO_STATE", dir_.c_str(), 1);
    VramRelease();
    DmaReset();
    GsReset();
    InterruptsReset();
    ClockReset();
  }
  void TearDown() override {
    DmaReset();
    VramRelease();
    std::filesystem::remove_all(dir_);
  }
  std::string dir_;
};

struct alignas(16) Qw {
  uint64_t lo, hi;
};

uint64_t Tag(uint32_t id, uint32_t qwc, uint32_t address = 0, bool irq = false) {
  return uint64_t(qwc) | uint64_t(id) << 28 | uint64_t(irq ? 1 : 0) << 31 | uint64_t(address) << 32;
}

// A one-write GS packet (tag and one address-and-data pair): two quadwords.
void GsWrite(Qw* at, uint8_t reg, uint64_t value) {
  at[0] = Qw{1 | 1ull << 15 | 1ull << 60, 0xE};
  at[1] = Qw{value, reg};
}

TEST_F(Dma, AddressesMapUnmapAndStayInsideTheirRegion) {
  alignas(64) static uint8_t a[256], b[64];
  const uint32_t pa = DmaMap(a, sizeof a), pb = DmaMap(b, sizeof b);
  ASSERT_NE(pa, 0u);
  ASSERT_NE(pb, 0u);
  EXPECT_EQ(pa % 16, 0u);
  EXPECT_GE(pb, pa + 256) << "regions do not overlap";
  EXPECT_EQ(DmaHost(pa + 16, 16), a + 16);
  EXPECT_EQ(DmaHost(pa + 250, 16), nullptr) << "a range running out of its region";
  EXPECT_EQ(DmaAddressOf(b + 8), pb + 8);
  EXPECT_EQ(DmaHost(kScratchpadAddress + 32, 16), Scratchpad() + 32);
  EXPECT_EQ(DmaHost(kScratchpadAddress + kScratchpadBytes - 8, 16), nullptr);
  EXPECT_TRUE(DmaUnmap(pa));
  EXPECT_FALSE(DmaUnmap(pa));
  EXPECT_EQ(DmaHost(pa, 1), nullptr);
  const uint32_t again = DmaMap(a, sizeof a);
  EXPECT_EQ(again, pa) << "the freed range is used again";
}

TEST_F(Dma, ChainTagsAreWalkedInOrder) {
  // cnt (a GS write) -> next -> ref (data elsewhere) -> call -> ret -> end.
  alignas(64) static Qw chain[16], far[4], sub[4];
  std::memset(chain, 0, sizeof chain);
  const uint32_t pc = DmaMap(chain, sizeof chain), pf = DmaMap(far, sizeof far), ps = DmaMap(sub, sizeof sub);
  GsWrite(&chain[1], kGsFogCol, 1);
  chain[0] = Qw{Tag(kTagCnt, 2), 0};
  chain[3] = Qw{Tag(kTagNext, 0, pc + 8 * 16), 0};
  GsWrite(&far[0], kGsTexA, 2);
  chain[8] = Qw{Tag(kTagRef, 2, pf), 0};
  chain[9] = Qw{Tag(kTagCall, 0, ps), 0};
  sub[0] = Qw{Tag(kTagRet, 2), 0};
  GsWrite(&sub[1], kGsDimx, 3);
  chain[10] = Qw{Tag(kTagEnd, 2, 0, true), 0};
  GsWrite(&chain[11], kGsFogCol, 4);
  ASSERT_TRUE(DmaChainSend(kDmaGif, pc, false));
  EXPECT_EQ(GsRegisterRead(kGsTexA), 2u);
  EXPECT_EQ(GsRegisterRead(kGsDimx), 3u) << "the called chain ran";
  EXPECT_EQ(GsRegisterRead(kGsFogCol), 4u) << "the end tag's data came last";
  EXPECT_EQ(DmaChannelLastTagId(kDmaGif), kTagEnd);
  EXPECT_TRUE(DmaChannelLastTagIrq(kDmaGif));
  EXPECT_TRUE(DmaStatusDone(kDmaGif));

  // A chain that leaves mapped memory fails (with a message) but the channel stops.
  chain[0] = Qw{Tag(kTagNext, 0, 0x01F00000), 0};
  EXPECT_FALSE(DmaChainSend(kDmaGif, pc, false));
  EXPECT_FALSE(DmaChannelRunning(kDmaGif));
}

TEST_F(Dma, VectorInterfaceDirectCodesReachTheGraphicsProcessor) {
  // Tag with tag transfer: codes NOP, DIRECT 2 in its upper half; two GS quadwords follow.
  // Then an unpack of 4 vectors of 4 x 32 bits (16 words) goes to the hook.
  alignas(64) static Qw chain[12];
  const uint32_t pc = DmaMap(chain, sizeof chain);
  chain[0] = Qw{Tag(kTagCnt, 2), uint64_t(0x50000002u) << 32};
  GsWrite(&chain[1], kGsFogCol, 0x77);
  chain[3] = Qw{Tag(kTagEnd, 4, 0, true), uint64_t(0x6C040000u) << 32};
  for (int i = 4; i < 8; ++i) chain[i] = Qw{0x1111111111111111ull * uint64_t(i), 0};
  static std::vector<std::pair<uint32_t, size_t>> seen;
  seen.clear();
  VifCommandHookSet([](uint32_t code, const uint8_t*, size_t bytes) { seen.emplace_back(code, bytes); });
  ASSERT_TRUE(DmaChainSend(kDmaVif1, pc, true));
  VifCommandHookSet(nullptr);
  EXPECT_EQ(GsRegisterRead(kGsFogCol), 0x77u);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, 0x6C040000u);
  EXPECT_EQ(seen[0].second, 64u);
}

// A command's data reach the hook whole whether they lie in one transfer or run across
// two; direct quadwords are all taken, also after one the graphics processor refuses (an
// image quadword with no transfer open), as they would be taken one at a time.
TEST_F(Dma, VectorInterfaceDataArriveWholeWhereverTheTransfersSplitThem) {
  static std::vector<std::pair<uint32_t, std::vector<uint8_t>>> seen;
  VifCommandHookSet([](uint32_t code, const uint8_t* data, size_t bytes) {
    if (data) seen.emplace_back(code, std::vector<uint8_t>(data, data + bytes));
  });
  // The stream: an unpack of 3 vectors of 4 x 32 bits and its data, then DIRECT 4: an
  // image tag with no transfer open, its refused quadword, and a register write.
  std::vector<uint8_t> expect(48);
  for (size_t i = 0; i < expect.size(); ++i) expect[i] = uint8_t(i * 7 + 1);
  Qw stream[9] = {};
  stream[0] = Qw{0, uint64_t(0x6C030000u) << 32};
  std::memcpy(&stream[1], expect.data(), 48);
  stream[4] = Qw{0, uint64_t(0x50000004u) << 32};
  stream[5] = Qw{1 | 1ull << 15 | 2ull << 58, 0};
  stream[6] = Qw{0xABCDull, 0};
  alignas(64) static Qw chain[16];
  const uint32_t pc = DmaMap(chain, sizeof chain);
  // Where the stream is cut between two transfers (0: not at all): inside the unpack's
  // data, right after them, and inside the direct quadwords.
  for (const uint32_t cut : {0u, 2u, 3u, 6u, 7u}) {
    SCOPED_TRACE(cut);
    GsWrite(&stream[7], kGsFogCol, 0x100 + cut);
    std::memset(chain, 0, sizeof chain);
    const uint32_t first = cut ? cut : 9;
    chain[0] = Qw{Tag(cut ? kTagCnt : kTagEnd, first), 0};
    std::memcpy(&chain[1], stream, 16 * first);
    if (cut) {
      chain[1 + first] = Qw{Tag(kTagEnd, 9 - first), 0};
      std::memcpy(&chain[2 + first], stream + first, 16 * (9 - first));
    }
    seen.clear();
    ASSERT_TRUE(DmaChainSend(kDmaVif1, pc, false));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, 0x6C030000u);
    EXPECT_EQ(seen[0].second, expect);
    EXPECT_EQ(GsRegisterRead(kGsFogCol), 0x100u + cut) << "the quadwords after the refused one were taken";
  }
  VifCommandHookSet(nullptr);
}

TEST_F(Dma, CompletionInterruptsWaitForInterruptsOnAndComeLowestChannelFirst) {
  alignas(64) static Qw chain[4];
  const uint32_t pc = DmaMap(chain, sizeof chain);
  chain[0] = Qw{Tag(kTagEnd, 0, 0, true), 0};
  static std::vector<int> order;
  order.clear();
  auto handler = [](int channel) {
    order.push_back(channel);
    EXPECT_FALSE(InterruptsAreOn()) << "handlers run with interrupts off";
    return 0;
  };
  ASSERT_GE(DmaHandlerAdd(kDmaVif1, handler), 0);
  ASSERT_GE(DmaHandlerAdd(kDmaGif, handler), 0);
  InterruptsOff();
  DmaIntEnable(kDmaGif);
  DmaIntEnable(kDmaVif1);
  DmaChainSend(kDmaGif, pc, false);
  DmaChainSend(kDmaVif1, pc, false);
  EXPECT_TRUE(order.empty()) << "nothing is delivered while interrupts are off";
  InterruptsOn();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));

  // A disabled channel keeps its interrupt until it is enabled again.
  DmaIntDisable(kDmaGif);
  DmaChainSend(kDmaGif, pc, false);
  EXPECT_EQ(order.size(), 2u);
  DmaIntEnable(kDmaGif);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));
}

TEST_F(Dma, SpinWaitsMoveVirtualTimeSoTheVerticalBlankComes) {
  static int blanks;
  blanks = 0;
  InterruptHandlerAdd(kIntVBlankStart, [](int) {
    ++blanks;
    return 0;
  });
  InterruptEnable(kIntVBlankStart);
  uint64_t spins = 0;
  while (blanks == 0) {
    DmaSpin();
    ASSERT_LT(++spins, 100000u) << "a spin-wait that never sees the blank";
  }
  EXPECT_EQ(VBlanks(), 1u);
  EXPECT_GT(BusCycles(), 0u);
}

TEST_F(Dma, ScratchpadCopyLandsInMappedMemory) {
  alignas(64) static uint8_t block[64];
  const uint32_t pb = DmaMap(block, sizeof block);
  std::memset(Scratchpad(), 0xAB, 48);
  ASSERT_TRUE(DmaScratchpadCopy(pb, 3));
  EXPECT_EQ(block[47], 0xAB);
  EXPECT_FALSE(DmaScratchpadCopy(pb, 5)) << "more than the block holds";
}

}  // namespace
}  // namespace plat
