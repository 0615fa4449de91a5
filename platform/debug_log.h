// The programs' debug lines: what the game prints for its developers (textures it converts,
// characters drawn before they were stepped, replays the commentary does not call) rather
// than for the player. They go to the file KORVO_LOG names, appended, or to standard output
// when it is not set.
#pragma once

namespace plat {

void DebugPrint(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// For a tool whose standard output is its report (lgread): the debug lines of the game code
// it runs go only to the file KORVO_LOG names, and without one nowhere. Called before the
// first line.
void DebugLinesOnlyToLog();

}  // namespace plat
