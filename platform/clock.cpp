#include "platform/clock.h"

#include <chrono>
#include <thread>

#include "platform/interrupts.h"
#include "platform/settings.h"
#include "platform/timer0.h"
#include "platform/window/window.h"

namespace plat {
namespace {

uint64_t g_now = 0;
uint64_t g_vblanks = 0;
bool g_paceChecked = false;
bool g_pace = false;
std::chrono::steady_clock::time_point g_wallStart;
void (*g_vblankListener)() = nullptr;

void PaceToWallClock() {
  if (!g_paceChecked) {
    g_paceChecked = true;
    g_pace = RealTime() || Window();
    g_wallStart = std::chrono::steady_clock::now() -
                  std::chrono::nanoseconds(g_now * 1'000'000'000ull / kBusClockHz);
  }
  if (!g_pace) return;
  auto due = g_wallStart + std::chrono::nanoseconds(g_now * 1'000'000'000ull / kBusClockHz);
  std::this_thread::sleep_until(due);
}

}  // namespace

uint64_t BusCycles() { return g_now; }
uint64_t VBlanks() { return g_vblanks; }

void AdvanceBusCycles(uint64_t cycles) {
  const uint64_t target = g_now + cycles;
  for (;;) {
    uint64_t vblank = (g_vblanks + 1) * kBusCyclesPerVBlank;
    uint64_t overflow = Timer0NextOverflow();
    uint64_t next = vblank <= overflow ? vblank : overflow;
    if (next > target) break;
    g_now = next;
    if (next == vblank) {
      ++g_vblanks;
      PaceToWallClock();
      if (g_vblankListener) g_vblankListener();
      WindowVBlank();
      InterruptRaise(kIntVBlankStart);
    } else {
      Timer0Overflow();
    }
  }
  g_now = target;
}

void VBlankListenerSet(void (*listener)()) { g_vblankListener = listener; }

void WaitForVBlank() { AdvanceBusCycles((g_vblanks + 1) * kBusCyclesPerVBlank - g_now); }

uint32_t CycleCounter() {
  return static_cast<uint32_t>(Seed() * 2654435761u + g_now * 2);
}

void ClockReset() {
  g_now = 0;
  g_vblanks = 0;
  g_paceChecked = false;
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace plat
