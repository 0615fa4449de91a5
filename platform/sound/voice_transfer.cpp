/*
 * Turns the I/O-processor range into a host pointer, then copies through sound memory's
 * bounds-checked functions.
 */
#include "platform/sound/voice_transfer.h"

#include "platform/iop.h"
#include "platform/sound_memory.h"

namespace plat {

int VoiceTransfer(int channel, int direction, uint32_t iopAddress, uint32_t soundAddress, uint32_t bytes) {
  if (channel < 0 || channel > 1) return 0;
  uint8_t* iop = IopMemory(iopAddress, bytes);
  if (!iop) return 0;
  // Any direction value other than kVoiceWrite copies out of sound memory.
  const bool ok = direction == kVoiceWrite ? SoundMemoryWrite(soundAddress, iop, bytes)
                                           : SoundMemoryRead(soundAddress, iop, bytes);
  return ok ? static_cast<int>(bytes) : 0;
}

}  // namespace plat
