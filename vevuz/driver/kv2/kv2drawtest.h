// Test support for drawing through the console device: sending every queued chain to
// the host graphics processor, reading the drawing buffer, and 2D vertices.
#pragma once

#include <cstdint>

#include "platform/gpu/dma.h"
#include "platform/gpu/gs.h"
#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/driver/kv2/kv2dma.h"

namespace kv2test {

// Kicks the chain ring until every entry has been sent.
inline void Drain() {
  RwKv2DmaKick();
  for (int i = 0; i < 100000 && RwKv2DmaStateGet()->readPos != RwKv2DmaStateGet()->writePos; ++i) {
    plat::DmaSpin();
    RwKv2DmaKick();
  }
}

// A pixel of the buffer being drawn, as stored (0xAABBGGRR).
inline uint32_t DrawPixel(int32_t x, int32_t y) {
  const uint64_t frame = RwKv2DeviceStateGet()->frameImage;
  return plat::GsPixelFetch(plat::kPsmCt32, uint32_t(frame & 0x1FF) * 32, uint32_t((frame >> 16) & 0x3F), uint32_t(x),
                            uint32_t(y));
}

// The 64-byte 2D vertex.
struct Vertex2D {
  float x, y, z, unused0;
  float u, v, recipZ, unused1;
  float r, g, b, a;
  float unused2[4];
};
static_assert(sizeof(Vertex2D) == 64);

// An opaque vertex of colour 0xBBGGRR at (x, y) with texture coordinates (u, v).
inline Vertex2D V(float x, float y, uint32_t rgb, float u = 0, float v = 0) {
  Vertex2D p{};
  p.x = x, p.y = y, p.z = 1000.0f, p.recipZ = 1.0f, p.u = u, p.v = v;
  p.r = float(rgb & 0xFF), p.g = float((rgb >> 8) & 0xFF), p.b = float((rgb >> 16) & 0xFF), p.a = 255;
  return p;
}

}  // namespace kv2test
