// Recording what the host graphics processor is given over one presented frame, and playing
// it back: the frame's packets, register writes, image reads and display settings, with the
// registers, the palette and video memory as the frame found them. Tests replay real frames
// of the game (platform/gpu/testdata) to hold the processor to the same pixels however it
// draws them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

// Called at each presented frame (number `presented`; 0 at the processor's first set-up,
// before any): with KORVO_GSCAPTURE set, recording starts after frame
// KORVO_GSCAPTURE_FRAME - 1 is presented and the recording is written to that file when
// frame KORVO_GSCAPTURE_FRAME is.
void GsCaptureOnPresent(uint32_t presented);

// Plays a recording back from the state it starts in, to the last pixel drawn; false, with
// `why`, for bytes that are not a whole recording (nothing is read past their end). With
// `seconds`, the wall time from the first input to the last pixel.
bool GsCaptureReplay(const uint8_t* bytes, size_t size, std::string* why, double* seconds = nullptr);

}  // namespace plat
