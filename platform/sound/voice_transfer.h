// The sound library's voice-data transfer between I/O-processor memory and sound memory
// (what the commentary parks its history with across a program change). Complete on return.
#pragma once
#include <cstdint>

namespace plat {

constexpr int kVoiceWrite = 0;  // I/O-processor memory -> sound memory
constexpr int kVoiceRead = 1;   // sound memory -> I/O-processor memory

// Moves `bytes` on `channel` (0 or 1); returns the bytes moved, 0 when either range leaves
// its memory or the channel is not 0 or 1.
int VoiceTransfer(int channel, int direction, uint32_t iopAddress, uint32_t soundAddress, uint32_t bytes);

}  // namespace plat
