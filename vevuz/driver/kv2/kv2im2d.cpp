// 2D immediate mode and the vector-unit constant blocks (see the header).
#include "vevuz/driver/kv2/kv2im2d.h"

#include <algorithm>
#include <cstring>

#include "platform/gpu/dma.h"
#include "platform/vu/vu1.h"
#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/driver/kv2/kv2dma.h"
#include "vevuz/driver/kv2/kv2vuobject.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/plcore/batype.h"

namespace {

Kv2Im2DState g_im2d{};
// Program fragments: a return tag that uploads a program whose first word names the 2D
// code array and the entry.
alignas(64) uint32_t g_fragments[4][8];

constexpr uint32_t kFlush = 0x11000000, kNop = 0;
constexpr uint32_t kCycle44 = 0x01000404;
constexpr uint32_t kMskPath3Off = 0x06000000;
constexpr uint32_t kBase0 = 0x03000000, kOffset1E1 = 0x020001E1;
constexpr uint32_t kMsCal = 0x15000000, kMsCnt = 0x17000000, kFlushE = 0x10000000;

Kv2DeviceState& S() { return *RwKv2DeviceStateGet(); }

uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

// Words into the open packet, four to a quadword.
struct WordWriter {
  uint32_t w[4];
  int32_t n = 0;
  bool ok = true;
  void Put(uint32_t word) {
    w[n++] = word;
    if (n == 4) {
      ok = RwKv2DmaPacketWrite(uint64_t(w[0]) | uint64_t(w[1]) << 32, uint64_t(w[2]) | uint64_t(w[3]) << 32) && ok;
      n = 0;
    }
  }
  void Tag(uint32_t id, uint32_t qwc, uint32_t address, uint32_t code0, uint32_t code1, bool irq = false) {
    Put((qwc & 0xFFFF) | id << 28 | (irq ? 0x80000000u : 0));
    Put(address);
    Put(code0);
    Put(code1);
  }
  // No-operation codes up to the next quadword.
  void Align() {
    while (n != 0) Put(0);
  }
  void Quad(const float* f) {
    for (int i = 0; i < 4; ++i) Put(Bits(f[i]));
  }
};

// GS tag template with its primitive field.
void TemplateQuad(WordWriter& w, int32_t gsPrim) {
  Kv2Im2DState& m = g_im2d;
  const uint64_t prim = uint64_t((uint64_t(gsPrim) | S().primFlags) & 0x7FF);
  const uint64_t lo = (m.gifTag[0] & ~(uint64_t(0x7FF) << 47)) | prim << 47;
  m.gifTag[0] = lo;
  w.Put(uint32_t(lo));
  w.Put(uint32_t(lo >> 32));
  w.Put(uint32_t(m.gifTag[1]));
  w.Put(uint32_t(m.gifTag[1] >> 32));
}

// A matrix's four rows as quadwords, z repeated as the fourth word.
void MatrixRows(WordWriter& w, const Matrix* mtx) {
  const float* rows[4] = {&mtx->right.x, &mtx->up.x, &mtx->at.x, &mtx->pos.x};
  for (const float* r : rows) {
    const float q[4] = {r[0], r[1], r[2], r[2]};
    w.Quad(q);
  }
}

// Vector unit 1 holds one program at a time. The 2D program is there only when a 2D batch
// called it last and no model's code chain has been called since (that chain is recorded
// as the one loaded); calling it forgets the models' chain, so their next batch calls it
// again.
bool ProgramLoaded(uint32_t program) {
  return program == g_im2d.loadedProgram && RwKv2VuStateGet()->lastCodeChain == 0;
}
void ProgramCalled(uint32_t program) {
  g_im2d.loadedProgram = program;
  RwKv2VuStateGet()->lastCodeChain = 0;
}

const float* ColourScale() { return (S().primFlags & 0x10) ? g_im2d.colourTextured : g_im2d.colourPlain; }

uint32_t Program(bool lines) {
  const int32_t fog = (S().vuFlags & 1) ? 2 : 0;
  return g_im2d.programs[fog + (lines ? 1 : 0)];
}

// Draws `count` primitives whose vertices `vertex(p, v)` gives.
template <typename VertexOf>
int32_t Run(bool lines, int32_t count, VertexOf vertex) {
  Kv2Im2DState& m = g_im2d;
  const int32_t limit = lines ? m.lineLimit : m.triangleLimit;
  if (limit <= 0) return 1;
  const int32_t per = lines ? 2 : 3, q = per * 4;
  int32_t done = 0;
  while (done < count) {
    const int32_t b = std::min(count - done, std::min(limit, Kv2Im2DBatchMax));
    if (!RwKv2Im2DBatchHeader(3, q, b, lines ? 1 : 5, Program(lines))) return 1;
    WordWriter w;
    for (int32_t c = 0; c < b; c += Kv2Im2DChunkMax) {
      const int32_t k = std::min(b - c, Kv2Im2DChunkMax);
      w.Tag(plat::kTagCnt, uint32_t(q * k + 2), 0, 0x04000000u | uint32_t(k), kCycle44);
      w.Put(0x20000000);
      w.Put(0xC000C000);
      w.Put(0x7C008000u | uint32_t(q * k) << 16);
      for (int32_t p = 0; p < k; ++p)
        for (int32_t v = 0; v < per; ++v) {
          const uint8_t* src = vertex(done + c + p, v);
          for (int32_t i = 0; i < 16; ++i) {
            uint32_t word;
            std::memcpy(&word, src + 4 * i, 4);
            w.Put(word);
          }
        }
      if (c == 0) {
        w.Put(kFlush);
        w.Put(kMsCal);
      } else {
        w.Put(kFlushE);
        w.Put(kMsCnt);
      }
      w.Align();
    }
    RwKv2Im2DBatchEnd();
    RwKv2DmaKick();
    done += b;
  }
  return 1;
}

const uint8_t* At(const void* vertices, int32_t i) {
  return static_cast<const uint8_t*>(vertices) + size_t(i) * Kv2Im2DVertexBytes;
}

// The primitives of a type over n positions: position i of primitive p.
bool Shape(int32_t type, int32_t n, bool* lines, int32_t* count) {
  switch (type) {
    case 1: *lines = true, *count = n / 2; return true;
    case 2: *lines = true, *count = n > 1 ? n - 1 : 0; return true;
    case 3: *lines = false, *count = n / 3; return true;
    case 4:
    case 5: *lines = false, *count = n > 2 ? n - 2 : 0; return true;
    default: return false;
  }
}
int32_t Position(int32_t type, int32_t p, int32_t v) {
  switch (type) {
    case 1: return 2 * p + v;
    case 2: return p + v;
    case 3: return 3 * p + v;
    case 4: {
      // Every second triangle of a strip swaps its last two vertices.
      if (p & 1) return v == 0 ? p : v == 1 ? p + 2 : p + 1;
      return p + v;
    }
    default: return v == 0 ? 0 : p + v;
  }
}

}  // namespace

Kv2Im2DState* RwKv2Im2DStateGet() { return &g_im2d; }

void RwKv2Im2DSetup() {
  Kv2Im2DState& m = g_im2d;
  // 1.0000392 for colour and 0.502 for alpha, as exact bits.
  const uint32_t plainBits[4] = {0x3F800149, 0x3F800149, 0x3F800149, 0x3F008312};
  std::memcpy(m.colourPlain, plainBits, sizeof plainBits);
  uint32_t textured = 0x3F008312;
  for (float& f : m.colourTextured) std::memcpy(&f, &textured, 4);
  // One loop, primitive present, packed: ST (2), RGBAQ (1), XYZF2 (4).
  m.gifTag[0] = 1 | 1ull << 46 | 3ull << 60;
  m.gifTag[1] = 0x412;
  // Largest batch n with 3 ceil(n / 16) + 32 + 12 n below 0x3FE.
  int32_t n = 0;
  while (3 * ((n + 1 + 15) / 16) + 32 + 12 * (n + 1) < 0x3FE) ++n;
  m.lineLimit = m.triangleLimit = std::min(n, Kv2Im2DBatchMax);
  const VideoModeInfo* mode = RwKv2ModeRow(S().modeIndex);
  const float g = 2047.9373779296875f;
  if (mode) {
    m.k[2][0] = float(mode->width) / (g - float(mode->width / 2));
    m.k[2][1] = float(mode->height) / (g - float(mode->height / 2));
  }
  for (uint32_t e = 0; e < 4; ++e) {
    uint32_t* f = g_fragments[e];
    std::memset(f, 0, sizeof g_fragments[e]);
    f[0] = 1 | plat::kTagRet << 28;
    f[2] = kNop;
    f[3] = 0x4A000000u | 2u << 16;  // upload two instructions at 0
    f[4] = plat::Vu1ProgramWord(Kv2Im2DCodeArray, e);
    m.programs[e] = plat::DmaAddressOf(f) ? plat::DmaAddressOf(f) : plat::DmaMap(f, sizeof g_fragments[e]);
  }
  m.loadedProgram = 0;
}

void RwKv2Im2DFunctionsInstall() {
  // The host's vector unit 1 takes the interface commands of the 2D batches.
  plat::Vu1Attach(true);
  RwKv2Im2DSetup();
  DeviceBlock& d = RwEngineInstance->device;
  d.im2DLineDraw = reinterpret_cast<RwGenericFunction>(&RwKv2Im2DLine);
  d.im2DTriangleDraw = reinterpret_cast<RwGenericFunction>(&RwKv2Im2DTriangle);
  d.im2DPrimDraw = reinterpret_cast<RwGenericFunction>(&RwKv2Im2DPrim);
  d.im2DIndexedPrimDraw = reinterpret_cast<RwGenericFunction>(&RwKv2Im2DIndexedPrim);
}

void RwKv2CameraConstantsSet(EngineCamera* c) {
  Kv2Im2DState& m = g_im2d;
  Kv2DeviceState& s = S();
  if (!c || !c->frameBuffer) return;
  const Raster* r = c->frameBuffer;
  const Raster* top = r->parent ? r->parent : r;
  for (int i = 0; i < 4; ++i) m.k[0][i] = c->nearPlane, m.k[1][i] = c->farPlane;
  const float d = s.im2DDepthDefault ? c->farPlane : s.im2DDepth;
  m.k[2][2] = d != c->fogPlane ? -255.0f / (d - c->fogPlane) : 0.0f;
  m.k[2][3] = d;
  const float w = float(r->width), h = float(r->height);
  m.k[3][0] = w, m.k[3][1] = h, m.k[3][2] = c->zScale, m.k[3][3] = 0;
  m.k[4][0] = 0, m.k[4][1] = 0, m.k[4][2] = c->zShift, m.k[4][3] = 0;
  const float x0 = float(r->offsetX) - float(top->width / 2 - 2048);
  const float y0 = float(r->offsetY) - float(top->height / 2 - 2048);
  m.k[5][0] = x0 + float(r->width / 2), m.k[5][1] = y0 + float(r->height / 2), m.k[5][2] = m.k[5][3] = 0;
  m.k[6][0] = x0, m.k[6][1] = y0, m.k[6][2] = m.k[6][3] = 0;
  if (c->projection == RwCameraParallel) s.vuFlags |= 0x08;
  else s.vuFlags &= uint8_t(~0x08);
}

int32_t RwKv2Im2DBatchHeader(int32_t, int32_t q, int32_t b, int32_t t, uint32_t program) {
  Kv2Im2DState& m = g_im2d;
  const bool call = !ProgramLoaded(program);
  const int32_t size = 3 * ((b + 15) / 16) + q * b + (call ? 22 : 21);
  if (!sweOpenLocalPkt(Kv2PacketVif, size)) return 0;
  WordWriter w;
  w.Tag(plat::kTagCnt, 1, 0, kNop, kNop);
  w.Put(kCycle44);
  w.Put(kFlush);
  w.Put(kNop);
  w.Put(kNop);
  w.Tag(plat::kTagCnt, 3, 0, kNop, 0x6C0303F9u);
  w.Quad(m.k[6]);
  TemplateQuad(w, t);
  w.Quad(ColourScale());
  w.Tag(plat::kTagCnt, 0, 0, kBase0, kOffset1E1);
  if (call) {
    w.Tag(plat::kTagCall, 0, program, kNop, kNop);
    ProgramCalled(program);
  }
  return w.ok ? 1 : 0;
}

void RwKv2Im2DBatchEnd() {
  WordWriter w;
  w.Tag(plat::kTagCnt, 10, 0, kNop, kNop);
  for (int i = 0; i < 9 * 4; ++i) w.Put(kNop);
  w.Put(kFlush);
  w.Put(kNop);
  w.Put(kNop);
  w.Put(kNop);
  w.Tag(plat::kTagEnd, 1, 0, kNop, kNop, true);
  w.Put(kFlush);
  w.Put(kMskPath3Off);
  w.Put(kNop);
  w.Put(kNop);
  RwKv2DmaPacketClose();
}

int32_t RwKv2Im2DPrim(int32_t type, const void* vertices, int32_t count) {
  bool lines;
  int32_t prims;
  if (!vertices || !Shape(type, count, &lines, &prims) || prims <= 0) return 1;
  return Run(lines, prims, [&](int32_t p, int32_t v) { return At(vertices, Position(type, p, v)); });
}

int32_t RwKv2Im2DIndexedPrim(int32_t type, const void* vertices, int32_t count, const uint16_t* indices,
                             int32_t indexCount) {
  bool lines;
  int32_t prims;
  if (!vertices || !indices || !Shape(type, indexCount, &lines, &prims) || prims <= 0) return 1;
  // An index past the vertices would read memory that is not the caller's: such a list
  // draws nothing.
  for (int32_t i = 0; i < indexCount; ++i)
    if (indices[i] >= count) return 0;
  return Run(lines, prims, [&](int32_t p, int32_t v) { return At(vertices, indices[Position(type, p, v)]); });
}

int32_t RwKv2Im2DLine(const void* vertices, int32_t, int32_t i1, int32_t i2) {
  if (!vertices || g_im2d.lineLimit <= 0) return 1;
  const int32_t idx[2] = {i1, i2};
  return Run(true, 1, [&](int32_t, int32_t v) { return At(vertices, idx[v]); });
}

int32_t RwKv2Im2DTriangle(const void* vertices, int32_t, int32_t i1, int32_t i2, int32_t i3) {
  if (!vertices || g_im2d.triangleLimit <= 0) return 1;
  const int32_t idx[3] = {i1, i2, i3};
  return Run(false, 1, [&](int32_t, int32_t v) { return At(vertices, idx[v]); });
}

int32_t RwKv2AllObjectConstantsPut(int32_t t, uint32_t program, const Matrix* mtx, const void* extra, int32_t n) {
  Kv2Im2DState& m = g_im2d;
  if (!RwKv2VifPacketOpen(20 + n)) return 0;
  WordWriter w;
  w.Tag(plat::kTagCnt, 1, 0, kNop, kNop);
  w.Put(kFlush);
  w.Put(kMskPath3Off);
  w.Put(kMskPath3Off);
  w.Put(kNop);
  w.Tag(plat::kTagCnt, 13, 0, kCycle44, 0x6C0D03F0u);
  MatrixRows(w, mtx);
  for (int i = 0; i < 6; ++i) w.Quad(m.k[i]);
  TemplateQuad(w, t);
  const float zero[4] = {};
  w.Quad(zero);
  w.Quad(zero);
  w.Tag(plat::kTagCnt, uint32_t(n), 0, kBase0, kOffset1E1);
  const auto* words = static_cast<const uint32_t*>(extra);
  for (int32_t i = 0; i < 4 * n; ++i) w.Put(words[i]);
  if (program && !ProgramLoaded(program)) {
    w.Tag(plat::kTagCall, 0, program, kNop, kNop);
    ProgramCalled(program);
  }
  w.Tag(plat::kTagEnd, 0, 0, kNop, kNop, true);
  RwKv2DmaPacketKindSwitch(Kv2PacketGs, 0);
  return w.ok ? 1 : 0;
}

int32_t RwKv2AllBatchConstantsPut(const Matrix* mtx, const void* extra, int32_t n) {
  Kv2Im2DState& m = g_im2d;
  if (!RwKv2VifPacketOpen(n + 16)) return 0;
  WordWriter w;
  w.Tag(plat::kTagCnt, uint32_t(n + (mtx ? 13 : 7)), 0, kNop, kNop);
  w.Put(kFlush);
  w.Put(kMskPath3Off);
  w.Put(kNop);
  w.Put(kNop);
  // The unpack's data start right after its code, at the next quadword.
  w.Put(kNop);
  w.Put(kNop);
  w.Put(kCycle44);
  w.Put(mtx ? 0x6C0A03F0u : 0x6C0403F6u);
  if (mtx) {
    MatrixRows(w, mtx);
    const float zero[4] = {};
    w.Quad(zero);
    w.Quad(zero);
  }
  for (int i = 2; i < 6; ++i) w.Quad(m.k[i]);
  w.Put(kBase0);
  w.Put(kOffset1E1);
  w.Put(kNop);
  w.Put(kNop);
  const auto* words = static_cast<const uint32_t*>(extra);
  for (int32_t i = 0; i < 4 * n; ++i) w.Put(words[i]);
  w.Tag(plat::kTagEnd, 0, 0, kNop, kNop, true);
  RwKv2DmaPacketKindSwitch(Kv2PacketGs, 0);
  return w.ok ? 1 : 0;
}
