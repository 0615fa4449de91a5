/*
 * Checks the tick clock, the timing bars and the RandomLcg generator against exact numbers.
 * Virtual time moves when a test advances the bus cycles or waits for a vertical blank, so spans
 * come out as whole tick counts. Timer keeps its state in statics, so the fixture calls
 * Timer::Init before each of its cases to clear the stamps. The cases outside the fixture set up
 * the platform state or generator state they depend on themselves.
 */
#include "core/timer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/random_lcg.h"
#include "core/system.h"
#include "core/test_frame_clock.h"
#include "platform/clock.h"
#include "platform/interrupts.h"
#include "platform/timer0.h"

namespace {

class TimerTest : public testclock::FrameClockTest {
 protected:
  void SetUp() override {
    // The base set-up goes first, so that nothing it does can undo the handler and mode that
    // Timer::Init installs.
    FrameClockTest::SetUp();
    Timer::Init(Timer::kModeFrameClock);
  }
  // One tick is 256 bus cycles only in the frame clock mode; after Init with another clock select
  // this factor no longer holds.
  static void AdvanceTicks(uint64_t ticks) { plat::AdvanceBusCycles(ticks * 256); }
};

TEST_F(TimerTest, TicksPerMillisecondFollowTheClockSelect) {
  struct Case {
    uint32_t mode;
    uint32_t ticksPerMs;
  } cases[] = {{0x280, 147456}, {0x281, 9216}, {642, 576}, {0x283, 16}};
  // The modes differ only in their low two bits, the clock select (642 is 0x282).
  for (const Case& c : cases) {
    Timer::Init(c.mode);
    EXPECT_EQ(Timer::TicksPerMs(), c.ticksPerMs) << c.mode;
  }
  Timer::Init(642);
  // 57600 ticks / 576 = 100 ms, and the count stays below 0x10000, so no overflow takes part.
  AdvanceTicks(57600);
  EXPECT_EQ(Timer::Ticks(), 57600);
  EXPECT_FLOAT_EQ(Timer::Seconds(), 0.1f);
  // The host's timer keeps the console's rate: 576 ticks in each virtual millisecond.
  plat::AdvanceBusCycles(plat::kBusClockHz / 1000);
  EXPECT_EQ(Timer::Ticks(), 57600 + 576);
}

TEST_F(TimerTest, OverflowsCarryIntoTheUpperPart) {
  AdvanceTicks(0xFFFF);
  EXPECT_EQ(Timer::Ticks(), 0xFFFF);
  AdvanceTicks(1);
  EXPECT_EQ(Timer::Ticks(), 0x10000);
  AdvanceTicks(5 * 0x10000 + 7);
  EXPECT_EQ(Timer::Ticks(), 6 * 0x10000 + 7);
  EXPECT_EQ(plat::Timer0Mode() & plat::kTimerOverflowFlag, 0u) << "acknowledged";
  // Without the overflow flag the handler leaves the count alone.
  Timer::OverflowHandler(Timer::kInterruptCause);
  // A foreign cause must be ignored too.
  Timer::OverflowHandler(3);
  EXPECT_EQ(Timer::Ticks(), 6 * 0x10000 + 7);
}

TEST_F(TimerTest, TicksSinceLastMeasuresBetweenCalls) {
  AdvanceTicks(1000);
  EXPECT_EQ(Timer::TicksSinceLast(), 1000);
  // The span crosses an overflow: 71000 is 0x10000 + 5464, so a stamp of the counter alone would
  // measure wrongly.
  AdvanceTicks(70000);
  EXPECT_EQ(Timer::TicksSinceLast(), 70000);
  EXPECT_EQ(Timer::TicksSinceLast(), 0);
}

// Each index keeps its own stamp, apart from the unindexed one; a long pause measures one
// second at most.
TEST_F(TimerTest, IndexedTimersMeasureApart) {
  AdvanceTicks(576 * 10);
  // 5760 ticks / 576 = 10 whole milliseconds; the division is in integers, so part of a
  // millisecond would be dropped.
  EXPECT_FLOAT_EQ(Timer::SecondsSinceLastIndexed(0), 0.01f);
  AdvanceTicks(576 * 5);
  EXPECT_EQ(Timer::TicksSinceLastIndexed(1), 576 * 15) << "index 1 still at 0";
  EXPECT_FLOAT_EQ(Timer::SecondsSinceLastIndexed(0), 0.005f);
  EXPECT_EQ(Timer::TicksSinceLastIndexed(0), 0);
  plat::AdvanceBusCycles(uint64_t(4) * plat::kBusClockHz);
  EXPECT_FLOAT_EQ(Timer::SecondsSinceLastIndexed(0), 1.0f);
  EXPECT_FLOAT_EQ(Timer::SecondsSinceLastIndexed(1), 1.0f);
  EXPECT_EQ(Timer::TicksSinceLast(), 576 * 15 + 4 * 576000) << "the unindexed stamp is apart";
  EXPECT_EQ(Timer::TicksSinceLastIndexed(Timer::kIndexedTimers), 0);
}

TEST_F(TimerTest, FrameDeltaIsLimited) {
  struct Case {
    double seconds;  // measured frame
    float expected;
  } cases[] = {{1.0 / 30, 1.0f / 30}, {0.2, 0.2f}, {1.0, 1.0f}, {2.5, 1.0f}};
  for (const Case& c : cases) {
    // On later passes this frame number was already measured, so the call returns the stored time
    // and leaves the stamp alone. No time has passed since that stamp, so the next span is still
    // exact.
    Timer::FrameDelta();  // the frame before
    plat::AdvanceBusCycles(uint64_t(std::llround(c.seconds * plat::kBusClockHz)));
    // Without a new frame number FrameDelta would repeat its stored answer.
    System_SetFrameNumber(System_FrameNumber() + 1);
    EXPECT_NEAR(Timer::FrameDelta(), c.expected, 1e-5) << c.seconds;
    EXPECT_NEAR(Timer::FrameDelta(), c.expected, 1e-5) << "same frame, same answer";
  }
}

TEST_F(TimerTest, ANegativeMeasurementGivesAThirtiethAndAHalf) {
  AdvanceTicks(5000);
  System_SetFrameNumber(1);
  Timer::FrameDelta();  // last stamp at 5000
  // A clock that went back (timer restarted under us) measures negative.
  plat::Timer0SetCount(0);
  System_SetFrameNumber(2);
  // The rereads in TicksSinceLast keep seeing 0, so the span is 0 - 5000 ticks, and FrameDelta
  // replaces any negative time with 0.033.
  EXPECT_FLOAT_EQ(Timer::FrameDelta(), 0.033f);
}

TEST_F(TimerTest, FramesPacedByTwoBlanksMeasureAThirtieth) {
  System_InstallVBlankHandler();
  Timer::FrameDelta();
  for (int i = 0; i < 5; ++i) {
    System_WaitVBlank(2);
    EXPECT_NEAR(Timer::FrameDelta(), 1.0f / 30, 1e-4);
  }
}

TEST(RandomLcg, SequenceFromKnownStates) {
  uint32_t state = 0;
  EXPECT_EQ(RandomLcg_Next(&state), 1013904223u);
  EXPECT_EQ(RandomLcg_Next(&state), 1196435762u);
  EXPECT_EQ(state, 1196435762u);
  state = 0xFFFFFFFFu;
  EXPECT_EQ(RandomLcg_Next(&state), uint32_t(0xFFFFFFFFu * 1664525u + 1013904223u)) << "wraps mod 2^32";
}

TEST(RandomLcg, RangeStaysInsideAndStepsOnce) {
  RandomLcg_State = 0;
  // Equal bounds leave no choice of value, yet the state must still step once.
  EXPECT_FLOAT_EQ(RandomLcg_Range(5.0f, 5.0f), 5.0f);
  EXPECT_EQ(RandomLcg_State, 1013904223u);
  // From state 0: r = 1,013,904,223 -> 0 + 10 x r / 2^31.
  RandomLcg_State = 0;
  EXPECT_NEAR(RandomLcg_Range(0.0f, 10.0f), 10.0 * 1013904223.0 / 2147483648.0, 1e-5);
  for (int i = 0; i < 10000; ++i) {
    float v = RandomLcg_Range(-2.0f, 3.0f);
    ASSERT_GE(v, -2.0f);
    ASSERT_LT(v, 3.0f);
  }
  // The state that steps to 2^31 - 2 gives the largest draw; it stays below high.
  uint32_t inverse = 1664525u;  // Newton's iteration for 1,664,525^-1 mod 2^32
  // An odd number is its own inverse mod 8, so the start has 3 correct low bits. Each pass doubles
  // them: 6, 12, 24, 48, which covers 32 bits.
  for (int i = 0; i < 5; ++i) inverse *= 2u - 1664525u * inverse;
  ASSERT_EQ(inverse * 1664525u, 1u);
  // Solves state x 1664525 + 1013904223 = 2147483646 for the state. That draw over 2^31 lies
  // nearer to 1.0 than to the float below it, so plain rounding would return high.
  RandomLcg_State = (2147483646u - 1013904223u) * inverse;
  EXPECT_LT(RandomLcg_Range(0.0f, 1.0f), 1.0f);
  EXPECT_EQ(RandomLcg_State, 2147483646u);
}

TEST(RandomLcg, TheVBlankGeneratorFollowsTheBlanks) {
  plat::ClockReset();
  plat::InterruptsReset();
  plat::Timer0Reset();
  System_RemoveVBlankHandler();
  RandomLcg_State = 0;
  System_InstallVBlankHandler();
  plat::WaitForVBlank();
  EXPECT_EQ(RandomLcg_State, 1013904223u);
  plat::WaitForVBlank();
  EXPECT_EQ(RandomLcg_State, 1196435762u);
  // A draw between blanks steps the same state.
  uint32_t expected = RandomLcg_State;
  // Two steps: one for the RandomLcg_Range draw, one for the blank after it.
  RandomLcg_Next(&expected);
  RandomLcg_Next(&expected);
  RandomLcg_Range(0, 1);
  plat::WaitForVBlank();
  EXPECT_EQ(RandomLcg_State, expected);
  System_RemoveVBlankHandler();
  plat::WaitForVBlank();
  EXPECT_EQ(RandomLcg_State, expected) << "no handler, no step";
}

TEST(TimingBarsTest, BarsMeasureTicksBetweenBeginAndEnd) {
  plat::ClockReset();
  plat::InterruptsReset();
  plat::Timer0Reset();
  Timer::Init(642);
  TimingBars::Init(1, 640.0f);
  TimingBars::FrameStart();
  TimingBars::Begin(3);
  plat::AdvanceBusCycles(256 * 40);
  TimingBars::End(3);
  // End stores the elapsed ticks but leaves the active mark set.
  EXPECT_TRUE(TimingBars::Active(3));
  EXPECT_EQ(TimingBars::Elapsed(3), 40);
  EXPECT_EQ(TimingBars::FrameStartStamp(), 0);
  TimingBars::Begin(10);  // out of range: ignored
  EXPECT_FALSE(TimingBars::Active(10));
}

}  // namespace
