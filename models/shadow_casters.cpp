/*
 * Draws a ground shadow for the animated characters by placing a simple jointed figure at each
 * one's body matrix. Load attaches one loaded clump to a fixed row of caster objects, and Render
 * pairs caster i with entry i of the Kinematics table, so characters past the end of the row cast
 * none. Render draws nothing until Load has succeeded.
 */
#include "models/shadow_casters.h"

#include <cmath>
#include <cstdio>

#include "core/asset_loading.h"
#include "models/kinematics.h"
#include "scene/camera.h"
#include "scene/object.h"
#include "scene/shadow_camera.h"
#include "vevuz/src/bacamera.h"

namespace {

constexpr float kLodDistance = 30.0f;
// Players, umpires and coaches: the first characters of the table.
constexpr int kCasters = 32;
SimpleObject s_casters[kCasters];
bool s_loaded = false;

}  // namespace

bool ShadowCasters::Load() {
  if (s_loaded) return true;
  auto* figure = static_cast<RpClumpObj*>(LoadClumpWithTextures("data/objects/figure.dff", nullptr));
  if (!figure) {
    std::printf("ShadowCasters: data/objects/figure.dff is missing: no character casts a shadow\n");
    return false;
  }
  for (SimpleObject& caster : s_casters) {
    caster.Init();
    caster.AttachClump(figure);
    // The shadow camera fits itself around the caster: it is never culled by the main camera.
    if (caster.instance) caster.instance->cull = 0;
  }
  s_loaded = s_casters[0].loaded != 0;
  return s_loaded;
}

// With the limit at 30 the steps fall at 15 and 30: a character 40 away seen through a view window
// of 0.5 measures 20 and gets level 1. A missing camera, frame or character gives 0.
int ShadowCasters::LevelFor(const MainCamera* camera, const Kinematics* k) {
  Frame* eye = camera ? camera->GetFrame() : nullptr;
  if (!eye || !k) return 0;
  const float* m = k->skel.headingMatrix.m;
  const float dx = m[12] - eye->modelling.pos.x, dy = m[13] - eye->modelling.pos.y, dz = m[14] - eye->modelling.pos.z;
  const float d = std::sqrt(dx * dx + dy * dy + dz * dz) * camera->GetViewWindow();
  const float c = kLodDistance / 2;
  return d < c ? 0 : d < 2 * c ? 1 : 2;
}

int ShadowCasters::Render(MainCamera* camera, ShadowCamera* shadow, void* world) {
  EngineCamera* main = camera ? camera->GetEngineCamera() : nullptr;
  if (!s_loaded || !main || !shadow || !shadow->GetEngineCamera()) return 0;
  int drawn = 0;
  for (int i = 0; i < Kinematics::count && i < kCasters; ++i) {
    Kinematics* k = Kinematics::table[i];
    SimpleObject& caster = s_casters[i];
    if (!k || k->magic != Kinematics::kMagic || k->inactive || !k->figure || !caster.instance) continue;
    const Matrix body = EngineMatrixFrom(k->skel.headingMatrix.m, 0);
    caster.instance->SetMatrix(&body);
    // Only characters whose figure the main camera sees cast (the shadow lies below them).
    caster.instance->cull = 1;
    const bool seen = caster.instance->IsVisible(main);
    caster.instance->cull = 0;
    if (!seen) continue;
    const int level = LevelFor(camera, k);
    // The caster is rendered before the main camera's drawing is opened below, so the caller must
    // hand over the main camera with its drawing closed.
    shadow->RenderCaster(camera, &caster, level, nullptr);
    if (!RwCameraDrawBegin(main)) continue;
    camera->ApplyFog();
    shadow->DrawShadow(main, world, level);
    RwCameraDrawEnd(main);
    ++drawn;
  }
  return drawn;
}
