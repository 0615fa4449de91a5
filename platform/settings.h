// Host settings. Only platform/ reads the environment; everything else asks here.
//
// Settings are read strictly: a setting that is set but cannot be what it names stops the
// program with a message naming the variable and its value (SettingRefused). An unset or
// empty setting takes its default.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

std::string DiscPath();      // KORVO_DISC, default disc.iso beside the program
std::string StateDir();      // KORVO_STATE, default state/ beside the program (created on demand)
std::string ProgramDir();    // folder of the running program
uint32_t FrameLimit();       // KORVO_FRAMES, 0 = no limit
bool RealTime();             // KORVO_REALTIME=1 paces the vertical blank to the wall clock
// KORVO_SEED when it is set (a set seed repeats its run, 0 too); without it, the seed the
// program's start took from the host's clock (SeedFromClock), or 0 before any was taken.
uint32_t Seed();
// Without KORVO_SEED: takes this boot's seed from the host's clock, spread over the whole
// word, so that two boots draw different games; says which, so that KORVO_SEED can play the
// boot again. With it: nothing.
void SeedFromClock();
std::string PadScript();     // KORVO_PADS, empty = no controller plugged in
std::string FrameDumpDir();  // KORVO_FRAMEDUMP, empty = no dump (created on first use)
uint32_t FrameDumpEvery();   // KORVO_FRAMEDUMP_EVERY, default 1
// KORVO_GSCAPTURE: a file that receives a recording of what the graphics processor is given
// over presented frame KORVO_GSCAPTURE_FRAME (default 1), for the processor's tests.
std::string GsCapturePath();
uint32_t GsCaptureFrame();
std::string AudioOut();      // KORVO_AUDIO, empty = sound goes nowhere
std::string DebugLogPath();  // KORVO_LOG, empty = the debug lines go to standard output
// KORVO_EVENTLOG=1: every event delivered on the match programs' event bus writes a debug
// line (frame, event, payload words, handlers that took it).
bool EventLog();
bool Window();               // KORVO_WINDOW=1 shows the display in a window (platform/window)
// KORVO_THREADS: the threads the host graphics processor draws on (1: this one alone);
// unset or 0, the cores the process may run on, at most 8.
uint32_t Threads();
// KORVO_FRAMETIMES, empty = none: a file that receives each presented frame's time; every
// frame is drawn, unpaced (for benchmarks).
std::string FrameTimesFile();
// The run: 1 for a program started from the shell, one more for each program change
// since (the host carries the count to the next program in KORVO_RUN, which only the
// program change sets; the state folder's file "run" holds the last run's number).
uint32_t RunNumber();
// The running program's own name (its file name, "MAINPLAY", "KZQP_431").
std::string ProgramFileName();
// An output file of the run: the first run's keeps its name; a later run's gets
// ".runN_PROGRAM" before its extension ("game.wav" -> "game.run2_KZQP_431.wav"), so that a
// chain of programs writing one setting's file never overwrites an earlier program's.
std::string RunNamed(const std::string& path);
// Someone looks at the presented frames: a frame dump, the window, real-time pacing or the
// frame times, and the frame being made is not one a program marked unseen.
bool PictureWatched();
// A program marks the frame it is making unseen while it steps one that a frame dump
// passes over (no window, no pacing, far from every dumped frame): its overlay then steps
// as in a run nobody watches instead of drawing over a picture that is never cleared.
void PictureUnseenSet(bool unseen);

// The state folder as set, without creating it (empty when it does not exist); for tools
// that only read what a program left there.
std::string StateDirIfPresent();

// A path inside the state folder; `name` is relative and may not climb out of it.
std::string StatePath(const std::string& name);

// Reads every setting above once, so that a bad one stops a program before it starts
// rather than when the setting is first used.
void CheckSettings();

// The strict readers, for any host setting:
// - a decimal number (digits only, leading zeros allowed and still decimal: "010" is ten)
//   that fits in 32 bits;
uint32_t SettingNumber(const char* name, uint32_t fallback);
// - 0 or 1;
bool SettingFlag(const char* name);
// - a plain text (the value as set).
std::string SettingText(const char* name);

// Why `text` is not a decimal number that fits in 32 bits (empty when it is one).
std::string DecimalProblem(const char* text, uint32_t* value);

// Prints "NAME=VALUE: why" on standard error and ends the process with status 1.
[[noreturn]] void SettingRefused(const char* name, const std::string& value, const std::string& why);

}  // namespace plat
