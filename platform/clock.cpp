#include "platform/clock.h"

#include <time.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/halt.h"
#include "platform/interrupts.h"
#include "platform/rand.h"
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
int g_paceHolds = 0;
void (*g_vblankListener)() = nullptr;
void (*g_paceWaitListener)() = nullptr;

// The presented frames' timing (FramePresented).
struct FrameTiming {
  bool started = false, reported = false;
  std::chrono::steady_clock::time_point last;
  std::chrono::steady_clock::duration waited{};  // pacing's waits since the last frame
  FILE* times = nullptr;
  double cpu = 0.0;  // the main thread's processor time at the last frame, ms
  // The report's figures: the frames presented while paced, and the wall and processor
  // time between two such frames (what lies across a held stretch is left out).
  bool pacedLast = false;  // the last frame was presented while paced
  uint64_t frames = 0, late = 0, spans = 0;
  std::chrono::steady_clock::duration wall{};
  double mainCpu = 0.0, helpersCpu = 0.0;  // ms
  double behind = 0.0;  // how far the last frame came after its time, s
};
// The calling thread's processor time in ms.
double ThreadCpuMs() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
FrameTiming g_timing;

// Bus cycles as wall time. Whole seconds apart from the rest: cycles x 10^9 alone leaves
// 64 bits after about two minutes, and the schedule would jump two minutes back.
std::chrono::nanoseconds CyclesTime(uint64_t cycles) {
  return std::chrono::seconds(cycles / kBusClockHz) +
         std::chrono::nanoseconds(cycles % kBusClockHz * 1'000'000'000ull / kBusClockHz);
}

// How many blanks a paced run may fall behind the wall clock and still catch up by running
// its next blanks unpaced: a frame or two late is caught up unseen, a stall is not.
constexpr uint64_t kPaceBehindBlanks = 4;

void PaceToWallClock() {
  if (!g_paceChecked) {
    g_paceChecked = true;
    g_pace = RealTime() || Window();
    g_wallStart = std::chrono::steady_clock::now() -
                  CyclesTime(g_now);
  }
  if (!g_pace || g_paceHolds > 0) return;
  auto due = g_wallStart + CyclesTime(g_now);
  const auto now = std::chrono::steady_clock::now();
  if (now >= due) {
    // A blank far behind the wall clock (a long load, a machine busy elsewhere) is counted
    // late, not made up: rushing through the blanks it missed would run the pages' slides
    // and a person's presses through frames nobody sees. The schedule starts again here.
    if (now - due > CyclesTime(kPaceBehindBlanks * kBusCyclesPerVBlank))
      g_wallStart = now - CyclesTime(g_now);
    return;
  }
  if (g_paceWaitListener) g_paceWaitListener();  // work, not waiting: done before the wait is timed
  const auto before = std::chrono::steady_clock::now();
  if (before >= due) return;
  std::this_thread::sleep_until(due);
  g_timing.waited += std::chrono::steady_clock::now() - before;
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

void PacingHold() { ++g_paceHolds; }

void PacingRelease() {
  if (g_paceHolds == 0 || --g_paceHolds > 0) return;
  // The blanks that passed unpaced are behind us: the next one is due a blank from now.
  if (g_paceChecked)
    g_wallStart = std::chrono::steady_clock::now() - CyclesTime(g_now);
}

bool PacingHeld() { return g_paceHolds > 0 && (RealTime() || Window()); }

void VBlankListenerSet(void (*listener)()) { g_vblankListener = listener; }
void PacingWaitListenerSet(void (*listener)()) { g_paceWaitListener = listener; }

void WaitForVBlank() { AdvanceBusCycles((g_vblanks + 1) * kBusCyclesPerVBlank - g_now); }

uint32_t CycleCounter() {
  return static_cast<uint32_t>(SeedMix(Seed()) + g_now * 2);
}

namespace {
// A frame-time list cut short by a full disk would read as a shorter run: say so and end
// with status 1. At the process's end (the list's last close) the exit is already under way
// and only the immediate one is sound.
void FrameTimesLost(bool exiting = false) {
  const int error = errno;
  if (g_timing.times) std::fclose(g_timing.times);
  g_timing.times = nullptr;
  const std::string file = FrameTimesFile();
  const char* why = error ? std::strerror(error) : "write error";
  if (exiting) HaltDuringExit("KORVO_FRAMETIMES: %s could not be written whole (%s)\n", file.c_str(), why);
  Halt("KORVO_FRAMETIMES: %s could not be written whole (%s)\n", file.c_str(), why);
}
}  // namespace

void FramePresented(double helpersCpuMs) {
  FrameTiming& t = g_timing;
  const auto now = std::chrono::steady_clock::now();
  const double cpu = ThreadCpuMs();
  const bool paced = g_pace && g_paceHolds == 0;
  if (!t.started) {
    t.started = true;
    const std::string file = FrameTimesFile();
    if (!file.empty()) t.times = std::fopen(file.c_str(), "w");
    // Also a list's last lines are written, and checked, by the close at the end.
    if (RealTime() || Window() || t.times) std::atexit(FrameTimingReport);
  } else {
    if (t.times &&
        std::fprintf(t.times, "%.3f %.3f %.3f\n", std::chrono::duration<double, std::milli>(now - t.last - t.waited).count(),
                     cpu - t.cpu, helpersCpuMs) < 0)
      FrameTimesLost();
    if (paced && t.pacedLast) {
      ++t.spans;
      t.wall += now - t.last;
      t.mainCpu += cpu - t.cpu;
      t.helpersCpu += helpersCpuMs;
    }
  }
  if (paced) {
    ++t.frames;
    // Late: presented more than a vertical blank after the time of the blank it follows.
    const auto after = now - (g_wallStart + CyclesTime(g_now));
    if (after > std::chrono::microseconds(16'667)) ++t.late;
    t.behind = std::chrono::duration<double>(after).count();
  }
  t.pacedLast = paced;
  t.cpu = cpu;
  t.last = now;
  t.waited = {};
}

namespace {
std::string FrameTimingLine() {
  const FrameTiming& t = g_timing;
  const double wall = std::chrono::duration<double>(t.wall).count();
  const double spans = double(t.spans);
  char line[400];
  std::snprintf(line, sizeof line,
                "Frame timing: %llu frames presented in %.2f s of wall time, %.2f frames per second, %llu late "
                "(%.1f %% on time), the last %.3f s after its time; processor time a frame: %.2f ms on the main "
                "thread, %.2f ms on the busiest other drawing thread",
                static_cast<unsigned long long>(t.frames), wall, wall > 0.0 ? spans / wall : 0.0,
                static_cast<unsigned long long>(t.late),
                t.frames ? 100.0 * double(t.frames - t.late) / double(t.frames) : 100.0, t.behind,
                t.spans ? t.mainCpu / spans : 0.0, t.spans ? t.helpersCpu / spans : 0.0);
  return line;
}
}  // namespace

void FrameTimingReport() {
  FrameTiming& t = g_timing;
  if (t.times) {
    FILE* times = t.times;
    t.times = nullptr;
    if (std::fclose(times) != 0) FrameTimesLost(true);
  }
  if (t.reported || !t.started || !(RealTime() || Window())) return;
  t.reported = true;
  std::printf("%s\n", FrameTimingLine().c_str());
  std::fflush(stdout);
}

void ClockReset() {
  if (g_timing.times && std::fclose(g_timing.times) != 0) {
    g_timing.times = nullptr;
    FrameTimesLost();
  }
  g_timing = FrameTiming{};
  g_now = 0;
  g_vblanks = 0;
  g_paceChecked = false;
  g_paceHolds = 0;
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace plat
