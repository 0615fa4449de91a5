// The sound processor's 2 MB of memory, a file in the state folder like video memory, so
// that what one program leaves there (the commentary history) the next program finds.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat {

constexpr uint32_t kSoundMemorySize = 2u * 1024u * 1024u;

uint8_t* SoundMemoryBase();  // mapped on first use
bool SoundMemoryWrite(uint32_t offset, const void* src, size_t n);  // false outside
bool SoundMemoryRead(uint32_t offset, void* dst, size_t n);
void SoundMemoryRelease();  // unmaps it: a test's view of a program that starts anew

}  // namespace plat
