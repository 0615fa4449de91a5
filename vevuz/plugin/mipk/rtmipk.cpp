/*
 * Sets the mip K of the textures in the current dictionary from how large their texels appear on
 * the triangles of a world or a clump. An entry point fills one Work record and visits the
 * dictionary; for each texture visited the geometry is walked again, and every usable triangle
 * that carries the texture adds its pixel-to-texel ratio to the record. The mean ratio then
 * becomes K as a negated base 2 logarithm.
 */
#include "vevuz/plugin/mipk/rtmipk.h"

#include <cmath>
#include <vector>

#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/src/badevice.h"
#include "vevuz/src/baframe.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/plcore/bavector.h"
#include "vevuz/world/rpatomic.h"

namespace {

// `world` tells which type `object` is cast back to. `object` and `screen` hold for a whole run,
// while `texture`, `sum` and `count` start afresh with each texture.
struct Work {
  void* object;
  bool world;
  Texture* texture;
  float sum;
  int32_t count;
  float screen;
};

// Pixels per unit of view window area; the window's halves are doubled to its full width and
// height. A 640 by 448 mode with halves of 0.5 gives 286720.
float ScreenFactor(const EngineCamera* camera) {
  VideoModeInfo mode{};
  RwEngineModeInfoGet(&mode, RwEngineModeCurrentGet());
  const float pixels = float(mode.width * mode.height);
  return pixels / ((2 * camera->viewWindow.x) * (2 * camera->viewWindow.y));
}

void Measure(Work* w, const Vector3* p, const RwTexCoords* uv, const uint16_t* v) {
  const Raster* r = w->texture->raster;
  if (!r) return;
  const float ratio =
      RtMipKTriangleRatio(&p[v[0]], &p[v[1]], &p[v[2]], &uv[v[0]], &uv[v[1]], &uv[v[2]], r->width, r->height, w->screen);
  if (ratio < 0) return;
  w->sum += ratio;
  ++w->count;
}

RpWorldSectorObj* SectorMeasure(RpWorldSectorObj* s, void* data) {
  auto* w = static_cast<Work*>(data);
  auto* world = static_cast<RpWorldObj*>(w->object);
  if (!s->texCoords[0]) return s;
  for (int32_t i = 0; i < s->numTriangles; ++i) {
    // A triangle's material index counts from the sector's window into the world's list: base 10
    // and index 2 mean material 12.
    const int32_t m = int32_t(s->matListWindowBase) + s->triangles[i].matIndex;
    if (m >= world->matList.numMaterials || world->matList.materials[m]->texture != w->texture) continue;
    Measure(w, s->vertices, s->texCoords[0], s->triangles[i].vertIndex);
  }
  return s;
}

RpAtomicObj* AtomicMeasure(RpAtomicObj* a, void* data) {
  auto* w = static_cast<Work*>(data);
  RpGeometryObj* g = a->geometry;
  // Atomics without geometry, morph target or texture coordinates are skipped.
  if (!g || !g->morphTarget || !g->morphTarget[0].verts || !g->texCoords[0] || !RpAtomicFrameGet(a)) return a;
  // Areas are measured in world space, so a scaled frame changes the ratio; sector vertices are
  // used as they stand.
  std::vector<Vector3> world(static_cast<size_t>(g->numVertices));
  RwVec3PointsTransform(world.data(), g->morphTarget[0].verts, g->numVertices, RwFrameWorldMatrixGet(RpAtomicFrameGet(a)));
  for (int32_t i = 0; i < g->numTriangles; ++i) {
    const RpTriangleObj& t = g->triangles[i];
    if (t.matIndex < 0 || t.matIndex >= g->matList.numMaterials) continue;
    if (g->matList.materials[t.matIndex]->texture != w->texture) continue;
    Measure(w, world.data(), g->texCoords[0], t.vertIndex);
  }
  return a;
}

Texture* TextureCompute(Texture* t, void* data) {
  auto* w = static_cast<Work*>(data);
  w->texture = t;
  w->sum = 0;
  w->count = 0;
  if (w->world) RpWorldVisitSectors(static_cast<RpWorldObj*>(w->object), SectorMeasure, w);
  else RpClumpVisitAtomics(static_cast<RpClumpObj*>(w->object), AtomicMeasure, w);
  // A texture no counted triangle uses keeps its K.
  if (w->count > 0) RwKv2TextureLodBiasSet(t, RtMipKFromRatios(w->sum, w->count));
  return t;
}

}  // namespace

// The ratio is linear, hence the root. Area 0.5, UV area 0.5, a 64 by 64 raster and a factor of
// 65536 give 32768 pixels over 2048 texels, so 4. A result of -1 marks a triangle to leave out.
float RtMipKTriangleRatio(const Vector3* p0, const Vector3* p1, const Vector3* p2, const RwTexCoords* uv0,
                          const RwTexCoords* uv1, const RwTexCoords* uv2, int32_t rasterWidth,
                          int32_t rasterHeight, float screenFactor) {
  const double uvArea = std::fabs(double(uv0->u * uv1->v - uv1->u * uv0->v + uv1->u * uv2->v - uv2->u * uv1->v +
                                         uv2->u * uv0->v - uv0->u * uv2->v)) /
                        2;
  const Vector3 e1{p1->x - p0->x, p1->y - p0->y, p1->z - p0->z}, e2{p2->x - p0->x, p2->y - p0->y, p2->z - p0->z};
  const Vector3 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
  const float area = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z) / 2;
  // Written negated so that a NaN area is rejected too.
  if (!(area > 0)) return -1;
  const float texels = float(uvArea) * float(rasterWidth * rasterHeight);
  if (!(texels > 1)) return -1;
  return std::sqrt(area * screenFactor / texels);
}

// `count` must be above zero, which TextureCompute checks first. A mean of 4 gives -2, 1 gives 0
// and 0.5 gives 1.
float RtMipKFromRatios(float sum, int32_t count) {
  const float mean = sum / float(count);
  return float(-(std::log(double(mean)) / std::log(2.0)));
}

void* RtMipKWorldCompute(RpWorldObj* world, EngineCamera* camera) {
  if (!world || !camera || !(world->flags & (0x04 | 0x80))) return nullptr;
  TextureDictionary* dictionary = RwTextureDictionaryCurrentGet();
  if (!dictionary) return nullptr;
  Work w{world, true, nullptr, 0, 0, ScreenFactor(camera)};
  return RwTextureDictionaryVisit(dictionary, TextureCompute, &w);
}

void* RtMipKClumpCompute(RpClumpObj* clump, EngineCamera* camera) {
  if (!clump || !camera) return nullptr;
  TextureDictionary* dictionary = RwTextureDictionaryCurrentGet();
  if (!dictionary) return nullptr;
  Work w{clump, false, nullptr, 0, 0, ScreenFactor(camera)};
  return RwTextureDictionaryVisit(dictionary, TextureCompute, &w);
}
