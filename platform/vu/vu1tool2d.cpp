// The 2D toolkit's vector-unit programs. Each batch holds path points (fill, stroke) or
// glyphs (font) as the pipes' instance steps copied them; the programs make the band or
// the figure from them with the brush in the parameter block, place it at the draw depth
// in the 2D plane, transform it by the object's rows at 0x3F0 and draw it as the built-in
// programs draw triangles.
//
// Parameter block from 0x3CF: (brush width, inset, draw depth, fourth), then colours A,
// delta A, B, delta B (graphics-processor levels); fill and stroke follow with the UV
// vectors A, delta A, B, delta B, and the fill with (box minimum x, y, 1 / width,
// 1 / height); the font follows with (spacing, running x, 0, 0) and its GIF tag.
#include "platform/vu/vu1tool2d.h"

#include <algorithm>
#include <cstring>

#include "platform/vu/vu1.h"

namespace plat {

void Vu1Send(const void* quadwords, size_t count, uint32_t primitives, uint32_t vertices);

namespace {

constexpr uint32_t kParams = 0x3CF;
constexpr uint32_t kColours = 0x3D0;
constexpr uint32_t kUVs = 0x3D4;
constexpr uint32_t kBox = 0x3D8;
constexpr uint32_t kFontRun = 0x3D4;
constexpr uint32_t kFontTag = 0x3D5;
constexpr uint32_t kTransform = 0x3F0;
constexpr uint32_t kMeshTag = 0x3FA;
constexpr uint32_t kGouraud = 0x8;
constexpr uint32_t kMaxPoints = 128;

struct C4 {
  float v[4];
};
C4 At(uint32_t address) {
  C4 c;
  std::memcpy(c.v, Vu1Floats(address), 16);
  return c;
}
C4 Lerp(const C4& a, const C4& d, float t) { return {{a.v[0] + t * d.v[0], a.v[1] + t * d.v[1], a.v[2] + t * d.v[2], a.v[3] + t * d.v[3]}}; }
C4 Mix(const C4& a, const C4& b, float t) {
  return {{a.v[0] + t * (b.v[0] - a.v[0]), a.v[1] + t * (b.v[1] - a.v[1]), a.v[2] + t * (b.v[2] - a.v[2]), a.v[3] + t * (b.v[3] - a.v[3])}};
}

// A 2D point at the draw depth through the object's rows.
Vu1Vertex Place(float x, float y, float depth) {
  const float* r0 = Vu1Floats(kTransform);
  const float* r1 = Vu1Floats(kTransform + 1);
  const float* r2 = Vu1Floats(kTransform + 2);
  const float* r3 = Vu1Floats(kTransform + 3);
  Vu1Vertex v{};
  v.x = x * r0[0] + y * r1[0] + depth * r2[0] + r3[0];
  v.y = x * r0[1] + y * r1[1] + depth * r2[1] + r3[1];
  v.z = x * r0[2] + y * r1[2] + depth * r2[2] + r3[2];
  return v;
}

void Paint(Vu1Vertex& v, const C4& colour, const C4& uv) {
  v.r = colour.v[0], v.g = colour.v[1], v.b = colour.v[2], v.a = colour.v[3];
  v.u = uv.v[0], v.v = uv.v[1];
}

uint32_t MeshPrim() {
  uint64_t lo;
  std::memcpy(&lo, Vu1Words(kMeshTag), 8);
  return uint32_t(lo >> 47) & 0x7FF;
}

Vu1Vertex g_out[2 * kMaxPoints];

void Fill(uint32_t top, uint32_t count, bool parallel) {
  const float* p = Vu1Floats(kParams);
  const float inset = p[1], depth = p[2];
  const C4 A = At(kColours), dA = At(kColours + 1), B = At(kColours + 2), dB = At(kColours + 3);
  const C4 uA = At(kUVs), udA = At(kUVs + 1), uB = At(kUVs + 2), udB = At(kUVs + 3);
  const float* box = Vu1Floats(kBox);
  count = std::min(count, 2 * kMaxPoints);
  for (uint32_t i = 0; i < count; ++i) {
    const float* xy = Vu1Floats(top + 2 * i);
    const float* n = Vu1Floats(top + 2 * i + 1);
    const float qx = xy[0] - inset * n[0], qy = xy[1] - inset * n[1];
    const float s = (qx - box[0]) * box[2], t = (qy - box[1]) * box[3];
    Vu1Vertex& v = g_out[i];
    v = Place(qx, qy, depth);
    const C4 bottom = Lerp(B, dB, s), topEdge = Lerp(A, dA, s);
    const C4 uvBottom = Lerp(uB, udB, s), uvTop = Lerp(uA, udA, s);
    Paint(v, Mix(bottom, topEdge, t), Mix(uvBottom, uvTop, t));
  }
  Vu1TrianglesDraw(g_out, count, true, MeshPrim() | kGouraud, parallel);
}

void Stroke(uint32_t top, uint32_t count, bool parallel) {
  const float* p = Vu1Floats(kParams);
  const float w = p[0], inset = p[1], depth = p[2], total = p[3];
  const C4 A = At(kColours), dA = At(kColours + 1), B = At(kColours + 2), dB = At(kColours + 3);
  const C4 uA = At(kUVs), udA = At(kUVs + 1), uB = At(kUVs + 2), udB = At(kUVs + 3);
  count = std::min(count, kMaxPoints);
  for (uint32_t i = 0; i < count; ++i) {
    const float* xy = Vu1Floats(top + 2 * i);
    const float* n = Vu1Floats(top + 2 * i + 1);
    const float t = total != 0 ? n[2] / total : 0.0f;
    Vu1Vertex& a = g_out[2 * i];
    a = Place(xy[0] - (w + inset) * n[0], xy[1] - (w + inset) * n[1], depth);
    Paint(a, Lerp(A, dA, t), Lerp(uA, udA, t));
    Vu1Vertex& b = g_out[2 * i + 1];
    b = Place(xy[0] + (w - inset) * n[0], xy[1] + (w - inset) * n[1], depth);
    Paint(b, Lerp(B, dB, t), Lerp(uB, udB, t));
  }
  Vu1TrianglesDraw(g_out, 2 * count, true, MeshPrim() | kGouraud, parallel);
}

// Glyphs come last first; each is laid leftwards from the running x, which the program
// keeps in the parameter block for the run's next batch.
void Font(uint32_t top, uint32_t count, bool parallel) {
  const float* p = Vu1Floats(kParams);
  const float depth = p[2], total = p[3];
  const C4 A = At(kColours), dA = At(kColours + 1), B = At(kColours + 2), dB = At(kColours + 3);
  float* run = reinterpret_cast<float*>(Vu1Data() + kFontRun * 16);
  const float spacing = run[0];
  float x = run[1];
  uint64_t tag;
  std::memcpy(&tag, Vu1Words(kFontTag), 8);
  const uint32_t prim = uint32_t(tag >> 47) & 0x7FF;
  count = std::min(count, 2 * kMaxPoints / 6);
  uint32_t out = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const float* g = Vu1Floats(top + 2 * i);
    const float* uv = Vu1Floats(top + 2 * i + 1);
    const float width = g[2];
    x -= width + spacing;
    auto corner = [&](float cx, float cy, float u, float v) {
      Vu1Vertex c = Place(cx, cy, depth);
      const float t = total != 0 ? cx / total : 0.0f;
      const C4 colour = cy == 0 ? Lerp(B, dB, t) : Lerp(A, dA, t);
      Paint(c, colour, C4{{u, v, 0, 0}});
      return c;
    };
    const Vu1Vertex a = corner(x, 0, g[0], uv[1]), b = corner(x, 1, g[0], g[1]);
    const Vu1Vertex c = corner(x + width, 0, uv[0], uv[1]), d = corner(x + width, 1, uv[0], g[1]);
    for (const Vu1Vertex& v : {a, b, c, b, d, c}) g_out[out++] = v;
  }
  run[1] = x;
  Vu1TrianglesDraw(g_out, out, false, prim, parallel);
}

}  // namespace

void Vu1Tool2DRun(uint32_t entry, uint32_t top, uint32_t count) {
  const bool parallel = (entry & 1) != 0;
  switch (entry >> 1) {
    case kVu1Tool2DFill: Fill(top, count, parallel); break;
    case kVu1Tool2DStroke: Stroke(top, count, parallel); break;
    case kVu1Tool2DFont: Font(top, count, parallel); break;
    default: break;
  }
  Vu1Send(nullptr, 0, 0, count);
}

}  // namespace plat
