// The host vector unit's programs for the 2D toolkit's console pipes: fill, stroke and
// font, each with a perspective and a parallel entry.
#pragma once

#include <cstdint>

namespace plat {

// Entries of the toolkit's array: 2 x program + parallel projection.
enum Vu1Tool2DProgram : uint32_t { kVu1Tool2DFill = 0, kVu1Tool2DStroke = 1, kVu1Tool2DFont = 2 };

// Runs one batch of `count` vertices (two quadwords each: user clusters 1 and 2) from
// data-memory address `top`, with the pipe's parameter block at 0x3CF.
void Vu1Tool2DRun(uint32_t entry, uint32_t top, uint32_t count);

// A vertex a program made, in camera space, with its outgoing texture coordinates and
// colour (graphics-processor levels).
struct Vu1Vertex {
  float x, y, z;
  float u, v;
  float r, g, b, a;
};
// Projects, clips and sends `count` vertices as a triangle strip (or list) with the
// primitive bits `prim`, using the object's target, clip and flags constants.
void Vu1TrianglesDraw(const Vu1Vertex* v, uint32_t count, bool strip, uint32_t prim, bool parallel);

}  // namespace plat
