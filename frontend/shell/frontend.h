// KZQP_431's spine: the start (cold from the disc, or warm with "warmboot" after a match
// program), the long-lived front-end objects built once, the endless frame loop, and the
// hand-over to MAINPLAY or LONGHIT.
#pragma once
#include <cstdint>

#include "frontend/shell/fe_file_load.h"

struct LowMemBlockDesc;

namespace Frontend {

// 1 for a cold start, 0 for a warm one: only exactly {path, "warmboot"} starts warm.
// More than two entries print the error line and start cold.
int ColdFlagFromArgs(int argc, const char* const* argv);

// 1 when everything was set up, 0 when an I/O-processor module or the controllers failed
// (FailedStep names the step).
int Init(int cold);
const char* FailedStep();
// The start Init made: a warm start whose hand-over is damaged is made cold.
int StartedCold();
// Books the finished game, chooses the first screen and runs the frame loop for ever (on
// the host until KORVO_FRAMES frames have run).
void Update(int cold);
int Exit();

// One frame of the loop.
void Frame();
// Leaves for LONGHIT (program 1) or MAINPLAY (any other value); does not return.
[[noreturn]] void LaunchGame(int program);
// The launch's one-second fade to black: fade, audio, events and drawing only.
void LaunchFade();
// A controller that is not connected plays no side: its setting (40 or 41) becomes 2 and
// the computer plays the side it was given.
void LaunchSidesSettle();
// The launch's steps up to the program start: controllers with no controller give their
// side to the computer, the fade, audio stopped, the loading picture, the block parked.
// False when the block could not be parked.
bool LaunchPrepare();

LowMemBlockDesc* LowMemDesc();
// The loading fractions shown during start-up, in order (tests).
int ProgressCount();
float ProgressAt(int n);
// Frames the loop has run (tests, benchmarks).
uint32_t FramesRun();

}  // namespace Frontend

// The memory-card buffer: 501,760 bytes; the icon file sits at byte 409,600.
constexpr int kSaveIconBytes = 501760;
constexpr int kSaveIconOffset = 409600;
constexpr int kSaveIconFileBytes = 89712;
extern uint8_t* g_saveIcon;

