/*
 * Checks the draw states and GS states against a running device and the host graphics processor.
 * Most tests put a state, then compare three views of it: the image or flags the device keeps, the
 * register after the queued packets are kicked out, and the value read back. The fixture starts
 * the engine for each test, so a test begins from the default states. The dither test sets up its
 * own engine run, because the fixture's mode refuses dithering.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gpu/gs.h"
#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/driver/kv2/kv2test.h"

namespace {

class DrawStates : public kv2test::Device {
 protected:
  void SetUp() override {
    Device::SetUp();
    // Read before Start, so that TearDown gives back what was there ahead of this run.
    depth2D_ = S().im2DDepth;
    depth2DDefault_ = S().im2DDepthDefault;
    mipLevelLimit_ = S().mipLevelLimit;
    ASSERT_TRUE(Start());
  }
  // The device keeps what these tests set from one engine run to the next: they give the
  // 2D depth and the mipmap limit back as they found them.
  void TearDown() override {
    S().im2DDepth = depth2D_;
    S().im2DDepthDefault = depth2DDefault_;
    S().mipLevelLimit = mipLevelLimit_;
    Device::TearDown();
  }
  static Kv2DeviceState& S() { return *RwKv2DeviceStateGet(); }
  static int32_t Put(int32_t state, intptr_t v) { return RwKv2DrawStatePut(state, reinterpret_cast<void*>(v)); }
  // Folds a refusal into the result: -1000 plus whatever out holds. With the default fallback,
  // -1099 means the call was refused and also left out untouched.
  static int32_t Get(int32_t state, int32_t fallback = -99) {
    int32_t out = fallback;
    return RwKv2DrawStateGet(state, &out) ? out : -1000 + out;
  }
  // What the graphics processor holds after the queued packets went out.
  static uint64_t Sent(uint8_t reg) {
    // A put only queues its packet, so without the kick the register would still show the earlier
    // value.
    RwKv2DmaKick();
    return plat::GsRegisterRead(reg);
  }
  float depth2D_ = 0.0f;
  int32_t depth2DDefault_ = 0;
  int32_t mipLevelLimit_ = 0;
};

TEST_F(DrawStates, DefaultStatesPacketSendsItsValues) {
  EXPECT_EQ(Sent(Kv2RegAlpha), 0x44u);
  EXPECT_EQ(Sent(Kv2RegClamp), 0u);
  EXPECT_EQ(Sent(Kv2RegPabe), 0u);
  EXPECT_EQ(Sent(Kv2RegTexA), 0x0000008000000000ull);
  EXPECT_EQ(Sent(Kv2RegDimx), 0x6071243571603524ull);
  EXPECT_EQ(Sent(Kv2RegColClamp), 1u);
  EXPECT_EQ(S().primFlags, 0x08u);
  // The default indexes are 2 for the source and 3 for the destination, which read back as kinds 5
  // and 6.
  EXPECT_EQ(Get(10), 5);
  EXPECT_EQ(Get(11), 6);
  EXPECT_EQ(Get(6), 1);
  EXPECT_EQ(Get(8), 1);
  EXPECT_EQ(Get(20), 1);
}

// A device started again after a run that left back faces culled and fog on draws
// with neither: the vector unit's bits follow the states the start resets.
TEST_F(DrawStates, ARestartForgetsTheCullAndFogOfTheRunBefore) {
  Put(20, 2);
  Put(14, 1);
  ASSERT_EQ(S().vuFlags & 0x21, 0x21);
  // Called directly in place of a full restart, since this is the step that resets the flags.
  RwKv2DefaultStatesSend();
  EXPECT_EQ(Get(20), 1);
  EXPECT_EQ(Get(14), 0);
  EXPECT_EQ(S().vuFlags & 0x21, 0) << "no culling or fog left in the vector unit's flags";
}

TEST_F(DrawStates, BlendKindsMapThroughTheTable) {
  // Every accepted pair writes its table entry; refused entries answer 0 and keep the index.
  const int32_t kinds[6] = {1, 2, 5, 6, 7, 8};
  for (int32_t d = 0; d < 6; ++d) {
    for (int32_t s = 0; s < 6; ++s) {
      // The answer is left unchecked because the new destination is first paired with the source
      // of the round before. When d becomes 1 the source index is still 5, a refused pair, yet the
      // destination index is kept and the next put completes it.
      Put(11, kinds[d]);
      const int32_t entry = RwKv2BlendEntry(d, s);
      const int32_t answer = Put(10, kinds[s]);
      EXPECT_EQ(answer, entry < 0 ? 0 : 1) << d << "," << s;
      EXPECT_EQ(S().srcBlendIndex, s);
      if (entry >= 0) {
        const uint64_t expect = uint64_t(entry) | (d == 1 && s == 1 ? 1ull << 39 : 0);
        EXPECT_EQ(Sent(Kv2RegAlpha), expect) << d << "," << s;
        EXPECT_EQ(Get(10), kinds[s]);
        EXPECT_EQ(Get(11), kinds[d]);
      }
    }
  }
  EXPECT_EQ(Put(10, 3), 0) << "kind 3 is refused";
  EXPECT_EQ(Put(11, 4), 0);
  // Source 8 with destination 2 is -1; a later destination completes a valid pair.
  Put(11, 2);
  EXPECT_EQ(Put(10, 8), 0);
  EXPECT_EQ(Put(11, 1), 1);
  EXPECT_EQ(Sent(Kv2RegAlpha), 0x12u);
  // A raw alpha-blending GS state makes both read back 0.
  EXPECT_EQ(RwKv2GsStateSet(2, reinterpret_cast<void*>(uintptr_t(0x80000044))), 1);
  EXPECT_EQ(Sent(Kv2RegAlpha), 0x44u | 0x80ull << 32);
  EXPECT_EQ(Get(10), -1000 - 99);
  uint32_t raw = 0;
  EXPECT_EQ(RwKv2GsStateGet(2, &raw), 1);
  EXPECT_EQ(raw, 0x80000044u);
}

TEST_F(DrawStates, RegisterStatesWriteTheirRegisters) {
  struct Case {
    const char* name;
    int32_t state;
    intptr_t value;
    uint8_t reg;
    // Limits the comparison to the bits the state sets, since a register such as the test register
    // also holds bits from other states.
    uint64_t mask;
    uint64_t expect;
    int32_t readBack;
  } cases[] = {
      {"fog colour", 15, intptr_t(int32_t(0x80FF8040u)), Kv2RegFogCol, ~0ull, 0x4080FF, int32_t(0xFFFF8040u)},
      {"clamp both", 2, 3, Kv2RegClamp, ~0ull, 5, 3},
      {"repeat both", 2, 1, Kv2RegClamp, ~0ull, 0, 1},
      {"clamp u", 3, 3, Kv2RegClamp, ~0ull, 1, 3},
      {"filter linear", 9, 2, Kv2RegTex1, 0x1E0, 0x60, 2},
      {"filter 6", 9, 6, Kv2RegTex1, 0x1E0, 0x160, 6},
      {"depth test off", 6, 0, Kv2RegTest1, 0x70000, 0x30000, 0},
      {"depth test on", 6, 1, Kv2RegTest1, 0x70000, 0x50000, 1},
      {"depth write off", 8, 0, Kv2RegZbuf1, 1ull << 32, 1ull << 32, 0},
  };
  // The rows share one device and depend on their order. "clamp u" expects exactly 1, which holds
  // only because "repeat both" cleared the V field first; straight after "clamp both" the register
  // would stay 5.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Put(c.state, c.value), 1);
    EXPECT_EQ(Sent(c.reg) & c.mask, c.expect);
    EXPECT_EQ(Get(c.state), c.readBack);
  }
  // U clamps, V repeats: state 2 reads back 0.
  Put(3, 3);
  Put(4, 1);
  EXPECT_EQ(Get(2), 0);
  EXPECT_EQ(Put(2, 2), 0) << "mirror is refused";
  EXPECT_EQ(Put(9, 7), 0);
}

TEST_F(DrawStates, DepthWriteTurnsAnOffDepthTestOnAlwaysPassing) {
  // Written straight into the image because no draw state gets there: state 6 with 0 keeps bit 16
  // set and only makes the test always pass.
  S().testImage &= ~uint64_t(0x70000);  // test off
  ASSERT_EQ(Put(8, 1), 1);
  EXPECT_EQ(Sent(Kv2RegTest1) & 0x70000, 0x30000u);
  EXPECT_EQ(Sent(Kv2RegZbuf1) & (1ull << 32), 0u);
}

TEST_F(DrawStates, AttributeStatesAndRefusals) {
  EXPECT_EQ(Put(7, 1), 1);
  EXPECT_EQ(S().primFlags & 0x08, 0u);
  EXPECT_EQ(Get(7), 1);
  EXPECT_EQ(Put(7, 3), 0);
  EXPECT_EQ(Put(14, 1), 1);
  EXPECT_EQ(S().primFlags & 0x20, 0x20u);
  EXPECT_EQ(S().vuFlags & 1, 1);
  EXPECT_EQ(Put(12, 1), 1);
  EXPECT_EQ(S().primFlags & 0x40, 0x40u);
  EXPECT_EQ(Put(5, 0), 0);
  EXPECT_EQ(Put(5, 1), 1);
  EXPECT_EQ(Get(5), 1);
  EXPECT_EQ(Put(16, 2), 0) << "only the linear table";
  // The refused put must leave the linear table in place.
  EXPECT_EQ(Get(16), 1);
  EXPECT_EQ(Put(19, 0), 1);
  EXPECT_EQ(Put(19, 1), 0);
  EXPECT_EQ(Get(19), 0);
  EXPECT_EQ(Put(20, 2), 1);
  EXPECT_EQ(S().vuFlags & 0x20, 0x20);
  EXPECT_EQ(Put(20, 1), 1);
  EXPECT_EQ(S().vuFlags & 0x20, 0);
  for (int32_t st : {0, 13, 17, 18, 21}) EXPECT_EQ(Put(st, 1), 0) << st;
  // The fallback of 5 comes back as -995, which shows both the refusal and that nothing was
  // written.
  for (int32_t st : {0, 13, 17, 18, 21}) EXPECT_EQ(Get(st, 5), -1000 + 5) << st << ": out untouched";
}

TEST_F(DrawStates, GsStates) {
  uint32_t out = 7;
  EXPECT_EQ(RwKv2GsStateSet(1, nullptr), 0) << "no dither in a 32-bit mode";
  EXPECT_EQ(RwKv2GsStateGet(1, &out), 0);
  // Passes only while no earlier test has left a 2D depth behind, which is why the fixture
  // restores both the depth and its default flag.
  EXPECT_EQ(RwKv2GsStateGet(4, &out), 1);
  EXPECT_EQ(out, 0u) << "2D depth before any set";
  const float depth = 0.25f;
  EXPECT_EQ(RwKv2GsStateSet(4, const_cast<float*>(&depth)), 1);
  RwKv2GsStateGet(4, &out);
  uint32_t bits;
  std::memcpy(&bits, &depth, 4);
  EXPECT_EQ(out, bits);
  // The accepted range is 1 to 7, so 8 is the first value refused and 7 the last one taken.
  int32_t limit = 8;
  EXPECT_EQ(RwKv2GsStateSet(5, &limit), 0);
  limit = 7;
  EXPECT_EQ(RwKv2GsStateSet(5, &limit), 1);
  RwKv2GsStateGet(5, &out);
  EXPECT_EQ(out, 7u);
  EXPECT_EQ(RwKv2GsStateSet(3, reinterpret_cast<void*>(uintptr_t(0x1234))), 1);
  // Masked to the low half, as the bits above still hold the depth test from the default states.
  EXPECT_EQ(Sent(Kv2RegTest1) & 0xFFFF, 0x1234u);
  EXPECT_EQ(RwKv2GsStateSet(6, nullptr), 0);
}

TEST(Kv2DitherMode, SixteenBitModeWritesTheMatrix) {
  kv2test::HostFresh("/tmp/korvo_kv2dither_" + std::to_string(::getpid()));
  RwEngineDeviceSourceSet(nullptr);
  ASSERT_TRUE(RwEngineSetup(nullptr, 0, 2048));
  uint8_t params[16] = {};
  ASSERT_TRUE(RwEngineDeviceOpen(params));
  // The mode is chosen before the run starts, as dithering is accepted only on a started device
  // whose mode is not 32 bits deep.
  ASSERT_TRUE(RwEngineModeSelect(61));  // 512 x 448, 16-bit
  ASSERT_TRUE(RwEngineRun());
  // Each row holds the value put, the mode read back and the matrix expected in the register. The
  // 9 stands for any nonzero value without a meaning of its own, which is folded to mode 1.
  struct Case {
    uint32_t value;
    int32_t mode;
    uint64_t matrix;
  } cases[] = {{0, 0, 0}, {0x55555555, 0x55555555, 0x1212303012123030ull}, {9, 1, 0x6071243571603524ull}};
  for (const Case& c : cases) {
    EXPECT_EQ(RwKv2GsStateSet(1, reinterpret_cast<void*>(uintptr_t(c.value))), 1);
    RwKv2DmaKick();
    EXPECT_EQ(plat::GsRegisterRead(Kv2RegDimx), c.matrix);
    uint32_t out = 0;
    EXPECT_EQ(RwKv2GsStateGet(1, &out), 1);
    EXPECT_EQ(int32_t(out), c.mode);
  }
  // There is no fixture here to do it, so the test takes its own engine down.
  kv2test::EngineDown();
  ::alarm(0);
}

}  // namespace
