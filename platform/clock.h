// Virtual time. The bus clock only moves when the program waits (for a vertical blank) or
// when a caller advances it; every interrupt due on the way is raised in time order. So a
// run with the same settings is the same run. With KORVO_REALTIME=1 or KORVO_WINDOW=1 each
// vertical blank is also held back until the wall clock has caught up with it.
#pragma once
#include <cstdint>

namespace plat {

constexpr uint64_t kBusClockHz = 147'456'000;
constexpr uint64_t kBusCyclesPerVBlank = kBusClockHz / 60;  // 2,457,600

uint64_t BusCycles();  // virtual bus cycles since the process started
uint64_t VBlanks();    // vertical blanks since the process started

// Moves virtual time on by `cycles`, raising vertical blanks and timer interrupts that
// fall due on the way (in time order; at equal times the vertical blank first).
void AdvanceBusCycles(uint64_t cycles);

// The host's own work at every vertical blank, before the program's handlers run: the
// sound driver mixes one vertical blank's samples there. One listener; null removes it.
void VBlankListenerSet(void (*listener)());

// Work a paced run does just before it waits for the wall clock: the host graphics
// processor finishes what it has queued, so that the picture is ready at its blank and the
// wait is not spent idle while the drawing waits for the present. One listener; null
// removes it.
void PacingWaitListenerSet(void (*listener)());

// Moves virtual time to the next vertical blank and raises it.
void WaitForVBlank();

// The processor's cycle counter (twice the bus clock), offset by KORVO_SEED spread over the
// word (SeedMix): the game seeds from it, and the host makes that seed repeatable, with
// nearby KORVO_SEED values giving unrelated seeds.
uint32_t CycleCounter();

// Seconds of the host's monotonic wall clock from an arbitrary start: for work that is
// budgeted in real time when KORVO_REALTIME=1 (the virtual clock stands still during it).
double WallSeconds();

// While held, a paced run's vertical blanks are not held back to the wall clock and the
// window keeps the picture it shows: a stretch that must pass in virtual time, whose
// pictures nobody need sit through (MAINPLAY's stadium movie, which must take its vertical
// blanks for the game to be the same). When the hold ends, pacing goes on from the wall
// clock's present time. Holds nest. PacingHeld: whether a paced run is in such a stretch
// (an unpaced run has no pace to hold, and shows or dumps its pictures as ever).
void PacingHold();
void PacingRelease();
bool PacingHeld();

// The presented frames' timing (GsPresent notes each frame). With KORVO_FRAMETIMES each
// frame's time goes to that file in milliseconds, one a line: the wall time since the
// frame before was presented, less what pacing waited for the wall clock, then the main
// thread's processor time in that while (steadier on a loaded machine), then
// `helpersCpuMs`, the most processor time any other drawing thread used in it. With
// KORVO_WINDOW or KORVO_REALTIME, FrameTimingReport prints how the run kept its pace (once,
// when the program ends: the frame limit, a program change or the window closing), over
// the frames presented while paced (a held stretch's pictures, and the wall time across
// it, are left out): frames, wall time, frames per second, the late frames (presented
// more than a vertical blank after their time) and the share on time, how late the last
// one was, and the processor time a frame of the main thread and of the busiest other
// drawing thread.
void FramePresented(double helpersCpuMs = 0.0);
void FrameTimingReport();

// Back to time 0 (tests).
void ClockReset();

}  // namespace plat
