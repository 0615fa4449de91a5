#include "platform/timer0.h"

#include <cstdint>

#include "platform/clock.h"
#include "platform/interrupts.h"

namespace plat {
namespace {

constexpr uint32_t kFlags = kTimerCompareFlag | kTimerOverflowFlag;

uint32_t g_mode = 0;
uint32_t g_compare = 0;
uint32_t g_hold = 0;
// The count is kept as the value at a base cycle; it runs on from there.
uint64_t g_baseCycle = 0;
uint64_t g_baseCount = 0;  // may exceed 0xFFFF between rebases; read modulo 0x10000

bool Counting() { return (g_mode & kTimerCountEnable) != 0; }

uint64_t CountNow() {
  if (!Counting()) return g_baseCount;
  return g_baseCount + (BusCycles() - g_baseCycle) / Timer0Divider(g_mode & kTimerClockSelect);
}

void Rebase() {
  // Keeps the whole ticks already counted; the fraction of a tick is kept by moving the
  // base only by whole ticks.
  if (Counting()) {
    uint32_t div = Timer0Divider(g_mode & kTimerClockSelect);
    uint64_t ticks = (BusCycles() - g_baseCycle) / div;
    g_baseCycle += ticks * div;
    g_baseCount += ticks;
  } else {
    g_baseCycle = BusCycles();
  }
  g_baseCount &= 0xFFFF;
}

}  // namespace

uint32_t Timer0Divider(uint32_t clockSelect) {
  static const uint32_t kDiv[4] = {1, 16, 256, 9216};
  return kDiv[clockSelect & 3];
}

void Timer0SetMode(uint32_t mode) {
  uint32_t flags = (g_mode & kFlags) & ~(mode & kFlags);  // writing a flag clears it
  uint32_t running = g_mode & (kTimerClockSelect | kTimerCountEnable);
  if ((mode & (kTimerClockSelect | kTimerCountEnable)) != running) {
    Rebase();
    g_baseCycle = BusCycles();
  }
  g_mode = (mode & ~kFlags) | flags;
}

uint32_t Timer0Mode() { return g_mode; }

void Timer0SetCount(uint32_t count) {
  g_baseCycle = BusCycles();
  g_baseCount = count & 0xFFFF;
}

uint32_t Timer0Count() { return static_cast<uint32_t>(CountNow() & 0xFFFF); }

void Timer0SetCompare(uint32_t compare) { g_compare = compare & 0xFFFF; }
void Timer0SetHold(uint32_t hold) { g_hold = hold & 0xFFFF; }

uint64_t Timer0NextOverflow() {
  if (!Counting()) return UINT64_MAX;
  uint64_t div = Timer0Divider(g_mode & kTimerClockSelect);
  // Every delivered wrap rebases the count below 0x10000, so the first wrap not yet
  // delivered is always the one at 0x10000. It may lie at the present cycle (a wrap that
  // falls on a vertical blank, which is raised first): it is still due, not skipped.
  return g_baseCycle + (0x10000 - g_baseCount) * div;
}

void Timer0Overflow() {
  Rebase();
  g_mode |= kTimerOverflowFlag;
  if (g_mode & kTimerOverflowInterrupt) InterruptRaise(kIntTimer0);
}

void Timer0Reset() {
  g_mode = g_compare = g_hold = 0;
  g_baseCycle = BusCycles();
  g_baseCount = 0;
}

}  // namespace plat
