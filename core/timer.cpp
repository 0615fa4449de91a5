#include "core/timer.h"

#include "core/system.h"
#include "platform/interrupts.h"
#include "platform/timer0.h"

namespace {

// Shared with the overflow handler; one word each, no lock (the handler only adds).
volatile int64_t s_overflowPart = 0;
uint32_t s_ticksPerMs = 576;
int64_t s_lastStamp = 0;
int64_t s_indexedStamps[Timer::kIndexedTimers] = {};
// The frame number never takes this value, so the first FrameDelta measures.
int32_t s_lastFrame = -1;
float s_lastDelta = 0.0f;
int s_handlerId = -1;

struct Bar {
  int active;
  int64_t start;
  int64_t elapsed;
};
Bar s_bars[TimingBars::kCount];
int64_t s_frameStart = 0;
int s_barsEnabled = 0;

}  // namespace

uint32_t Timer::TicksPerMsFor(uint32_t clockSelect) {
  static const uint32_t kTicks[4] = {147456, 9216, 576, 16};
  return kTicks[clockSelect & 3];
}

void Timer::Init(uint32_t mode) {
  if (s_handlerId >= 0) plat::InterruptHandlerRemove(kInterruptCause, s_handlerId);
  s_handlerId = plat::InterruptHandlerAdd(kInterruptCause, &Timer::OverflowHandler);
  plat::Timer0SetCount(0);
  plat::Timer0SetCompare(0);
  plat::Timer0SetHold(0);
  plat::Timer0SetMode(mode);
  s_ticksPerMs = TicksPerMsFor(mode & plat::kTimerClockSelect);
  s_overflowPart = 0;
  s_lastStamp = 0;
  for (int64_t& stamp : s_indexedStamps) stamp = 0;
  s_lastFrame = -1;
  s_lastDelta = 0.0f;
  plat::InterruptEnable(kInterruptCause);
}

int Timer::OverflowHandler(int cause) {
  if (cause == kInterruptCause && (plat::Timer0Mode() & plat::kTimerOverflowFlag)) {
    plat::Timer0SetMode(plat::Timer0Mode() | plat::kTimerOverflowFlag);
    s_overflowPart = s_overflowPart + 0x10000;
  }
  return 0;
}

int64_t Timer::Ticks() { return s_overflowPart + static_cast<int64_t>(plat::Timer0Count()); }

float Timer::Seconds() {
  return static_cast<float>(Ticks()) / static_cast<float>(s_ticksPerMs) / 1000.0f;
}

int64_t Timer::TicksSinceLast() {
  int64_t t = Ticks();
  // A read that raced a pending overflow is below the last stamp: read again.
  for (int i = 0; i < 11 && t < s_lastStamp; ++i) t = Ticks();
  int64_t result = t - s_lastStamp;
  s_lastStamp = t;
  return result;
}

uint32_t Timer::TicksPerMs() { return s_ticksPerMs; }

int64_t Timer::TicksSinceLastIndexed(int index) {
  if (index < 0 || index >= kIndexedTimers) return 0;
  int64_t& stamp = s_indexedStamps[index];
  int64_t t = Ticks();
  for (int i = 0; i < 10 && t < stamp; ++i) t = Ticks();
  const int64_t result = t - stamp;
  stamp = t;
  return result;
}

float Timer::SecondsSinceLastIndexed(int index) {
  const float s = static_cast<float>(TicksSinceLastIndexed(index) / static_cast<int64_t>(s_ticksPerMs)) / 1000.0f;
  return s > 1.0f ? 1.0f : s;
}

float Timer::FrameDelta() {
  int32_t frame = System_FrameNumber();
  if (frame == s_lastFrame) {
    // A second call in the same frame gives that frame's time again, not the time since
    // the first call (an absolute stamp is not a frame time).
    return s_lastDelta;
  }
  s_lastFrame = frame;
  float x = static_cast<float>(TicksSinceLast()) / static_cast<float>(s_ticksPerMs) / 1000.0f;
  if (x > 1.0f) x = 1.0f;
  else if (x < 0.0f) x = 0.033f;
  s_lastDelta = x;
  return x;
}

void TimingBars::Init(int enabled, float /*screenWidth*/) {
  s_barsEnabled = enabled;
  for (Bar& b : s_bars) b = Bar{0, 0, 0};
  s_frameStart = 0;
}

void TimingBars::FrameStart() { s_frameStart = Timer::Ticks(); }

void TimingBars::Begin(int bar) {
  if (bar < 0 || bar >= kCount) return;
  s_bars[bar].active = 1;
  s_bars[bar].start = Timer::Ticks();
}

void TimingBars::End(int bar) {
  if (bar < 0 || bar >= kCount) return;
  s_bars[bar].elapsed = Timer::Ticks() - s_bars[bar].start;
}

int TimingBars::Active(int bar) { return bar >= 0 && bar < kCount ? s_bars[bar].active : 0; }
int64_t TimingBars::Elapsed(int bar) { return bar >= 0 && bar < kCount ? s_bars[bar].elapsed : 0; }
int64_t TimingBars::FrameStartStamp() { return s_frameStart; }
