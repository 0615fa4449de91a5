// Printing with a character set: one textured quad per visible character, clipped to the
// current camera's frame buffer, drawn as one indexed 2D triangle list.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "vevuz/src/bacamera.h"
#include "vevuz/src/baimmedi.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/plcore/baengine.h"
#include "vevuz/src/plcore/baerror.h"
#include "vevuz/src/plcore/bamemory.h"
#include "vevuz/tool/charset/rtcharse.h"

namespace {

constexpr int32_t kOutOfMemory = int32_t(0x80000013u);

// The 64-byte vertex of 2D immediate mode.
struct Vertex {
  float x, y, z, unused0;
  float u, v, recipZ, unused1;
  float r, g, b, a;
  float unused2[4];
};
static_assert(sizeof(Vertex) == 64);

// The draw states a print changes and puts back: depth test, depth write, source and
// destination blend, texture raster, texture filter, culling.
constexpr int32_t kStates[7] = {6, 8, 10, 11, 1, 9, 20};

// Quads are 16-bit indexed: a string prints at most its first 16,384 characters.
constexpr size_t kMostQuads = 16384;

Vertex* g_vertices = nullptr;
uint16_t* g_indices = nullptr;
size_t g_room = 0;  // quads the buffers hold

bool Room(size_t quads) {
  quads = quads < kMostQuads ? quads : kMostQuads;
  if (quads <= g_room) return true;
  // From the engine's memory functions, as every block the engine holds.
  MemoryFunctions* memory = RwMemoryFunctionsGet();
  auto* v = static_cast<Vertex*>(memory->resize(g_vertices, quads * 4 * sizeof(Vertex)));
  if (v) g_vertices = v;
  auto* i = static_cast<uint16_t*>(memory->resize(g_indices, quads * 6 * sizeof(uint16_t)));
  if (i) g_indices = i;
  if (!v || !i) return false;
  g_room = quads;
  return true;
}

}  // namespace

RtCharsetObj* RtCharsetTextPrint(RtCharsetObj* raster, const char* text, int32_t x, int32_t y) {
  if (!raster || !text) return nullptr;
  const size_t length = std::strlen(text);
  if (length == 0) return raster;
  // The vertex and index buffers grow to the longest string printed and are kept, so
  // printing the same lines every frame allocates nothing.
  if (!Room(length)) {
    RwErrorPostCode(RtCharsetId, kOutOfMemory);
    return nullptr;
  }
  Vertex* vertices = g_vertices;
  uint16_t* indices = g_indices;
  RtCharsetInfoObj info{};
  RtCharsetInfoGet(raster, &info);
  const EngineCamera* camera = RwEngineInstance ? RwEngineInstance->currentCamera : nullptr;
  const Raster* target = camera ? camera->frameBuffer : nullptr;
  const int32_t W = target ? target->width : 0, H = target ? target->height : 0;
  const float R = float(raster->width);
  const float z = RwDepthNearValueGet();
  const float recipZ = camera && camera->nearPlane > 0 ? 1.0f / camera->nearPlane : 1.0f;
  uint32_t kept = 0;
  for (size_t i = 0; i < length && kept < kMostQuads; ++i) {
    // Characters are unsigned bytes; codes the font does not define show its first cell,
    // the blank of the space, as a box in the background colour.
    int32_t c = uint8_t(text[i]);
    if (c < 32 || c > 122) c = 32;
    int32_t x0 = x + 8 * int32_t(i), x1 = x0 + 8, y0 = y, y1 = y + 14;
    if (y0 >= H || y1 <= 0 || x0 >= W || x1 <= 0) continue;
    int32_t u0 = ((c - 32) % info.cellsPerRow) * 9, v0 = ((c - 32) / info.cellsPerRow) * 15;
    int32_t u1 = u0 + 8, v1 = v0 + 14;
    if (y0 < 0) v0 -= y0, y0 = 0;
    if (y1 > H - 1) v1 = v0 + (H - 1 - y0), y1 = H - 1;
    if (x0 < 0) u0 -= x0, x0 = 0;
    if (x1 > W - 1) u1 = u0 + (W - 1 - x0), x1 = W - 1;
    const float s0 = (float(u0) + 0.5f) / R, s1 = (float(u1) + 0.5f) / R;
    const float t0 = (float(v0) + 0.5f) / R, t1 = (float(v1) + 0.5f) / R;
    const float corners[4][4] = {{float(x0), float(y0), s0, t0},
                                 {float(x0), float(y1), s0, t1},
                                 {float(x1), float(y1), s1, t1},
                                 {float(x1), float(y0), s1, t0}};
    Vertex* q = &vertices[4 * kept];
    for (int k = 0; k < 4; ++k) {
      q[k] = Vertex{};
      q[k].x = corners[k][0], q[k].y = corners[k][1], q[k].z = z;
      q[k].u = corners[k][2], q[k].v = corners[k][3], q[k].recipZ = recipZ;
      q[k].r = q[k].g = q[k].b = q[k].a = 255.0f;
    }
    const uint16_t b = uint16_t(4 * kept);
    const uint16_t six[6] = {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)};
    std::memcpy(&indices[6 * kept], six, sizeof six);
    ++kept;
  }
  if (kept == 0) return nullptr;
  intptr_t saved[7] = {};
  for (int k = 0; k < 7; ++k) RwDrawStateFetch(kStates[k], &saved[k]);
  RwDrawStatePut(6, reinterpret_cast<void*>(intptr_t(0)));
  RwDrawStatePut(8, reinterpret_cast<void*>(intptr_t(0)));
  RwDrawStatePut(9, reinterpret_cast<void*>(intptr_t(1)));
  RwDrawStatePut(1, raster);
  RwDrawStatePut(10, reinterpret_cast<void*>(intptr_t(5)));
  RwDrawStatePut(11, reinterpret_cast<void*>(intptr_t(6)));
  RwDrawStatePut(20, reinterpret_cast<void*>(intptr_t(1)));
  RwIm2DIndexedPrimDraw(3, vertices, int32_t(4 * kept), indices, int32_t(6 * kept));
  for (int k = 0; k < 7; ++k) RwDrawStatePut(kStates[k], reinterpret_cast<void*>(saved[k]));
  return raster;
}
