#include "vevuz/driver/kv2/kv2vuobject.h"

#include <cstring>

#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/driver/kv2/kv2dma.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/plcore/baengine.h"

namespace {

Kv2VuDriverState g_state{0, nullptr, 0, 0, {1ull << 46 | 3ull << 60, 0x412}, {}, {}, nullptr, {}};

uint32_t F(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

bool Qw(const float* f) {
  return RwKv2DmaPacketWrite(uint64_t(F(f[0])) | uint64_t(F(f[1])) << 32, uint64_t(F(f[2])) | uint64_t(F(f[3])) << 32);
}

// The transform rows with z repeated as w, then two zero quadwords.
void Rows(const Matrix* m) {
  const Vector3* rows[4] = {&m->right, &m->up, &m->at, &m->pos};
  for (const Vector3* v : rows) {
    const float q[4] = {v->x, v->y, v->z, v->z};
    Qw(q);
  }
  RwKv2DmaPacketWrite(0, 0);
  RwKv2DmaPacketWrite(0, 0);
}

// The lights block's quadwords as they are.
void Block(const void* lights, int32_t count) {
  const auto* l = static_cast<const uint8_t*>(lights);
  for (int32_t i = 0; i < count; ++i) {
    uint64_t lo, hi;
    std::memcpy(&lo, l + 16 * i, 8);
    std::memcpy(&hi, l + 16 * i + 8, 8);
    RwKv2DmaPacketWrite(lo, hi);
  }
}

}  // namespace

bool RwKv2VifPacketOpen(int32_t quadwords) {
  if (!RwKv2DmaPacketKindSwitch(Kv2PacketVif, -quadwords)) return false;
  // An empty end tag last in the packet (a GS section with nothing in it, or the open tag
  // a VIF writer left) would end the chain here: what follows continues from its place.
  Kv2DmaState* d = RwKv2DmaStateGet();
  if (d->writePtr >= RwKv2Scratchpad() + 16) {
    uint64_t lo, hi;
    std::memcpy(&lo, d->writePtr - 16, 8);
    std::memcpy(&hi, d->writePtr - 8, 8);
    if (lo == 0xF0000000ull && hi == 0) d->writePtr -= 16;
  }
  return true;
}

Kv2VuDriverState* RwKv2VuStateGet() { return &g_state; }

void RwKv2VuStateReset() {
  g_state.lastCodeChain = 0;
  g_state.lastRaster = nullptr;
  g_state.rasterAlpha = g_state.materialAlpha = 0;
}

void RwKv2VuCameraConstantsUpdate() {
  EngineCamera* c = RwEngineInstance->currentCamera;
  if (!c) return;
  const Raster* r = c->frameBuffer;
  const float w = r ? float(r->width) : 0.0f, h = r ? float(r->height) : 0.0f;
  const Kv2DeviceState* s = RwKv2DeviceStateGet();
  float x0 = float(s->offsetX) + (r ? float(r->offsetX) : 0.0f);
  float y0 = float(s->offsetY) + (r ? float(r->offsetY) : 0.0f);
  if (r && (r->type & 7) == RwRasterTypeCameraTexture) {
    // A camera texture is drawn with its own offset, centred on its top raster (as the
    // 2D batches place it), not with the screen's.
    const Raster* top = r->parent ? r->parent : r;
    x0 = float(r->offsetX) - float(top->width / 2 - 2048);
    y0 = float(r->offsetY) - float(top->height / 2 - 2048);
  }
  const float fogSpan = c->farPlane - c->fogPlane;
  const float k[4][4] = {{0, 0, fogSpan != 0 ? -255.0f / fogSpan : 0.0f, c->farPlane},
                         {w, h, c->zScale, 0},
                         {0, 0, c->zShift, 0},
                         {x0 + w / 2, y0 + h / 2, 0, 0}};
  std::memcpy(g_state.camera, k, sizeof k);
  for (auto& pair : g_state.clip) {
    const float q[2][4] = {{c->nearPlane, c->farPlane, 0, 0}, {0, 0, 0, 0}};
    std::memcpy(pair, q, sizeof q);
  }
}

bool RwKv2AllObjectPacketOpen(const Matrix* m, const void* lights, int32_t count) {
  if (count < 0) count = 0;
  RwKv2VuCameraConstantsUpdate();
  if (!RwKv2VifPacketOpen(count + (m ? 15 : 9))) return false;
  const uint32_t unpacked = m ? 10 : 4;
  RwKv2DmaPacketWrite(0x10000000ull | (1 + unpacked + uint32_t(count)), 0);
  RwKv2DmaPacketWrite(0, uint64_t(0x01000404u) | uint64_t(m ? 0x6C0A03F0u : 0x6C0403F6u) << 32);
  if (m) Rows(m);
  for (const auto& q : g_state.camera) Qw(q);
  Block(lights, count);
  // The open tag that the next writer continues from.
  return RwKv2DmaPacketWrite(0xF0000000ull, 0);
}

const uint64_t* RwKv2DefaultLightsTagged() {
  // A DMA CNT tag of one quadword whose codes unpack it to 0x3D4: an empty light list.
  alignas(16) static const uint64_t pair[4] = {0x10000001ull, uint64_t(0x01000404u) | uint64_t(0x6C0103D4u) << 32, 0,
                                               0};
  return pair;
}

bool RwKv2ObjectPacketOpen(uint32_t primitive, uint32_t codeChain, const Matrix* m, const void* lights,
                           int32_t count) {
  if (count < 0) count = 0;
  RwKv2VuCameraConstantsUpdate();
  Kv2DeviceState* s = RwKv2DeviceStateGet();
  const uint64_t prim = (uint64_t(primitive) | s->primFlags) & 0x7FF;
  g_state.gifTag[0] = (g_state.gifTag[0] & ~(uint64_t(0x7FF) << 47)) | prim << 47;
  const bool call = codeChain && codeChain != g_state.lastCodeChain;
  if (!RwKv2VifPacketOpen(count + 19 + (call ? 1 : 0))) return false;
  RwKv2DmaPacketWrite(0x10000000ull | 14, uint64_t(0x11000000u) | uint64_t(0x06000000u) << 32);
  RwKv2DmaPacketWrite(0, uint64_t(0x01000404u) | uint64_t(0x6C0D03F0u) << 32);
  Rows(m);
  for (const auto& q : g_state.camera) Qw(q);
  RwKv2DmaPacketWrite(g_state.gifTag[0], g_state.gifTag[1]);
  RwKv2DmaPacketWrite(0, 0);
  RwKv2DmaPacketWrite(0, 0);
  Block(lights, count);
  if (call) {
    RwKv2DmaPacketWrite(0x50000000ull | uint64_t(codeChain) << 32, 0);
    g_state.lastCodeChain = codeChain;
  }
  return RwKv2DmaPacketWrite(0xF0000000ull, 0);
}
