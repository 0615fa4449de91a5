// The 2D programs of vector unit 1. Input: per primitive two (lines) or three (triangles)
// vertices of four quadwords each: screen x, y, z; -; u, v, 1/z; -; red, green, blue,
// alpha (floats 0-255); -. Output: one GS packet per chunk, the template's primitive in
// packed form (ST, RGBAQ, XYZF2) with positions moved to the target's top-left.
#include "platform/vu/vu1im2d.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/vu/vu1.h"
#include "platform/vu/vu1round.h"

namespace plat {

void Vu1Send(const void* quadwords, size_t count, uint32_t primitives, uint32_t vertices);

namespace {

constexpr uint32_t kMaxPrims = 16;

uint32_t FloatBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

int32_t Channel(float v) { return std::clamp(int32_t(Vu1Round(v)), 0, 255); }

}  // namespace

void Vu1Im2DRun(uint32_t entry, uint32_t top, uint32_t count) {
  const bool lines = entry & 1, fog = entry & 2;
  const uint32_t per = lines ? 2 : 3;
  count = std::min(count, kMaxPrims);
  const float* k7 = Vu1Floats(0x3F9);
  const float* scale = Vu1Floats(0x3FB);
  const float* k3 = Vu1Floats(0x3F6);
  uint64_t tagLo;
  std::memcpy(&tagLo, Vu1Words(0x3FA), 8);
  const uint64_t prim = (tagLo >> 47) & 0x7FF;
  static uint32_t out[kMaxPrims * (1 + 3 * 3) * 4];
  uint32_t n = 0;
  auto put = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    out[4 * n] = a, out[4 * n + 1] = b, out[4 * n + 2] = c, out[4 * n + 3] = d;
    ++n;
  };
  for (uint32_t p = 0; p < count; ++p) {
    // A tag per primitive sets the primitive again, so that a triangle template of the
    // fan type draws each triangle on its own. Packed, three registers; the last ends
    // the packet.
    const uint64_t lo = uint64_t(per) | (p + 1 == count ? 1ull << 15 : 0) | 1ull << 46 | prim << 47 | 3ull << 60;
    put(uint32_t(lo), uint32_t(lo >> 32), 0x412, 0);
    for (uint32_t v = 0; v < per; ++v) {
      const uint32_t at = (top + (p * per + v) * 4) % kVu1DataQuadwords;
      const float* pos = Vu1Floats(at);
      const float* uvq = Vu1Floats(at + 1);
      const float* rgba = Vu1Floats(at + 2);
      const float q = uvq[2] != 0.0f ? uvq[2] : 1.0f;
      put(FloatBits(uvq[0] * q), FloatBits(uvq[1] * q), FloatBits(q), 0);
      put(uint32_t(Channel(rgba[0] * scale[0])), uint32_t(Channel(rgba[1] * scale[1])),
          uint32_t(Channel(rgba[2] * scale[2])), uint32_t(Channel(rgba[3] * scale[3])));
      const int32_t x = int32_t(Vu1Round((k7[0] + pos[0]) * 16.0f));
      const int32_t y = int32_t(Vu1Round((k7[1] + pos[1]) * 16.0f));
      const uint32_t z = pos[2] <= 0 ? 0u : pos[2] >= 16777215.0f ? 0xFFFFFFu : uint32_t(pos[2]);
      // Fog from K3 at 0x3F6 (-255 / (far - fog plane), far), which the camera's object
      // constants leave there: 255 at the fog plane, 0 at the far plane. Without a K3
      // the batch keeps its colour.
      uint32_t f = 255;
      if (fog && k3[2] < 0.0f && k3[3] > 0.0f) {
        const float camZ = 1.0f / q;
        f = uint32_t(std::clamp(int32_t(Vu1Round(k3[2] * (camZ - k3[3]))), 0, 255));
      }
      put(uint32_t(x) & 0xFFFF, uint32_t(y) & 0xFFFF, z << 4, f << 4);
    }
  }
  Vu1Send(out, n, count, count * per);
}

}  // namespace plat
