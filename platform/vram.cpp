/*
 * Video memory is mapped on first use and reached two ways: VramBase and the bounds-checked copies
 * call the registered finish function first, VramBaseDrawing does not.
 */
#include "platform/vram.h"

#include "platform/hand_over.h"
#include "platform/state_file.h"

namespace plat {
namespace {
uint8_t* g_vram = nullptr;
void (*g_drawer)() = nullptr;
}

void VramDrawerSet(void (*finish)()) { g_drawer = finish; }

void VramFinish() {
  if (g_drawer) g_drawer();
}

// A finish function must take its pointer here, since VramBase would call it again.
uint8_t* VramBaseDrawing() {
  if (!g_vram) {
    g_vram = StateFileMap("vram.bin", kVramSize);
    // A program's video memory starts as the last program handed it over.
    HandOverRestore(HandOverPart::kVideoMemory, g_vram, kVramSize);
  }
  return g_vram;
}

uint8_t* VramBase() {
  VramFinish();
  return VramBaseDrawing();
}

bool VramWrite(uint32_t offset, const void* src, size_t n) {
  return StateFileWrite(VramBase(), kVramSize, offset, src, n);
}

bool VramRead(uint32_t offset, void* dst, size_t n) {
  return StateFileRead(VramBase(), kVramSize, offset, dst, n);
}

void VramRelease() {
  // Must come while the mapping still exists.
  VramFinish();
  StateFileUnmap(g_vram, kVramSize);
  g_vram = nullptr;
}

}  // namespace plat
