// The program's clock: hardware timer 0 counting at the bus clock / 256, extended to 64
// bits by its overflow interrupt. Elapsed seconds, the measured time of each frame, and
// the tick stamps of the timing bars all come from here.
#pragma once
#include <cstdint>

class Timer {
 public:
  static constexpr uint32_t kModeFrameClock = 642;  // bus / 256, counting, overflow interrupt
  static constexpr int kInterruptCause = 9;

  // Installs the overflow handler, zeroes the timer, sets its mode, enables interrupt 9.
  static void Init(uint32_t mode);
  // Overflow interrupt: acknowledges the flag and adds 0x10000 to the upper part.
  static int OverflowHandler(int cause);

  static int64_t Ticks();          // overflows in the upper part, the counter below
  static float Seconds();          // since Init
  static int64_t TicksSinceLast(); // since the previous call
  static float FrameDelta();       // seconds of the last frame, limited (see timer.cpp)
  static uint32_t TicksPerMs();    // from the mode's clock select
  // Ticks since the previous call with the same index (each index keeps its own stamp,
  // all 0 after Init), and that span in seconds, at most 1.0. Indexes 0 to
  // kIndexedTimers - 1; another index measures nothing (0).
  static constexpr int kIndexedTimers = 8;
  static int64_t TicksSinceLastIndexed(int index);
  static float SecondsSinceLastIndexed(int index);

  // The ticks per millisecond a clock select gives (147,456, 9,216, 576, 16).
  static uint32_t TicksPerMsFor(uint32_t clockSelect);
};

// The per-frame timing bars (nothing in the match program draws them).
class TimingBars {
 public:
  static constexpr int kCount = 10;
  static void Init(int enabled, float screenWidth);
  static void FrameStart();
  static void Begin(int bar);
  static void End(int bar);

  static int Active(int bar);
  static int64_t Elapsed(int bar);  // ticks between the bar's Begin and End
  static int64_t FrameStartStamp();
};
