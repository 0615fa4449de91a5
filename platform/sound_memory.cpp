/*
 * One mapping, made on first use, serves every read and write until it is released.
 */
#include "platform/sound_memory.h"

#include "platform/hand_over.h"
#include "platform/state_file.h"

namespace plat {
namespace {
uint8_t* g_spu = nullptr;
}

uint8_t* SoundMemoryBase() {
  if (!g_spu) {
    g_spu = StateFileMap("sound.bin", kSoundMemorySize);
    // Runs once per mapping, so later calls do not overwrite what was written since.
    HandOverRestore(HandOverPart::kSoundMemory, g_spu, kSoundMemorySize);
  }
  return g_spu;
}

bool SoundMemoryWrite(uint32_t offset, const void* src, size_t n) {
  return StateFileWrite(SoundMemoryBase(), kSoundMemorySize, offset, src, n);
}

bool SoundMemoryRead(uint32_t offset, void* dst, size_t n) {
  return StateFileRead(SoundMemoryBase(), kSoundMemorySize, offset, dst, n);
}

void SoundMemoryRelease() {
  StateFileUnmap(g_spu, kSoundMemorySize);
  // Null makes the next access map and restore afresh.
  g_spu = nullptr;
}

}  // namespace plat
