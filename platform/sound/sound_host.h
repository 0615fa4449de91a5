// The sound driver as the programs run it: over the sound memory file, reading the disc
// image, mixing at every vertical blank of virtual time and, with KORVO_AUDIO, writing
// the mix to that WAV file with its cue list beside it.
#pragma once

namespace plat {

// Starts the driver (the console's remote sound library start). The WAV, when asked for,
// begins with silence for the vertical blanks before this call, so it covers the whole
// run. A KORVO_AUDIO that cannot be written stops the program with a message.
void SoundHostStart();

}  // namespace plat
