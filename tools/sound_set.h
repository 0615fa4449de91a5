// The sample sound set. Every sound is synthesised here (noise and tones shaped by
// envelopes and simple filters), deterministically, so the disc is the same every time it
// is built.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/swad_writer.h"

namespace tools {

// The two containers: "SOUND\ZORGAME.SWD" (tuning file, CROWD.XFX, then the GameMenu,
// crowd, gamefx and Firework banks) and "SOUND\ZORFE.SWD" (tuning file, FEMenu bank).
// `resident` files (the speech projects' control data) go with the tuning and crossfader
// files into the part read into memory; one named "SOUND\ZORAUDIO.TUN" replaces the tuning.
// The front end loads only two projects, the announcer ("SOUND\PXP.CTL") and the music
// ("SOUND\MUSIC.CTL"), so its container takes just those of `resident`.
std::vector<uint8_t> SoundSetGame(const std::vector<SwadEntry>& resident = {});
std::vector<uint8_t> SoundSetFrontEnd(const std::vector<SwadEntry>& resident = {});
// The tuning file: the defaults plus ducker 0, dialog ducking crowds and music.
std::vector<uint8_t> SoundSetTuning();
// The crowd bed's crossfader file: three crowd layers crossfaded by excitement.
std::vector<uint8_t> SoundSetCrowdXfx();

}  // namespace tools
