// 2D brushes: four corner colours and texture coordinates spread over a figure, an
// optional texture and the stroke's half width.
#include <algorithm>
#include <cstring>

#include "vevuz/src/baimmedi.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/plcore/babinary.h"
#include "vevuz/src/plcore/bamemory.h"
#include "vevuz/src/plcore/bastream.h"
#include "vevuz/src/pipe/p2/p2nodes.h"
#include "vevuz/tool/2d/rt2d.h"

namespace {

FreeList* g_brushes = nullptr;

Rt2dColour4 Colour(const Rt2dRGBA& c) { return {float(c.r), float(c.g), float(c.b), float(c.a)}; }
Rt2dColour4 Minus(const Rt2dColour4& a, const Rt2dColour4& b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }

// The brush as it lies in a stream. Each member is four bytes wide, so the whole body can pass
// through the word read and write calls.
struct BrushBody {
  uint32_t version;
  float colourA[4], uvA[2];
  float deltaA[4], uvDeltaA[2];
  float colourB[4], uvB[2];
  float deltaB[4], uvDeltaB[2];
  int32_t flags;
  float width;
  uint32_t textured;
};
static_assert(sizeof(BrushBody) == 112);

}  // namespace

bool Rt2dBrushModuleOpen() {
  // Opening again keeps the existing list, and with it the brushes already taken from it.
  if (!g_brushes) g_brushes = RwFreeListMake(sizeof(Rt2dBrushObj), 20, 16);
  return g_brushes != nullptr;
}

Rt2dBrushObj* Rt2dBrushMake() {
  if (!g_brushes) return nullptr;
  auto* b = static_cast<Rt2dBrushObj*>(RwFreeListTake(g_brushes));
  if (!b) return nullptr;
  // Clearing comes first: binding a texture later releases whatever non-null pointer the brush
  // holds.
  std::memset(static_cast<void*>(b), 0, sizeof *b);
  const Rt2dRGBA white{255, 255, 255, 255};
  Rt2dBrushColoursSet(b, &white, &white, &white, &white);
  b->width = 0.5f;
  return b;
}

bool Rt2dBrushFree(Rt2dBrushObj* brush) {
  if (!brush) return false;
  // The brush owns one reference to its texture and gives it up here.
  if (brush->texture) RwTextureRelease(brush->texture);
  brush->texture = nullptr;
  RwFreeListGive(g_brushes, brush);
  return true;
}

// The colours are kept as two edges, each a start and a difference: B runs from c0 to c1, A from
// c3 to c2. If c0 has red 100 and c1 red 40, colourB.r is 100 and deltaB.r is -60. A null argument
// leaves the brush unchanged.
Rt2dBrushObj* Rt2dBrushColoursSet(Rt2dBrushObj* b, const Rt2dRGBA* c0, const Rt2dRGBA* c1, const Rt2dRGBA* c2,
                                  const Rt2dRGBA* c3) {
  if (!b || !c0 || !c1 || !c2 || !c3) return nullptr;
  b->colourB = Colour(*c0);
  b->deltaB = Minus(Colour(*c1), b->colourB);
  b->colourA = Colour(*c3);
  b->deltaA = Minus(Colour(*c2), b->colourA);
  return b;
}

Rt2dBrushObj* Rt2dBrushUVsSet(Rt2dBrushObj* b, const Rt2dUV* uv0, const Rt2dUV* uv1, const Rt2dUV* uv2,
                              const Rt2dUV* uv3) {
  if (!b || !uv0 || !uv1 || !uv2 || !uv3) return nullptr;
  b->uvB = *uv0;
  b->uvDeltaB = {uv1->u - uv0->u, uv1->v - uv0->v};
  b->uvA = *uv3;
  b->uvDeltaA = {uv2->u - uv3->u, uv2->v - uv3->v};
  // Set on the assumption that the coordinates vary; the constant case below clears it again.
  b->flags |= Rt2dBrushTextured;
  if (b->uvDeltaA.u == 0 && b->uvDeltaA.v == 0 && b->uvDeltaB.u == 0 && b->uvDeltaB.v == 0) {
    // Constant coordinates: the text vertices carry them from here on.
    auto* v = reinterpret_cast<RwIm3DVertexObj*>(b->vertices);
    // Odd vertices take the B edge's coordinates and even ones the A edge's. With uv0 = uv1 = (0,
    // 0.5) and uv2 = uv3 = (0, 1), odd vertices get v = 0.5 and even ones v = 1.
    for (int i = 0; i < 256; ++i) {
      const Rt2dUV& uv = (i & 1) ? *uv0 : *uv3;
      v[i].u = uv.u, v[i].v = uv.v;
    }
    b->flags &= ~Rt2dBrushTextured;
  }
  return b;
}

Rt2dBrushObj* Rt2dBrushTextureBind(Rt2dBrushObj* b, Texture* texture) {
  if (!b) return nullptr;
  // The new reference is taken before the old one is dropped, so binding the texture already bound
  // cannot free it in between. A null texture unbinds.
  if (texture) RwTextureAddRef(texture);
  if (b->texture) RwTextureRelease(b->texture);
  b->texture = texture;
  if (texture) b->flags |= Rt2dBrushTextured;
  else b->flags &= ~Rt2dBrushTextured;
  return b;
}

// Takes the edges in their stored form, start and difference, where Rt2dBrushColoursSet derives
// them from corner colours.
Rt2dBrushObj* Rt2dBrushColourVectorsSet(Rt2dBrushObj* b, const Rt2dColour4* colourB, const Rt2dColour4* deltaB,
                                        const Rt2dColour4* deltaA, const Rt2dColour4* colourA) {
  if (!b) return nullptr;
  auto clamp = [](const Rt2dColour4& c) {
    auto k = [](float v) { return std::clamp(v, 0.0f, 255.0f); };
    return Rt2dColour4{k(c.r), k(c.g), k(c.b), k(c.a)};
  };
  b->colourB = clamp(*colourB);
  b->deltaB = clamp(*deltaB);
  b->deltaA = clamp(*deltaA);
  b->colourA = clamp(*colourA);
  return b;
}

Rt2dBrushObj* Rt2dBrushWidthSet(Rt2dBrushObj* b, float width) {
  if (!b) return nullptr;
  b->width = width;
  return b;
}

uint32_t Rt2dBrushStreamSize(const Rt2dBrushObj* b) {
  if (!b) return 0;
  // 124 is the 12-byte chunk head plus the 112-byte body; a bound texture adds its own chunk.
  return 124 + (b->texture ? RwTextureChunkSize(b->texture) : 0);
}

const Rt2dBrushObj* Rt2dBrushStreamWrite(const Rt2dBrushObj* b, Stream* stream) {
  if (!b || !stream) return nullptr;
  BrushBody body{};
  body.version = 1;
  auto put = [](float* to, const Rt2dColour4& c, const Rt2dUV& uv, float* uvTo) {
    to[0] = c.r, to[1] = c.g, to[2] = c.b, to[3] = c.a;
    uvTo[0] = uv.u, uvTo[1] = uv.v;
  };
  put(body.colourA, b->colourA, b->uvA, body.uvA);
  put(body.deltaA, b->deltaA, b->uvDeltaA, body.uvDeltaA);
  put(body.colourB, b->colourB, b->uvB, body.uvB);
  put(body.deltaB, b->deltaB, b->uvDeltaB, body.uvDeltaB);
  body.flags = b->flags;
  body.width = b->width;
  body.textured = b->texture ? 1 : 0;
  // The length in a chunk head does not count the head itself, hence the 12 taken off. An
  // untextured brush writes 112.
  if (!RwStreamChunkHeadPut(stream, Rt2dChunkBrush, Rt2dBrushStreamSize(b) - 12, Rt2dChunkVersion, 0)) return nullptr;
  if (!RwStreamWordsPut(stream, &body, sizeof body)) return nullptr;
  if (b->texture && !RwTextureChunkWrite(b->texture, stream)) return nullptr;
  return b;
}

// Starts at the body, so the caller must already have read the brush's chunk head. A wrong version
// leaves the brush untouched, but a failure in the texture part comes after the colours, flags and
// width have been replaced.
Rt2dBrushObj* Rt2dBrushChunkRead(Rt2dBrushObj* b, Stream* stream) {
  if (!b || !stream) return nullptr;
  BrushBody body{};
  if (!RwStreamWordsGet(stream, &body, sizeof body) || body.version != 1) return nullptr;
  auto get = [](const float* c, const float* uv, Rt2dColour4& to, Rt2dUV& uvTo) {
    to = {c[0], c[1], c[2], c[3]};
    uvTo = {uv[0], uv[1]};
  };
  get(body.colourA, body.uvA, b->colourA, b->uvA);
  get(body.deltaA, body.uvDeltaA, b->deltaA, b->uvDeltaA);
  get(body.colourB, body.uvB, b->colourB, b->uvB);
  get(body.deltaB, body.uvDeltaB, b->deltaB, b->uvDeltaB);
  b->flags = body.flags | Rt2dBrushFromStream;
  b->width = body.width;
  if (body.textured) {
    uint32_t length = 0, version = 0;
    if (!RwStreamChunkSeek(stream, 6, &length, &version)) return nullptr;
    Texture* t = RwTextureChunkRead(stream);
    if (!t) return nullptr;
    // The old texture goes only once the new one has been read, so a failed read keeps it. No
    // reference is added here: the brush takes over the one that came with the read.
    if (b->texture) RwTextureRelease(b->texture);
    b->texture = t;
    b->flags |= Rt2dBrushTextured;
  }
  return b;
}

// Without a brush or texture only state 1 is changed, and states 2 and 9 keep their values.
void Rt2dBrushDrawStatesSet(const Rt2dBrushObj* b) {
  const Texture* t = b ? b->texture : nullptr;
  if (!t) {
    RwDrawStatePut(1, nullptr);
    return;
  }
  RwDrawStatePut(1, t->raster);
  RwDrawStatePut(9, reinterpret_cast<void*>(uintptr_t(t->filterAddressing & 0xFF)));
  // The low byte is the filter, the next four bits the U mode and the four after that the V mode.
  // 0x1102 gives filter 2 and mode 1 for both; 0x2102 gives U 1 and V 2, so 0 is passed.
  const uint32_t u = (t->filterAddressing >> 8) & 0xF, v = (t->filterAddressing >> 12) & 0xF;
  // Different U and V modes ask for a mode the device refuses: the addressing stays.
  RwDrawStatePut(2, reinterpret_cast<void*>(uintptr_t(u == v ? u : 0)));
}

void Rt2dBrushModuleClose() {
  if (g_brushes) RwFreeListDispose(g_brushes);
  // With the pointer null, Rt2dBrushMake returns null until the module is opened again. Brushes
  // should be freed before closing, because Rt2dBrushFree returns them to this list.
  g_brushes = nullptr;
}
