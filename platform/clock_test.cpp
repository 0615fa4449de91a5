#include "platform/clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/interrupts.h"
#include "platform/timer0.h"

namespace {

std::vector<std::pair<int, uint64_t>> g_calls;  // (cause, bus cycle)

int Record(int cause) {
  g_calls.emplace_back(cause, plat::BusCycles());
  if (cause == plat::kIntTimer0) plat::Timer0SetMode(plat::Timer0Mode() | plat::kTimerOverflowFlag);
  return 0;
}

class Clock : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::ClockReset();
    plat::InterruptsReset();
    plat::Timer0Reset();
    g_calls.clear();
  }
};

TEST_F(Clock, VBlankHandlersRunAtEachBlankInOrder) {
  ASSERT_EQ(plat::InterruptHandlerAdd(plat::kIntVBlankStart, &Record), 0);
  plat::WaitForVBlank();
  EXPECT_TRUE(g_calls.empty()) << "disabled causes raise nothing";
  EXPECT_EQ(plat::VBlanks(), 1u);
  plat::InterruptEnable(plat::kIntVBlankStart);
  plat::WaitForVBlank();
  plat::AdvanceBusCycles(plat::kBusCyclesPerVBlank / 2);
  plat::WaitForVBlank();
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[0].second, 2 * plat::kBusCyclesPerVBlank);
  EXPECT_EQ(g_calls[1].second, 3 * plat::kBusCyclesPerVBlank);
  EXPECT_EQ(plat::BusCycles(), 3 * plat::kBusCyclesPerVBlank);
}

TEST_F(Clock, HandlersCanBeRemovedAndTablesRefuseBadCauses) {
  int id = plat::InterruptHandlerAdd(plat::kIntVBlankStart, &Record);
  plat::InterruptEnable(plat::kIntVBlankStart);
  EXPECT_TRUE(plat::InterruptHandlerRemove(plat::kIntVBlankStart, id));
  EXPECT_FALSE(plat::InterruptHandlerRemove(plat::kIntVBlankStart, id));
  plat::WaitForVBlank();
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(plat::InterruptHandlerAdd(-1, &Record), -1);
  EXPECT_EQ(plat::InterruptHandlerAdd(plat::kIntCauses, &Record), -1);
  EXPECT_EQ(plat::InterruptHandlerAdd(3, nullptr), -1);
}

TEST_F(Clock, Timer0CountsAtTheBusClockOver256AndOverflows) {
  plat::InterruptHandlerAdd(plat::kIntTimer0, &Record);
  plat::InterruptEnable(plat::kIntTimer0);
  plat::Timer0SetCount(0);
  plat::Timer0SetMode(642);  // bus / 256, counting, overflow interrupt
  plat::AdvanceBusCycles(255);
  EXPECT_EQ(plat::Timer0Count(), 0u);
  plat::AdvanceBusCycles(1);
  EXPECT_EQ(plat::Timer0Count(), 1u);
  // 0x10000 ticks of 256 cycles after the start the counter wraps and interrupts.
  plat::AdvanceBusCycles(0x10000ull * 256 - 256 - 1);
  EXPECT_EQ(plat::Timer0Count(), 0xFFFFu);
  EXPECT_TRUE(g_calls.empty());
  plat::AdvanceBusCycles(1);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0], std::make_pair(plat::kIntTimer0, uint64_t(0x10000) * 256));
  EXPECT_EQ(plat::Timer0Count(), 0u);
  EXPECT_EQ(plat::Timer0Mode() & plat::kTimerOverflowFlag, 0u) << "the handler acknowledged it";
  // Several overflows in one long step are each delivered, interleaved with the blanks.
  plat::InterruptHandlerAdd(plat::kIntVBlankStart, &Record);
  plat::InterruptEnable(plat::kIntVBlankStart);
  g_calls.clear();
  const uint64_t blanksBefore = plat::VBlanks();
  plat::AdvanceBusCycles(3ull * 0x10000 * 256);
  int overflows = 0;
  for (size_t i = 0; i < g_calls.size(); ++i) {
    overflows += g_calls[i].first == plat::kIntTimer0;
    if (i) {
      EXPECT_LE(g_calls[i - 1].second, g_calls[i].second);
    }
  }
  EXPECT_EQ(overflows, 3);
  EXPECT_EQ(g_calls.size() - 3, plat::VBlanks() - blanksBefore);
}

// Every 512 blanks (75 wraps of the counter at bus / 256) a wrap falls on the very cycle of
// a blank. The blank is raised first; the wrap must still be delivered after it, or the
// program's 64-bit tick count falls 0x10000 behind for good.
TEST_F(Clock, EveryWrapIsDeliveredAlsoWhenItFallsOnABlank) {
  static int overflows;
  overflows = 0;
  plat::InterruptHandlerAdd(plat::kIntTimer0, [](int) {
    plat::Timer0SetMode(plat::Timer0Mode() | plat::kTimerOverflowFlag);
    ++overflows;
    return 0;
  });
  plat::InterruptHandlerAdd(plat::kIntVBlankStart, &Record);
  plat::InterruptEnable(plat::kIntTimer0);
  plat::InterruptEnable(plat::kIntVBlankStart);
  plat::Timer0SetMode(642);
  for (int frame = 1; frame <= 1100; ++frame) {  // blanks 512 and 1024 fall on wraps
    plat::WaitForVBlank();
    if (frame % 2) plat::AdvanceBusCycles(777);  // odd steps between blanks too
    const uint64_t ticks = uint64_t(overflows) * 0x10000 + plat::Timer0Count();
    ASSERT_EQ(ticks, plat::BusCycles() / 256) << "at blank " << plat::VBlanks();
  }
  EXPECT_EQ(overflows, int(plat::BusCycles() / (0x10000ull * 256)));
  EXPECT_EQ(g_calls.size(), 1100u);
}

TEST_F(Clock, OverflowFlagIsClearedOnlyByWritingIt) {
  plat::Timer0SetMode(plat::kTimerCountEnable);  // bus clock, no interrupt
  plat::AdvanceBusCycles(0x10000);
  EXPECT_NE(plat::Timer0Mode() & plat::kTimerOverflowFlag, 0u);
  plat::Timer0SetMode(plat::kTimerCountEnable);
  EXPECT_NE(plat::Timer0Mode() & plat::kTimerOverflowFlag, 0u);
  plat::Timer0SetMode(plat::kTimerCountEnable | plat::kTimerOverflowFlag);
  EXPECT_EQ(plat::Timer0Mode() & plat::kTimerOverflowFlag, 0u);
}

TEST_F(Clock, SameStepsGiveTheSameRun) {
  auto run = [] {
    plat::ClockReset();
    plat::InterruptsReset();
    plat::Timer0Reset();
    g_calls.clear();
    plat::InterruptHandlerAdd(plat::kIntVBlankStart, &Record);
    plat::InterruptHandlerAdd(plat::kIntTimer0, &Record);
    plat::InterruptEnable(plat::kIntVBlankStart);
    plat::InterruptEnable(plat::kIntTimer0);
    plat::Timer0SetMode(642);
    for (int i = 0; i < 50; ++i) {
      plat::WaitForVBlank();
      plat::AdvanceBusCycles(12345);
    }
    return std::make_pair(g_calls, plat::Timer0Count());
  };
  auto a = run();
  auto b = run();
  EXPECT_EQ(a, b);
  EXPECT_GT(a.first.size(), 50u);
}

TEST_F(Clock, CycleCounterFollowsTheSeed) {
  ::setenv("KORVO_SEED", "7", 1);
  uint32_t a = plat::CycleCounter();
  EXPECT_EQ(a, plat::CycleCounter()) << "no time passed";
  plat::AdvanceBusCycles(10);
  EXPECT_EQ(plat::CycleCounter(), a + 20);
  ::setenv("KORVO_SEED", "8", 1);
  EXPECT_NE(plat::CycleCounter(), a + 20);
  ::unsetenv("KORVO_SEED");
}

// Each frame after the first leaves its wall time and its processor time, both in ms.
// A held stretch of a paced run passes without waiting for the wall clock, and pacing
// then goes on from the present: the blanks after it wait a blank each, not until the wall
// clock has caught up with the whole stretch. An unpaced run has nothing to hold.
TEST_F(Clock, AHeldStretchIsUnpacedAndPacingGoesOnFromItsEnd) {
  plat::PacingHold();
  EXPECT_FALSE(plat::PacingHeld());
  plat::PacingRelease();
  ::setenv("KORVO_REALTIME", "1", 1);
  plat::ClockReset();
  const auto start = std::chrono::steady_clock::now();
  plat::WaitForVBlank();  // pacing starts here
  plat::PacingHold();
  EXPECT_TRUE(plat::PacingHeld());
  for (int i = 0; i < 120; ++i) plat::WaitForVBlank();  // two seconds of virtual time
  const double held = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  plat::PacingRelease();
  EXPECT_FALSE(plat::PacingHeld());
  for (int i = 0; i < 6; ++i) plat::WaitForVBlank();
  const double after = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() - held;
  ::unsetenv("KORVO_REALTIME");
  plat::ClockReset();
  EXPECT_LT(held, 1.5);
  EXPECT_GE(after, 0.09);  // six blanks, paced
  EXPECT_LT(after, 1.5);   // not the held two seconds
}

// A paced run that falls far behind the wall clock (a stall of a fifth of a second, twelve
// blanks) does not rush through the blanks it missed: the blanks after the stall wait for
// their times again.
TEST_F(Clock, AFrameFarBehindTheWallClockIsNotMadeUpByRushing) {
  ::setenv("KORVO_REALTIME", "1", 1);
  plat::ClockReset();
  plat::WaitForVBlank();  // pacing starts here
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 6; ++i) plat::WaitForVBlank();
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ::unsetenv("KORVO_REALTIME");
  plat::ClockReset();
  EXPECT_GE(took, 0.07) << "six blanks paced after the stall, not rushed through";
  EXPECT_LT(took, 1.0);
}

// A paced run keeps its schedule however long it has run: the blanks after two minutes and
// five seconds of virtual time (where cycles counted in nanoseconds outgrow 64 bits) still
// wait for their times, and a frame presented on time is not late.
TEST_F(Clock, PacingKeepsItsScheduleAfterTwoMinutesOfPlay) {
  ::setenv("KORVO_REALTIME", "1", 1);
  // A loaded machine can wake a run a blank late: that is the machine, not the schedule, so
  // a few tries give one that is woken on time.
  double paced = 0;
  std::string line;
  for (int attempt = 0; attempt < 4 && line.find(", 0 late") == std::string::npos; ++attempt) {
    plat::ClockReset();
    plat::WaitForVBlank();  // pacing starts here
    plat::PacingHold();     // most of the two minutes pass unpaced
    const uint64_t twoMinutes = 125 * plat::kBusClockHz;
    plat::AdvanceBusCycles(twoMinutes - plat::BusCycles());
    plat::PacingRelease();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 18; ++i) plat::WaitForVBlank();  // 0.3 s, over the 125.09 s mark
    paced = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    plat::FramePresented(0.0);
    plat::WaitForVBlank();
    plat::WaitForVBlank();
    plat::FramePresented(0.0);
    testing::internal::CaptureStdout();
    plat::FrameTimingReport();
    line = testing::internal::GetCapturedStdout();
    EXPECT_GE(paced, 0.25) << "eighteen blanks paced, not rushed through";
  }
  ::unsetenv("KORVO_REALTIME");
  plat::ClockReset();
  EXPECT_NE(line.find(", 0 late"), std::string::npos) << line;
}

// What is queued to be drawn is drawn before a paced run waits for its blank (the wait
// would otherwise pass idle and the drawing come after it); an unpaced run, or a paced one
// behind the wall clock, does not wait and has no call for it.
int g_beforeWaits = 0;
TEST_F(Clock, APacedRunDoesItsWorkBeforeEachWaitForTheWallClock) {
  plat::PacingWaitListenerSet([] { ++g_beforeWaits; });
  for (int i = 0; i < 3; ++i) plat::WaitForVBlank();
  EXPECT_EQ(g_beforeWaits, 0) << "unpaced";
  ::setenv("KORVO_REALTIME", "1", 1);
  // On a loaded machine a blank can pass before the run reaches its next wait: the run is
  // then behind and rightly does not wait. A few tries give one stretch of three on time.
  int mostOnTime = 0;
  for (int attempt = 0; attempt < 5 && mostOnTime < 3; ++attempt) {
    plat::ClockReset();
    plat::WaitForVBlank();  // pacing starts here, on time
    g_beforeWaits = 0;
    for (int i = 0; i < 3; ++i) plat::WaitForVBlank();
    mostOnTime = std::max(mostOnTime, g_beforeWaits);
  }
  EXPECT_EQ(mostOnTime, 3);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // six blanks behind
  g_beforeWaits = 0;
  plat::WaitForVBlank();
  EXPECT_EQ(g_beforeWaits, 0) << "behind: no wait";
  ::unsetenv("KORVO_REALTIME");
  plat::ClockReset();
  plat::PacingWaitListenerSet(nullptr);
}

// The report at the end counts the frames presented while paced: the pictures of a held
// stretch pass unpaced and are left out, and so is the wall time across it; a frame
// presented more than a blank after its blank is late. Each frame's processor time is the
// main thread's and the busiest other drawing thread's, averaged.
TEST_F(Clock, TheTimingReportCountsThePacedFramesAndTheLateOnes) {
  ::setenv("KORVO_REALTIME", "1", 1);
  plat::ClockReset();
  auto frame = [] {
    plat::WaitForVBlank();
    plat::WaitForVBlank();
    plat::FramePresented(1.5);
  };
  for (int i = 0; i < 4; ++i) frame();
  plat::PacingHold();
  for (int i = 0; i < 100; ++i) frame();
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  plat::PacingRelease();
  for (int i = 0; i < 3; ++i) frame();
  plat::WaitForVBlank();
  plat::WaitForVBlank();
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  plat::FramePresented(1.5);
  testing::internal::CaptureStdout();
  plat::FrameTimingReport();
  const std::string line = testing::internal::GetCapturedStdout();
  ::unsetenv("KORVO_REALTIME");
  plat::ClockReset();
  unsigned frames = 0, late = 0;
  double wall = 0, fps = 0, onTime = 0, behind = 0, mainMs = -1, helpersMs = 0;
  ASSERT_EQ(std::sscanf(line.c_str(),
                        "Frame timing: %u frames presented in %lf s of wall time, %lf frames per second, %u late "
                        "(%lf %% on time), the last %lf s after its time; processor time a frame: %lf ms on the main "
                        "thread, %lf ms on the busiest other drawing thread",
                        &frames, &wall, &fps, &late, &onTime, &behind, &mainMs, &helpersMs),
            8)
      << line;
  EXPECT_EQ(frames, 8u) << "four before the held stretch, four after it";
  EXPECT_GE(wall, 0.15) << "six spans between paced frames, one of them late";
  EXPECT_LT(wall, 0.55) << "not the held stretch's";
  EXPECT_GE(late, 1u);
  EXPECT_GE(behind, 0.03) << "the last frame came 40 ms after its blank";
  EXPECT_NEAR(onTime, 100.0 * (frames - late) / frames, 0.1);
  EXPECT_GE(mainMs, 0.0);
  EXPECT_EQ(helpersMs, 1.5);
}

TEST(FrameTiming, FrameTimesGetALinePerFrameAfterTheFirst) {
  const std::string file = "/tmp/korvo_frame_times_" + std::to_string(::getpid()) + ".txt";
  ::setenv("KORVO_FRAMETIMES", file.c_str(), 1);
  for (int i = 0; i < 4; ++i) plat::FramePresented(2.5);
  plat::FrameTimingReport();
  ::unsetenv("KORVO_FRAMETIMES");
  std::ifstream in(file);
  int lines = 0;
  for (double wall, cpu, helpers; in >> wall >> cpu >> helpers; ++lines) {
    EXPECT_GE(wall, 0.0);
    EXPECT_GE(cpu, 0.0);
    EXPECT_EQ(helpers, 2.5);
  }
  EXPECT_EQ(lines, 3);
  std::remove(file.c_str());
}

}  // namespace
