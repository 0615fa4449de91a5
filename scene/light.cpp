/*
 * Owns one engine light and, for the types that point, the frame that aims it. Create builds both
 * and Release takes them apart. The setters work on whatever light is held, and SetDirection turns
 * three angles into a matrix that replaces the frame's.
 */
#include "scene/light.h"

#include <cmath>
#include <cstdio>

#include "vevuz/src/baframe.h"
#include "vevuz/src/badevice.h"
#include "vevuz/world/rplight.h"
#include "platform/debug_log.h"

Light::~Light() {
  // Static lights outlive the engine at program exit; nothing is left to free then.
  if (RwEngineStateGet() == RwEngineStateRunning) Release();
}

RpLightObj* Light::Create(int type) {
  // Drops the light already held, so calling Create twice does not leak the first one.
  Release();
  light = RpLightMake(type);
  if (!light) return nullptr;
  if (type == 1 || (type >= 128 && type <= 130)) {
    Frame* f = RwFrameMake();
    if (!f) {
      RpLightFree(light);
      light = nullptr;
      return nullptr;
    }
    RwObjectFrameSet(light, f);
  }
  SetColor(1.0f, 1.0f, 1.0f);
  SetWorldLighting(0);
  SetAtomicLighting(0);
  return light;
}

Frame* Light::GetFrame() const { return light ? RpLightFrameGet(light) : nullptr; }

int Light::Release() {
  if (!light) return 0;
  if (Frame* f = GetFrame()) {
    // The frame is detached before it is freed, so the light never points at a dead frame.
    RwObjectFrameSet(light, nullptr);
    RwFrameFree(f);
  }
  const int result = RpLightFree(light) ? 1 : 0;
  light = nullptr;
  return result;
}

void Light::SetWorldLighting(int flag) {
  if (!light) return;
  if (flag) light->object.header.flags |= RpLightLightWorld;
  else light->object.header.flags &= uint8_t(~RpLightLightWorld);
}

void Light::SetAtomicLighting(int flag) {
  if (!light) return;
  if (flag) light->object.header.flags |= RpLightLightAtomics;
  else light->object.header.flags &= uint8_t(~RpLightLightAtomics);
}

void Light::SetColor(float r, float g, float b) {
  if (!light) return;
  const RwRGBAReal c{r, g, b, 0.0f};
  RpLightColourSet(light, &c);
}

// With angles (0, 90, 0) the rows come out as about (0, 0, -1), (0, 1, 0) and (1, 0, 0).
void LightRotationRows(const float degrees[3], float m[3][3]) {
  const float k = 0.017453305f;
  const float x = degrees[0] * k, y = degrees[1] * k, z = degrees[2] * k;
  const float cx = std::cos(x), sx = std::sin(x), cy = std::cos(y), sy = std::sin(y), cz = std::cos(z),
              sz = std::sin(z);
  const float rows[3][3] = {
      {cy * cz, cy * sz, -sy},
      {sx * sy * cz - cx * sz, sx * sy * sz + cx * cz, sx * cy},
      {cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy},
  };
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m[r][c] = rows[r][c];
}

// Negating two of the three rows keeps the matrix a proper rotation; negating one would mirror it.
// For (0, 90, 0) at becomes (-1, 0, 0), and SetDirection prints (1, 0, 0).
void LightMatrixFromAngles(const float degrees[3], Matrix* m) {
  float r[3][3];
  LightRotationRows(degrees, r);
  *m = Matrix{};
  m->right = Vector3{-r[0][0], -r[0][1], -r[0][2]};
  m->up = Vector3{r[1][0], r[1][1], r[1][2]};
  m->at = Vector3{-r[2][0], -r[2][1], -r[2][2]};
  m->pos = Vector3{0, 0, 0};
}

void Light::ApplyMatrix(const Matrix& m) {
  if (Frame* f = GetFrame()) RwFrameMatrixApply(f, &m, RwCombineReplace);
}

void Light::SetDirection(const float degrees[3]) {
  // A light without a frame, such as an ambient one, has no direction to set.
  if (!GetFrame()) return;
  Matrix m;
  LightMatrixFromAngles(degrees, &m);
  ApplyMatrix(m);
  plat::DebugPrint("Light Vector: %f, %f, %f\n", -m.at.x, -m.at.y, -m.at.z);
}
