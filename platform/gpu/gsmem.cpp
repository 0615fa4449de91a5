/*
 * Copies 32-bit words between main memory and video memory; one template holds the loop for both
 * directions, so a read with a write's arguments visits the same places in the same order.
 */
#include "platform/gpu/gsmem.h"

#include <cstring>

#include "platform/vram.h"

namespace plat {

namespace {

template <bool Write>
bool WordsCopy(uint32_t baseBlock, uint32_t widthIn64, uint8_t* main, uint32_t words) {
  const uint32_t across = (widthIn64 ? widthIn64 : 1) * 64;
  // Refused before anything is copied: at width 1, 100 words fail and 2,560 make 40 rows.
  if (words % across) return false;
  uint8_t* vram = VramBase();
  for (uint32_t i = 0; i < words; ++i) {
    uint8_t* at = vram + GsPixelBitAddress(0x00, baseBlock, widthIn64, i % across, i / across) / 8;
    if (Write) std::memcpy(at, main + 4 * size_t(i), 4);
    else std::memcpy(main + 4 * size_t(i), at, 4);
  }
  return true;
}

}  // namespace

bool GsWordsWrite(uint32_t baseBlock, uint32_t widthIn64, const void* src, uint32_t words) {
  return WordsCopy<true>(baseBlock, widthIn64, static_cast<uint8_t*>(const_cast<void*>(src)), words);
}

bool GsWordsRead(uint32_t baseBlock, uint32_t widthIn64, void* dst, uint32_t words) {
  return WordsCopy<false>(baseBlock, widthIn64, static_cast<uint8_t*>(dst), words);
}

}  // namespace plat
