// The host vector unit's 2D programs: the batches of the engine's 2D immediate mode.
#pragma once

#include <cstdint>

namespace plat {

// Runs one chunk of `count` primitives from data-memory address `top`: entry bit 0 lines
// (else triangles), bit 1 fog. Reads the 2D constants at 0x3F9 (top-left of the target in
// GS coordinates), 0x3FA (GS tag template) and 0x3FB (colour scale).
void Vu1Im2DRun(uint32_t entry, uint32_t top, uint32_t count);

}  // namespace plat
