#include "osd/fe_render.h"

#include <cstdio>

#include "core/asset_loading.h"
#include "core/file.h"

#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/src/baimage.h"
#include "vevuz/src/baimmedi.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/badevice.h"
#include "vevuz/src/plcore/baengine.h"
#include "vevuz/src/pipe/p2/p2im3d.h"
#include "vevuz/src/pipe/p2/p2nodes.h"

namespace FeRender {

namespace {

void* V(intptr_t v) { return reinterpret_cast<void*>(v); }

}  // namespace

void LoadStates(Raster* raster) {
  RwDrawStatePut(8, V(0));
  RwDrawStatePut(6, V(0));
  RwDrawStatePut(9, V(2));
  RwDrawStatePut(1, raster);
  RwDrawStatePut(2, V(1));
  RwDrawStatePut(12, V(1));
  RwDrawStatePut(10, V(5));
  RwDrawStatePut(11, V(6));
}

void DepthStates(bool on) {
  RwDrawStatePut(8, V(on ? 1 : 0));
  RwDrawStatePut(6, V(on ? 1 : 0));
}

void RectFill(Rt2dPathObj* path, float x, float y, float w, float h, Rt2dBrushObj* brush) {
  if (path == nullptr || brush == nullptr) return;
  Rt2dPathClear(path);
  Rt2dPathRectAdd(path, x, y, w, h);
  Rt2dPathFillDraw(path, brush);
}

namespace {
// The screen point (x, y) at depth z, scaled by k about the screen's centre, in the corner's
// colour and texture position.
RwIm3DVertexObj ScreenVertex(float x, float y, float k, float z, const QuadCorner& c) {
  RwIm3DVertexObj v{};
  v.x = (x - 320.0f) * k;
  v.y = (y - 224.0f) * k;
  v.z = z;
  v.red = c.r, v.green = c.g, v.blue = c.b, v.alpha = c.a;
  v.u = c.u, v.v = c.v;
  return v;
}

// Draws n prepared vertices as triangles (through the index list when there is one), with
// the raster or untextured, and leaves no texture set.
void Im3DDraw(RwIm3DVertexObj* v, int n, uint16_t* indices, int indexCount, Raster* raster) {
  RwDrawStatePut(1, raster);
  RwDrawStatePut(12, V(1));
  if (RwIm3DVerticesPrepare(v, n, Rt2dDeviceTransformGet(), raster != nullptr ? 1u : 16u) != nullptr) {
    if (indices != nullptr) {
      RwIm3DIndexedPrimDraw(3, indices, indexCount);
    } else {
      RwIm3DPrimDraw(3);
    }
    RwIm3DFinish();
  }
  RwDrawStatePut(1, nullptr);
}
}  // namespace

void Quad3D(float x0, float y0, float x1, float y1, float k, float z, const QuadCorner corners[4], Raster* raster) {
  const float px[4] = {x0, x0, x1, x1}, py[4] = {y0, y1, y1, y0};
  RwIm3DVertexObj v[4];
  for (int i = 0; i < 4; ++i) v[i] = ScreenVertex(px[i], py[i], k, z, corners[i]);
  static uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};
  Im3DDraw(v, 4, kIndices, 6, raster);
}

void Triangle3D(const float corners[3][2], float k, float z, const QuadCorner colours[3], Raster* raster) {
  RwIm3DVertexObj v[3];
  for (int i = 0; i < 3; ++i) v[i] = ScreenVertex(corners[i][0], corners[i][1], k, z, colours[i]);
  Im3DDraw(v, 3, nullptr, 0, raster);
}

Texture* TextureObtain(const char* name) {
  if (RwEngineStateGet() != RwEngineStateRunning) return nullptr;
  if (ArtPictureRefusedBefore(name)) return nullptr;
  RwImageSearchPathSet("Frontend\\Art\\");
  Texture* t = RwTextureObtain(name, nullptr);
  if (t == nullptr) ArtPictureRefused("FeRender::TextureObtain", name);
  return t;
}

namespace {
void ArtPicturePath(const char* name, char* path, size_t capacity) {
  std::snprintf(path, capacity, "Frontend\\Art\\%s.tga", name ? name : "");
}
}  // namespace

bool ArtPictureRefusedBefore(const char* name) {
  char path[256];
  ArtPicturePath(name, path, sizeof path);
  return File::Named(path);
}

void ArtPictureRefused(const char* loader, const char* name) {
  char path[256];
  ArtPicturePath(name, path, sizeof path);
  // A damaged picture has been named by its reader as it was refused: it is only marked, so
  // that the widgets sharing it do not have it read and named again.
  if (File::Exists(path)) File::NamedOnce(path);
  else AssetRefused(loader, path, "it is not on the disc", "drawn without it");
}

bool EngineRunning() { return RwEngineStateGet() == RwEngineStateRunning; }

bool Drawing() { return RwEngineInstance->currentCamera != nullptr; }

uint32_t FlipCount() {
  const Kv2DeviceState* s = RwKv2DeviceStateGet();
  return s != nullptr ? s->frameParity : 0;
}

}  // namespace FeRender
