// Host settings. Only platform/ reads the environment; everything else asks here.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

std::string DiscPath();      // KORVO_DISC, default disc.iso beside the program
std::string StateDir();      // KORVO_STATE, default state/ beside the program (created on demand)
std::string ProgramDir();    // folder of the running program
uint32_t FrameLimit();       // KORVO_FRAMES, 0 = no limit
bool RealTime();             // KORVO_REALTIME=1 paces the vertical blank to the wall clock
uint32_t Seed();             // KORVO_SEED, default 0
std::string PadScript();     // KORVO_PADS, empty = no controller plugged in
std::string FrameDumpDir();  // KORVO_FRAMEDUMP, empty = no dump
uint32_t FrameDumpEvery();   // KORVO_FRAMEDUMP_EVERY, default 1
std::string AudioOut();      // KORVO_AUDIO, empty = sound goes nowhere

// A path inside the state folder; `name` is relative and may not climb out of it.
std::string StatePath(const std::string& name);

}  // namespace plat
