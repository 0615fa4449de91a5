// The programs of vector unit 1 that the engine's code arrays select. Every entry reads
// the same data-memory contract:
//   input batch at the double-buffer top: per vertex four quadwords, position (floats),
//   texture coordinates (floats), colour (0-255 integers), normal (signed bytes widened),
//   and for the skin array a fifth, the four bone weights (a morphing batch has the
//   second target's positions, then its normals, behind its vertices, one quadword each,
//   blended by the morph factor);
//   0x3D0-0x3D3 lighting matrix, 0x3D4 upward light records ended by a zero type, below
//   the transform; 0x3F0-0x3F3 object-to-camera rows; 0x3F6 (-, -, fog scale
//   -255 / (far - fog plane), far); 0x3F7 (width, height, depth scale), 0x3F8 (depth
//   shift), 0x3F9 (centre of the target in graphics-processor coordinates);
//   0x3FA GS tag (primitive field), 0x3FB colour scale, 0x3FC surface (ambient, specular,
//   diffuse times 255, morph factor), 0x3FD (near, far) clip quadword, 0x3FF flags
//   (word 0: bit 0 fog, bit 1 clipping; word 2: 0x20 cull front faces).
// The entry index says lines (4), parallel projection (2) and culling (1). Triangles are
// clipped against the near and far planes and a guard band around the target when the
// clipping bit is set, and dropped when they reach outside without it; the graphics
// processor's scissor does the target's own edges. A triangle entry whose tag carries
// the point primitive draws each vertex that lies inside as a point.
//
// Lighting is the engine's vertex model: ambient lights scaled by the surface's ambient,
// the others by its diffuse. The surface's specular coefficient lights nothing; the
// shine of a surface is the environment-map pass.
//
// The material-effect arrays draw the batch as the built-in programs do (first pass,
// context 1, the tag at 0x3FA) and then their second pass from the constants the effect
// packets leave below the lights (register packets are GS A+D packets sent as they are):
//   bump (0x3C6): bump quadword (offset per unit of normal, -, 1 / (far - near), far),
//     A+D packet for the first pass at 0x3C7, for the offset pass at 0x3CA, the bump
//     frame's rows at 0x3CD; both passes blend, the second with its texture coordinates
//     moved along the normal as the bump frame sees it, less with depth;
//   environment (0x3C5): A+D packet for the environment pass at 0x3C5, for the first pass
//     at 0x3C8, second-pass tag at 0x3CB, environment rows at 0x3CC (the third row's w
//     the coefficient), (1, 1, 0.5, 0.5) at 0x3CF; the environment pass takes its
//     texture coordinates from the normal as the environment frame sees it and its
//     colour from the coefficient;
//   bump and environment (0x3BC): bump quadword, A+D packets at 0x3BD and 0x3C2, bump
//     rows at 0x3C5, then the environment block from 0x3C8 as above;
//   dual (0x3CB): second-pass tag, A+D packets at 0x3CC and 0x3CE sent first; the second
//     pass draws the same vertices with the second tag (context 2).
// Their line entries are the null program: a line batch on them draws nothing.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/vu/vu1.h"
#include "platform/vu/vu1im2d.h"
#include "platform/vu/vu1round.h"
#include "platform/vu/vu1tool2d.h"

namespace plat {

void Vu1Send(const void* quadwords, size_t count, uint32_t primitives, uint32_t vertices);

namespace {

constexpr uint32_t kLightsBase = 0x3D0;
constexpr uint32_t kTransform = 0x3F0;
constexpr uint32_t kFogConstants = 0x3F6;
constexpr uint32_t kMeshTag = 0x3FA;
constexpr uint32_t kStride = 4;
// The skin pipelines add the bone weights as a fifth quadword per vertex; the matrices of
// up to 64 bones sit at 0x2D0 upward, four quadwords (rows) each.
constexpr uint32_t kSkinStride = 5;
constexpr uint32_t kSkinMatrices = 0x2D0, kSkinBones = 64;
constexpr uint32_t kMaxBatch = 256;
constexpr uint32_t kLightAmbient = 2, kLightDirectional = 1, kLightPoint = 0x80, kLightSpot = 0x81,
                   kLightSpotSoft = 0x82;
// Effect constants below the lights.
constexpr uint32_t kSecondPassTag = 0x3CB;
constexpr uint32_t kEnvRows = 0x3CC, kEnvMapping = 0x3CF;
constexpr uint32_t kPrimBlend = 0x40;
constexpr uint32_t kOutVertices = 24;

struct V3 {
  float x, y, z;
};
// Four lanes worked out at once: each lane takes the same operations in the same order as
// the one-value form, so it rounds the same.
typedef float F4 __attribute__((vector_size(16)));
F4 Lanes(V3 v) { return F4{v.x, v.y, v.z, 0}; }
V3 Xyz(F4 v) { return V3{v[0], v[1], v[2]}; }
// v through three rows as Rotate turns it, lane by lane.
F4 Turn(V3 v, F4 r0, F4 r1, F4 r2) { return (v.x * r0 + v.y * r1) + v.z * r2; }
V3 Sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 Unit(V3 v) {
  float l = std::sqrt(Dot(v, v));
  return l > 0 ? V3{v.x / l, v.y / l, v.z / l} : v;
}

// A vertex in camera space with its outgoing colour and texture coordinates.
struct CamVertex {
  V3 p;
  float u, v;
  float r, g, b, a;
};

struct Light {
  uint32_t type;
  float r, g, b;
  V3 pos, dir;
  float radius, cone;
};

struct Batch {
  uint32_t entry;
  bool lines, parallel, cull, clip, cullFront, fog;
  uint32_t type;  // the mesh's primitive type from the tag at 0x3FA
  uint32_t prim;  // the GS primitive register bits of the pass being drawn
  float width, height, zScale, zShift, x0, y0;
  float nearZ, farZ;
  // The guard band's reach past x0 and y0 to each side, as the clip planes weigh it.
  float guardLeft, guardRight, guardTop, guardBottom;
  float fogScale, fogFar;
  uint32_t count;
  CamVertex verts[kMaxBatch];  // the first pass
  CamVertex pass[kMaxBatch];   // a later pass: other texture coordinates or colours
  V3 normals[kMaxBatch];       // object space, after morphing and skinning
  Light lights[32];
  uint32_t lightCount;
  // Per vertex of the pass being drawn: whether it lies inside every clip plane, and its
  // three outgoing quadwords once made (a strip's vertex serves up to three triangles).
  uint8_t state[kMaxBatch];
  alignas(16) uint8_t projected[kMaxBatch][48];
  // The bone matrices of a skinned batch as read so far (bit b: bone b + 1's rows).
  uint64_t bonesRead;
  F4 bones[kSkinBones][4];
  // Output: a GS tag and its vertices, three quadwords each.
  alignas(16) uint8_t out[(1 + 3 * kOutVertices) * 16];
  uint32_t outVertices;
  uint32_t primitives;
};

Batch g_batch;

// Data memory as the programs address it (quadword addresses wrap round its end).
const float* Floats(uint32_t address) {
  return reinterpret_cast<const float*>(Vu1Data() + (address % kVu1DataQuadwords) * 16);
}
const uint32_t* Words(uint32_t address) {
  return reinterpret_cast<const uint32_t*>(Vu1Data() + (address % kVu1DataQuadwords) * 16);
}

V3 Row(uint32_t address) {
  const float* f = Floats(address);
  return {f[0], f[1], f[2]};
}

// A direction through three rows (row vector times matrix).
V3 Rotate(V3 n, V3 r0, V3 r1, V3 r2) {
  return {n.x * r0.x + n.y * r1.x + n.z * r2.x, n.x * r0.y + n.y * r1.y + n.z * r2.y,
          n.x * r0.z + n.y * r1.z + n.z * r2.z};
}

uint64_t TagLow(uint32_t address) {
  uint64_t lo;
  std::memcpy(&lo, Vu1Words(address), 8);
  return lo;
}

void LightsRead(Batch& b) {
  b.lightCount = 0;
  const V3 m0 = Row(kLightsBase), m1 = Row(kLightsBase + 1), m2 = Row(kLightsBase + 2), m3 = Row(kLightsBase + 3);
  const float axisScale = Vu1Floats(kLightsBase)[3];
  auto point = [&](V3 p) {
    const V3 r = Rotate(p, m0, m1, m2);
    return V3{r.x + m3.x, r.y + m3.y, r.z + m3.z};
  };
  uint32_t at = kLightsBase + 4;
  while (at < kTransform && b.lightCount < 32) {
    const float* f = Vu1Floats(at);
    const uint32_t type = Vu1Words(at)[3];
    if (type == 0) break;
    Light& l = b.lights[b.lightCount];
    l = Light{type, f[0], f[1], f[2], {}, {}, 0, 0};
    uint32_t size = 1;
    if (type == kLightDirectional) {
      l.dir = Unit(Rotate(Row(at + 1), m0, m1, m2));
      size = 2;
    } else if (type == kLightPoint || type == kLightSpot || type == kLightSpotSoft) {
      l.pos = point(Row(at + 1));
      l.radius = Vu1Floats(at + 1)[3] * (axisScale > 0 ? axisScale : 1.0f);
      size = 2;
      if (type != kLightPoint) {
        l.dir = Unit(Rotate(Row(at + 2), m0, m1, m2));
        l.cone = Vu1Floats(at + 2)[3];
        size = 3;
      }
    } else if (type != kLightAmbient) {
      break;  // not a light the writer makes: the list ends here
    }
    if (at + size > kTransform) break;
    ++b.lightCount;
    at += size;
  }
}

float Reach(const Light& l, V3 v, V3 n) {
  switch (l.type) {
    case kLightAmbient: return 1.0f;
    case kLightDirectional: {
      float k = -Dot(n, l.dir);
      return k > 0 ? k : 0;
    }
    default: {
      V3 d = Sub(l.pos, v);
      float k = Dot(d, n), d2 = Dot(d, d);
      if (k <= 0 || d2 >= l.radius * l.radius) return 0;
      float len = std::sqrt(d2);
      float inv = len > 0 ? 1.0f / len : 0.0f;
      float reach = k * (inv - 1.0f / l.radius);
      if (l.type == kLightPoint) return reach;
      float ds = Dot(d, l.dir);
      if (!(ds < len * l.cone)) return 0;
      if (l.type == kLightSpotSoft) {
        float den = len + len * l.cone;
        if (den > 0) {
          float f = (len + ds) / den;
          reach *= 1.0f - f * f;
        }
      }
      return reach;
    }
  }
}

// A skinned vertex: the sum over its weights of the bone matrices applied to it. Each
// weight's low 10 bits carry 4 x (bone + 1); a weight of 0 or without a bone adds nothing.
template <bool Normals>
void Skin(Batch& b, uint32_t weightsAt, V3& p, V3& n) {
  const uint32_t* w = Words(weightsAt);
  F4 sp{0, 0, 0, 0}, sn{0, 0, 0, 0};
  for (uint32_t k = 0; k < 4; ++k) {
    float weight;
    std::memcpy(&weight, &w[k], 4);
    const uint32_t bone = (w[k] & 0x3FF) / 4;
    if (weight == 0.0f || bone == 0 || bone > kSkinBones) continue;
    F4* rows = b.bones[bone - 1];
    if (!(b.bonesRead >> (bone - 1) & 1)) {
      const uint32_t m = kSkinMatrices + 4 * (bone - 1);
      for (uint32_t r = 0; r < 4; ++r) rows[r] = Lanes(Row(m + r));
      b.bonesRead |= uint64_t(1) << (bone - 1);
    }
    sp += weight * (Turn(p, rows[0], rows[1], rows[2]) + rows[3]);
    if constexpr (Normals) sn += weight * Turn(n, rows[0], rows[1], rows[2]);
  }
  p = Xyz(sp);
  if constexpr (Normals) n = Xyz(sn);
}

// Normals: whether anything reads the normals (a light other than an ambient one, or an
// effect's second pass); without them they are not worked out.
template <bool Normals>
void VerticesRead(Batch& b, uint32_t top, uint32_t count, bool skinned) {
  const uint32_t stride = skinned ? kSkinStride : kStride;
  const F4 r0 = Lanes(Row(kTransform)), r1 = Lanes(Row(kTransform + 1)), r2 = Lanes(Row(kTransform + 2)),
           r3 = Lanes(Row(kTransform + 3));
  const float* scale = Floats(0x3FB);
  const float* surface = Floats(0x3FC);
  b.bonesRead = 0;
  // A morphing mesh carries the second target's positions and normals behind the
  // vertices; the morph factor blends towards them (0: the first target as it is).
  const float morph = surface[3];
  const uint32_t morphPositions = top + count * stride, morphNormals = morphPositions + count;
  auto widened = [](const int32_t* w) {
    return V3{float(int8_t(w[0])) / 127.0f, float(int8_t(w[1])) / 127.0f, float(int8_t(w[2])) / 127.0f};
  };
  auto blend = [morph](V3 a, V3 c) { return V3{a.x + morph * (c.x - a.x), a.y + morph * (c.y - a.y), a.z + morph * (c.z - a.z)}; };
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t at = top + i * stride;
    V3 p = Row(at);
    const float* uv = Floats(at + 1);
    const int32_t* rgba = reinterpret_cast<const int32_t*>(Words(at + 2));
    V3 normal{0, 0, 0};
    if constexpr (Normals) normal = widened(reinterpret_cast<const int32_t*>(Words(at + 3)));
    if (morph != 0.0f) {
      p = blend(p, Row(morphPositions + i));
      if constexpr (Normals) normal = blend(normal, widened(reinterpret_cast<const int32_t*>(Words(morphNormals + i))));
    }
    if (skinned) Skin<Normals>(b, at + 4, p, normal);
    if constexpr (Normals) b.normals[i] = normal;
    CamVertex& c = b.verts[i];
    c.p = Xyz(Turn(p, r0, r1, r2) + r3);
    c.u = uv[0], c.v = uv[1];
    float col[3] = {float(rgba[0] & 0xFF), float(rgba[1] & 0xFF), float(rgba[2] & 0xFF)};
    for (uint32_t k = 0; k < b.lightCount; ++k) {
      const Light& l = b.lights[k];
      const float w = Reach(l, p, normal) * (l.type == kLightAmbient ? surface[0] : surface[2]);
      col[0] += w * l.r, col[1] += w * l.g, col[2] += w * l.b;
    }
    // The colour scale is the material colour over 255 (over 2 x 255 when textured, where
    // 128 is a texture's own colour): a lit white vertex takes the material's colour.
    c.r = std::clamp(col[0], 0.0f, 255.0f) * scale[0];
    c.g = std::clamp(col[1], 0.0f, 255.0f) * scale[1];
    c.b = std::clamp(col[2], 0.0f, 255.0f) * scale[2];
    c.a = float(rgba[3] & 0xFF) * scale[3];
  }
}

void Flush(Batch& b) {
  if (!b.outVertices) return;
  // GS tag: loop count, end of packet, primitive enable, the primitive with its type, packed,
  // three registers ST, RGBAQ, XYZF2.
  const uint64_t lo = uint64_t(b.outVertices) | 1ull << 15 | 1ull << 46 | uint64_t(b.prim & 0x7FF) << 47 |
                      3ull << 60;
  const uint64_t hi = 0x412;
  std::memcpy(b.out, &lo, 8);
  std::memcpy(b.out + 8, &hi, 8);
  Vu1Send(b.out, 1 + size_t(b.outVertices) * 3, b.primitives, 0);
  b.outVertices = 0;
  b.primitives = 0;
}

// Room for `n` more vertices in the output buffer.
void Reserve(Batch& b, uint32_t n) {
  if (b.outVertices + n > kOutVertices) Flush(b);
}

// The three quadwords (ST, RGBAQ, XYZF) of a vertex at `o`.
void Project(const Batch& b, const CamVertex& c, uint8_t* o) {
  float q, sx, sy, sz;
  if (b.parallel) {
    q = 1.0f;
    sx = c.p.x * b.width + b.x0;
    sy = c.p.y * b.height + b.y0;
    sz = c.p.z * b.zScale + b.zShift;
  } else {
    q = 1.0f / c.p.z;
    sx = c.p.x * q * b.width + b.x0;
    sy = c.p.y * q * b.height + b.y0;
    sz = q * b.zScale + b.zShift;
  }
  const float st[4] = {c.u * q, c.v * q, q, 0};
  std::memcpy(o, st, 16);
  const uint32_t rgba[4] = {uint32_t(std::clamp(c.r, 0.0f, 255.0f)), uint32_t(std::clamp(c.g, 0.0f, 255.0f)),
                            uint32_t(std::clamp(c.b, 0.0f, 255.0f)), uint32_t(std::clamp(c.a, 0.0f, 255.0f))};
  std::memcpy(o + 16, rgba, 16);
  const uint32_t x = uint32_t(std::clamp(sx * 16.0f, 0.0f, 65535.0f) + 0.5f);
  const uint32_t y = uint32_t(std::clamp(sy * 16.0f, 0.0f, 65535.0f) + 0.5f);
  const uint32_t z = uint32_t(std::clamp(sz, 0.0f, 16777215.0f));
  // Fog: 255 at the fog plane and nearer, 0 at the far plane and beyond.
  uint32_t f = 255;
  if (b.fog) f = uint32_t(std::clamp(int32_t(Vu1Round(b.fogScale * (c.p.z - b.fogFar))), 0, 255));
  const uint32_t xyzf[4] = {x, y, z << 4, f << 4};
  std::memcpy(o + 32, xyzf, 16);
}

void Emit(Batch& b, const CamVertex& c) {
  Project(b, c, b.out + 16 + size_t(b.outVertices) * 48);
  ++b.outVertices;
}

CamVertex Mix(const CamVertex& a, const CamVertex& c, float t) {
  auto m = [t](float x, float y) { return x + (y - x) * t; };
  return CamVertex{{m(a.p.x, c.p.x), m(a.p.y, c.p.y), m(a.p.z, c.p.z)},
                   m(a.u, c.u), m(a.v, c.v), m(a.r, c.r), m(a.g, c.g), m(a.b, c.b), m(a.a, c.a)};
}

// Distance of a vertex inside clip plane `plane` (negative outside): near, far, then the
// four sides of a guard band one target size around the target, which keeps every
// projected coordinate inside the graphics processor's range.
float PlaneDistance(const Batch& b, const CamVertex& v, int plane) {
  const float w = b.parallel ? 1.0f : v.p.z;
  switch (plane) {
    case 0: return v.p.z - b.nearZ;
    case 1: return b.farZ - v.p.z;
    case 2: return v.p.x * b.width + b.guardLeft * w;      // sx >= x0 - width
    case 3: return -v.p.x * b.width + b.guardRight * w;    // sx <= x0 + 2 width
    case 4: return v.p.y * b.height + b.guardTop * w;      // sy >= y0 - height
    default: return -v.p.y * b.height + b.guardBottom * w;  // sy <= y0 + 2 height
  }
}

// Clips a polygon (up to 9 vertices after six planes) to the planes; returns its count.
uint32_t ClipPolygon(const Batch& b, CamVertex* poly, uint32_t n) {
  CamVertex tmp[12];
  for (int plane = 0; plane < 6; ++plane) {
    uint32_t m = 0;
    for (uint32_t i = 0; i < n; ++i) {
      const CamVertex &a = poly[i], &c = poly[(i + 1) % n];
      const float da = PlaneDistance(b, a, plane), dc = PlaneDistance(b, c, plane);
      if (da >= 0) tmp[m++] = a;
      if ((da >= 0) != (dc >= 0)) tmp[m++] = Mix(a, c, da / (da - dc));
    }
    std::copy(tmp, tmp + m, poly);
    n = m;
    if (n < 2) return 0;
  }
  return n;
}

// PlaneDistance(b, v, plane) >= 0 (or NaN) for every plane, each distance worked out as
// there, without the loop and its branches.
bool Inside(const Batch& b, const CamVertex& v) {
  const float w = b.parallel ? 1.0f : v.p.z;
  const bool outside = (v.p.z - b.nearZ < 0) | (b.farZ - v.p.z < 0) | (v.p.x * b.width + b.guardLeft * w < 0) |
                       (-v.p.x * b.width + b.guardRight * w < 0) | (v.p.y * b.height + b.guardTop * w < 0) |
                       (-v.p.y * b.height + b.guardBottom * w < 0);
  return !outside;
}

// Vertex states of a pass: not yet tested, outside a plane, inside, inside and projected.
constexpr uint8_t kUntested = 0, kOutside = 1, kInside = 2, kProjected = 3;

bool InsideAt(Batch& b, const CamVertex* v, uint32_t i) {
  if (b.state[i] == kUntested) b.state[i] = Inside(b, v[i]) ? kInside : kOutside;
  return b.state[i] != kOutside;
}

// Emits vertex i of the pass (inside every plane), projected once for all its primitives.
void EmitAt(Batch& b, const CamVertex* v, uint32_t i) {
  if (b.state[i] != kProjected) {
    Project(b, v[i], b.projected[i]);
    b.state[i] = kProjected;
  }
  std::memcpy(b.out + 16 + size_t(b.outVertices) * 48, b.projected[i], 48);
  ++b.outVertices;
}

bool Faces(const Batch& b, const CamVertex& c0, const CamVertex& c1, const CamVertex& c2) {
  bool front;
  if (b.parallel) {
    front = !std::signbit((c0.p.x - c1.p.x) * (c2.p.y - c1.p.y) - (c0.p.y - c1.p.y) * (c2.p.x - c1.p.x));
  } else {
    front = Dot(Cross(Sub(c0.p, c1.p), Sub(c2.p, c1.p)), c0.p) > 0;
  }
  return b.cullFront ? !front : front;
}

// The triangle of the pass's vertices i0, i1, i2.
void Triangle(Batch& b, const CamVertex* v, uint32_t i0, uint32_t i1, uint32_t i2) {
  if (b.cull && !Faces(b, v[i0], v[i1], v[i2])) return;
  // Every vertex test is made (none has a side effect beyond its own state).
  const bool in0 = InsideAt(b, v, i0), in1 = InsideAt(b, v, i1), in2 = InsideAt(b, v, i2);
  if (in0 && in1 && in2) {
    Reserve(b, 3);
    EmitAt(b, v, i0);
    EmitAt(b, v, i1);
    EmitAt(b, v, i2);
    b.primitives++;
    return;
  }
  if (!b.clip && !b.parallel) return;
  CamVertex poly[12] = {v[i0], v[i1], v[i2]};
  const uint32_t n = ClipPolygon(b, poly, 3);
  if (n < 3) return;
  for (uint32_t i = 1; i + 1 < n; ++i) {
    Reserve(b, 3);
    Emit(b, poly[0]);
    Emit(b, poly[i]);
    Emit(b, poly[i + 1]);
    b.primitives++;
  }
}

void Line(Batch& b, const CamVertex* v, uint32_t i0, uint32_t i1) {
  const bool in0 = InsideAt(b, v, i0), in1 = InsideAt(b, v, i1);
  if (in0 && in1) {
    Reserve(b, 2);
    EmitAt(b, v, i0);
    EmitAt(b, v, i1);
    b.primitives++;
    return;
  }
  if (!b.clip && !b.parallel) return;
  // A two-point polygon clips as a segment (the closing edge repeats it).
  CamVertex poly[12] = {v[i0], v[i1]};
  const uint32_t n = ClipPolygon(b, poly, 2);
  if (n < 2) return;
  Reserve(b, 2);
  Emit(b, poly[0]);
  Emit(b, poly[1]);
  b.primitives++;
}

void Point(Batch& b, const CamVertex* v, uint32_t i) {
  if (!InsideAt(b, v, i)) return;
  Reserve(b, 1);
  EmitAt(b, v, i);
  b.primitives++;
}

// One pass over the batch: the mesh's primitives from `v`, sent with the other primitive
// bits of `prim` (shading, texture, blending, fog, context). Strips go out as independent
// triangles, line strips as independent lines.
void DrawPass(Batch& b, const CamVertex* v, uint32_t prim) {
  const uint32_t count = b.count;
  const uint32_t out = b.lines ? 1u : b.type == 0 ? 0u : 3u;
  b.prim = (prim & 0x7F8u) | out;
  std::memset(b.state, kUntested, count);
  if (b.lines) {
    if (b.type == 2) {
      for (uint32_t i = 0; i + 1 < count; ++i) Line(b, v, i, i + 1);
    } else {
      for (uint32_t i = 0; i + 1 < count; i += 2) Line(b, v, i, i + 1);
    }
  } else if (b.type == 0) {
    for (uint32_t i = 0; i < count; ++i) Point(b, v, i);
  } else if (b.type == 4) {
    for (uint32_t i = 0; i + 2 < count; ++i) {
      if (i & 1) Triangle(b, v, i + 1, i, i + 2);
      else Triangle(b, v, i, i + 1, i + 2);
    }
  } else {
    for (uint32_t i = 0; i + 2 < count; i += 3) Triangle(b, v, i, i + 1, i + 2);
  }
  Flush(b);
}

// Sends the GS register packet an effect left at `address` (a packed tag whose every
// register is A+D, and its data), as it stands. Anything else there is not sent.
void RegistersSend(uint32_t address) {
  const uint32_t* w = Vu1Words(address);
  const uint64_t lo = uint64_t(w[0]) | uint64_t(w[1]) << 32, hi = uint64_t(w[2]) | uint64_t(w[3]) << 32;
  const uint32_t loops = uint32_t(lo & 0x7FFF), mode = uint32_t(lo >> 58) & 3;
  const uint32_t regs = uint32_t(lo >> 60) ? uint32_t(lo >> 60) : 16;
  if (!loops || mode != 0) return;
  for (uint32_t k = 0; k < regs; ++k)
    if (((hi >> (4 * k)) & 0xF) != 0xE) return;
  const uint32_t size = 1 + loops * regs;
  if (address + size > kLightsBase) return;
  Vu1Send(w, size, 0, 0);
}

// The primitive bits of the second-pass tag; false when no effect placed one.
bool SecondPassPrim(uint32_t* prim) {
  const uint32_t* w = Vu1Words(kSecondPassTag);
  if (!(w[0] | w[1] | w[2] | w[3])) return false;
  *prim = uint32_t(TagLow(kSecondPassTag) >> 47) & 0x7FF;
  return true;
}

// The offset pass of a bump map: texture coordinates moved by the bump quadword's offset
// along the normal's x and y as the bump frame sees them (up in the frame is up in the
// texture), fading from the near plane to nothing at the far plane.
void BumpShift(Batch& b, uint32_t quadword, uint32_t rows) {
  const float* k = Vu1Floats(quadword);
  const V3 r0 = Row(rows), r1 = Row(rows + 1), r2 = Row(rows + 2);
  for (uint32_t i = 0; i < b.count; ++i) {
    CamVertex& c = b.pass[i];
    c = b.verts[i];
    const V3 n = Unit(Rotate(b.normals[i], r0, r1, r2));
    const float fade = k[2] > 0 ? std::clamp((k[3] - c.p.z) * k[2], 0.0f, 1.0f) : 1.0f;
    c.u += k[0] * n.x * fade;
    c.v -= k[0] * n.y * fade;
  }
}

// The environment pass: texture coordinates from the normal as the environment frame
// sees it, (c0 (c2 x + c3), c1 (c3 - c2 y)) with the mapping quadword c, so a normal
// facing along the frame's at axis looks at the map's centre; the colour is the
// coefficient (128 = the map as it is).
void EnvironmentMap(Batch& b) {
  const V3 r0 = Row(kEnvRows), r1 = Row(kEnvRows + 1), r2 = Row(kEnvRows + 2);
  const float shine = std::clamp(Vu1Floats(kEnvRows + 2)[3] * 128.0f, 0.0f, 255.0f);
  const float* k = Vu1Floats(kEnvMapping);
  for (uint32_t i = 0; i < b.count; ++i) {
    CamVertex& c = b.pass[i];
    c = b.verts[i];
    const V3 n = Unit(Rotate(b.normals[i], r0, r1, r2));
    c.u = k[0] * (k[2] * n.x + k[3]);
    c.v = k[1] * (k[3] - k[2] * n.y);
    c.r = c.g = c.b = shine;
    c.a = 128.0f;
  }
}

// The two blended passes of a bump map: the A+D packet at `first` and the first pass,
// the one at `offset` and the offset pass from the bump quadword at `quadword` and the
// bump frame's rows behind the second packet's three quadwords.
void BumpPasses(Batch& b, uint32_t prim, uint32_t quadword, uint32_t first, uint32_t offset) {
  RegistersSend(first);
  DrawPass(b, b.verts, prim | kPrimBlend);
  RegistersSend(offset);
  BumpShift(b, quadword, offset + 3);
  DrawPass(b, b.pass, prim | kPrimBlend);
}

void EnvironmentPass(Batch& b) {
  uint32_t prim;
  if (!SecondPassPrim(&prim)) return;
  EnvironmentMap(b);
  DrawPass(b, b.pass, prim);
}

// The target, clip, fog and flags constants of the object and mesh, for a batch of `count`.
void TargetRead(Batch& b, uint32_t count) {
  const uint32_t* flags = Vu1Words(0x3FF);
  b.clip = (flags[0] & 0x2) != 0;
  b.cullFront = flags[2] == 0x20;
  const float* fog = Vu1Floats(kFogConstants);
  b.fogScale = fog[2], b.fogFar = fog[3];
  // Without fog constants the batch keeps its colours.
  b.fog = (flags[0] & 0x1) != 0 && b.fogScale < 0.0f && b.fogFar > 0.0f;
  const float* k4 = Vu1Floats(0x3F7);
  const float* k5 = Vu1Floats(0x3F8);
  const float* k6 = Vu1Floats(0x3F9);
  b.width = k4[0], b.height = k4[1], b.zScale = k4[2], b.zShift = k5[2];
  b.x0 = k6[0] - k4[0] / 2, b.y0 = k6[1] - k4[1] / 2;
  b.nearZ = Vu1Floats(0x3FD)[0], b.farZ = Vu1Floats(0x3FD)[1];
  b.guardLeft = b.x0 - (b.x0 - b.width), b.guardRight = (b.x0 + 2 * b.width) - b.x0;
  b.guardTop = b.y0 - (b.y0 - b.height), b.guardBottom = (b.y0 + 2 * b.height) - b.y0;
  b.count = count;
  b.outVertices = 0;
  b.primitives = 0;
}

}  // namespace

void Vu1TrianglesDraw(const Vu1Vertex* v, uint32_t count, bool strip, uint32_t prim, bool parallel) {
  Batch& b = g_batch;
  count = std::min(count, kMaxBatch);
  b.entry = parallel ? 2 : 0;
  b.lines = false;
  b.parallel = parallel;
  b.cull = false;
  TargetRead(b, count);
  b.type = strip ? 4 : 3;
  for (uint32_t i = 0; i < count; ++i)
    b.verts[i] = CamVertex{{v[i].x, v[i].y, v[i].z}, v[i].u, v[i].v, v[i].r, v[i].g, v[i].b, v[i].a};
  DrawPass(b, b.verts, prim);
}

void Vu1ProgramRun(uint32_t array, uint32_t entry, uint32_t top, uint32_t count) {
  if (array == kVu1Array2D) {
    Vu1Im2DRun(entry, top, count);
    return;
  }
  if (array == kVu1ArrayTool2D) {
    Vu1Tool2DRun(entry, top, count);
    return;
  }
  Batch& b = g_batch;
  count = std::min(count, kMaxBatch);
  b.entry = entry & 7;
  b.lines = (b.entry & 4) != 0;
  const bool effect = array >= kVu1ArrayBump && array <= kVu1ArrayDual;
  if (effect && b.lines) {
    // The effect arrays have no line programs.
    Vu1Send(nullptr, 0, 0, count);
    return;
  }
  b.parallel = (b.entry & 2) != 0;
  b.cull = !b.lines && (b.entry & 1) != 0;
  TargetRead(b, count);
  const uint32_t prim = uint32_t(TagLow(kMeshTag) >> 47) & 0x7FF;
  b.type = prim & 7;
  LightsRead(b);
  bool normals = effect;
  for (uint32_t k = 0; k < b.lightCount; ++k) normals = normals || b.lights[k].type != kLightAmbient;
  if (normals) {
    VerticesRead<true>(b, top, count, array == kVu1ArraySkin);
  } else {
    VerticesRead<false>(b, top, count, array == kVu1ArraySkin);
  }
  switch (array) {
    case kVu1ArrayBump: BumpPasses(b, prim, 0x3C6, 0x3C7, 0x3CA); break;
    case kVu1ArrayEnvironment:
      RegistersSend(0x3C8);
      DrawPass(b, b.verts, prim);
      RegistersSend(0x3C5);
      EnvironmentPass(b);
      break;
    case kVu1ArrayBumpEnvironment:
      BumpPasses(b, prim, 0x3BC, 0x3BD, 0x3C2);
      RegistersSend(0x3C8);
      EnvironmentPass(b);
      break;
    case kVu1ArrayDual: {
      RegistersSend(0x3CC);
      RegistersSend(0x3CE);
      DrawPass(b, b.verts, prim);
      uint32_t second;
      if (SecondPassPrim(&second)) DrawPass(b, b.verts, second);
      break;
    }
    default: DrawPass(b, b.verts, prim); break;
  }
  Vu1Send(nullptr, 0, 0, count);
}

}  // namespace plat
