// The 2D toolkit's global state: the current-transform stack, the mapping of 2D
// coordinates onto the target camera, the curve tolerance and the draw depth.
#include <cmath>
#include <cstring>

#include "vevuz/src/bacamera.h"
#include "vevuz/src/baframe.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/plcore/bamatrix.h"
#include "vevuz/src/plcore/bavector.h"
#include "vevuz/tool/2d/rt2d.h"

namespace {

// One state for the whole toolkit. Transform calls change the matrix at slots[depth], and camera
// and depth calls change the mapping inputs. toCamera, its inverse and tolerance2 are derived from
// these on demand, and deviceValid and toleranceValid tell whether they can be reused.
Rt2dStateObj g_state{};
uint16_t g_indices[256];

// Null before Rt2dStateOpen makes slot 0 and again after Rt2dToolkitClose, so transform calls are
// valid only in between.
Matrix*& Current() { return g_state.slots[g_state.depth]; }

// Both go together on a transform change, because the tolerance is measured through
// toCameraInverse.
void CachesClear() {
  g_state.deviceValid = 0;
  g_state.toleranceValid = 0;
}

// The camera's draw end goes through here while the toolkit draws into it; it adds nothing.
EngineCamera* EndForwarder(EngineCamera* camera) {
  return g_state.savedEnd ? g_state.savedEnd(camera) : camera;
}

// Parallel cameras map 2D units at any depth; perspective ones at the draw depth.
float ScaleFactor() {
  return g_state.camera && g_state.camera->projection == RwCameraParallel ? 1.0f : g_state.drawDepth;
}

// Rebuilds toCamera and its inverse from the current transform. With viewWindow2 {1, 0.7} and e =
// 2, an identity transform sends (0, 0) to (1, -0.7) and (1, 1) to (-0.4, 0.7).
void DeviceCacheRefresh() {
  if (g_state.deviceValid) return;
  Rt2dStateObj& s = g_state;
  Matrix m = *Current();
  const float e = ScaleFactor();
  const Vector3 depth{e, e, 1};
  RwMatrixScaleApply(&m, &depth, RwCombinePost);
  // The smaller side scales both axes, so a 2D unit stays square on an oblong view window.
  const float side = std::fmin(s.viewWindow2[0], s.viewWindow2[1]);
  const Vector3 flip{-side, side, 1};
  RwMatrixScaleApply(&m, &flip, RwCombinePost);
  // Added after the scales; combined earlier, the corner would be scaled as well.
  const Vector3 corner{s.viewWindow2[0] * e / 2, -(s.viewWindow2[1] * e / 2), 0};
  RwMatrixTranslationApply(&m, &corner, RwCombinePost);
  s.toCamera = m;
  RwMatrixInverseGet(&s.toCameraInverse, &s.toCamera);
  s.deviceValid = 1;
}

}  // namespace

Rt2dStateObj* Rt2dStateGet() { return &g_state; }
const uint16_t* Rt2dIndexTableGet() { return g_indices; }

bool Rt2dStateOpen() {
  for (Matrix*& slot : g_state.slots) {
    if (slot) RwMatrixFree(slot);
    slot = nullptr;
  }
  // Rt2dTransformReset writes through Current(), so depth and slot 0 must be in place before it
  // runs.
  g_state.depth = 0;
  g_state.slots[0] = RwMatrixMake();
  if (!g_state.slots[0]) return false;
  Rt2dTransformReset();
  g_state.flags = 0;
  g_state.tolerance = 0.5f;
  g_state.drawDepth = 1.0f;
  g_state.tolerance2 = 0;
  CachesClear();
  for (int i = 0; i < 256; ++i) g_indices[i] = uint16_t(i);
  g_state.camera = nullptr;
  g_state.savedEnd = nullptr;
  std::memset(g_state.viewRect, 0, sizeof g_state.viewRect);
  return true;
}

bool Rt2dToolkitOpen(EngineCamera* camera) {
  // The chain stops at the first module that fails. The camera is set after it because
  // Rt2dStateOpen clears the target.
  if (!Rt2dPathModuleOpen() || !Rt2dBrushModuleOpen() || !Rt2dFontModuleOpen() || !Rt2dObjectModuleOpen() ||
      !Rt2dStateOpen() || !Rt2dPipesOpen())
    return false;
  // Opening without a camera succeeds; Rt2dTargetCameraSet would return false for null.
  if (!camera) {
    g_state.camera = nullptr;
    return true;
  }
  return Rt2dTargetCameraSet(camera);
}

// Copies the raster size and view window, so a later change to them needs another call, even for
// the same camera. Null returns false yet still drops the target, while a camera without a frame
// buffer leaves the state untouched.
bool Rt2dTargetCameraSet(EngineCamera* camera) {
  if (!camera) {
    g_state.camera = nullptr;
    g_state.deviceValid = 0;
    return false;
  }
  if (!camera->frameBuffer) return false;
  g_state.rasterSize[0] = float(camera->frameBuffer->width);
  g_state.rasterSize[1] = float(camera->frameBuffer->height);
  g_state.viewWindow2[0] = 2 * camera->viewWindow.x;
  g_state.viewWindow2[1] = 2 * camera->viewWindow.y;
  // Saving EndForwarder as savedEnd would make it call itself without end.
  if (camera->endUpdate != EndForwarder && camera != g_state.camera) {
    g_state.savedEnd = camera->endUpdate;
    camera->endUpdate = EndForwarder;
  }
  g_state.camera = camera;
  g_state.deviceValid = 0;
  return true;
}

EngineCamera* Rt2dTargetCameraGet() { return g_state.camera; }

bool Rt2dTransformReset() {
  Matrix* m = Current();
  RwMatrixSetIdentity(m);
  m->flags |= 0x20003;
  CachesClear();
  return true;
}

namespace {

// Moves one level up, making the slot on first use; false at the top.
bool Raise() {
  // Slot 31 is the deepest: the base plus 31 pushes.
  if (g_state.depth > 30) return false;
  Matrix*& slot = g_state.slots[g_state.depth + 1];
  if (!slot) slot = RwMatrixMake();
  if (!slot) return false;
  ++g_state.depth;
  return true;
}

}  // namespace

bool Rt2dTransformPush() {
  // Taken before Raise, since Current() names the new slot afterwards.
  const Matrix* previous = Current();
  if (!Raise()) return false;
  *Current() = *previous;
  CachesClear();
  return true;
}

bool Rt2dTransformPushMultiply(const Matrix* matrix) {
  CachesClear();
  const Matrix* previous = Current();
  if (!Raise()) return false;
  // The given matrix acts on points first, then the transform below it; null makes this a plain
  // push.
  if (matrix) RwMatrixProduct(Current(), matrix, previous);
  else *Current() = *previous;
  return true;
}

bool Rt2dTransformPushMatrix(const Matrix* matrix) {
  CachesClear();
  // Null is tested before Raise, so a refused call leaves the depth alone.
  if (!matrix || !Raise()) return false;
  *Current() = *matrix;
  return true;
}

bool Rt2dTransformPop() {
  if (g_state.depth <= 0) return false;
  // The slot left behind keeps its matrix for the next push to reuse.
  --g_state.depth;
  CachesClear();
  return true;
}

// This is the live top of the stack; writing through the pointer does not clear the caches.
Matrix* Rt2dTransformGet() { return Current(); }

bool Rt2dTransformScale(float x, float y) {
  const Vector3 s{x, y, 1};
  // Pre-combined, so the newest call acts on points first: after Scale(2, 2) and Translate(10, 0),
  // x = 1 becomes 11, then 22.
  RwMatrixScaleApply(Current(), &s, RwCombinePre);
  CachesClear();
  return true;
}

bool Rt2dTransformTranslate(float x, float y) {
  const Vector3 t{x, y, 0};
  RwMatrixTranslationApply(Current(), &t, RwCombinePre);
  CachesClear();
  return true;
}

bool Rt2dTransformRotate(float degrees) {
  const Vector3 axis{0, 0, 1};
  RwMatrixRotationApply(Current(), &axis, degrees, RwCombinePre);
  CachesClear();
  return true;
}

// Makes (x, y) land on the view window's corner and width by height units span the raster. Raster
// sizes, width and height are all divisors, so a target camera must be set and neither extent may
// be zero.
bool Rt2dViewRectSet(float x, float y, float width, float height) {
  Rt2dStateObj& s = g_state;
  DeviceCacheRefresh();
  const float e = ScaleFactor();
  // One pixel's step along each axis in camera space, brought back into current 2D units by the
  // inverse.
  Vector3 axes[2] = {{s.viewWindow2[0] / s.rasterSize[0] * -e, 0, 0}, {0, s.viewWindow2[1] / s.rasterSize[1] * e, 0}};
  RwVec3DirectionsTransform(axes, axes, 2, &s.toCameraInverse);
  Vector3 corner{s.viewWindow2[0] * e / 2, -(s.viewWindow2[1] * e / 2), 0};
  RwVec3PointsTransform(&corner, &corner, 1, &s.toCameraInverse);
  Rt2dTransformTranslate(corner.x, corner.y);
  const float kx = s.rasterSize[0] / width, ky = s.rasterSize[1] / height;
  // Pixel length times pixels per unit: a 640 raster with width 320 gives kx = 2, two pixels to a
  // unit.
  Rt2dTransformScale(std::hypot(axes[0].x * kx, axes[0].y * kx), std::hypot(axes[1].x * ky, axes[1].y * ky));
  Rt2dTransformTranslate(-x, -y);
  s.viewRect[0] = x, s.viewRect[1] = y, s.viewRect[2] = width, s.viewRect[3] = height;
  return true;
}

Matrix* Rt2dDeviceTransformGet() {
  DeviceCacheRefresh();
  Frame* frame = g_state.camera ? RwCameraFrameGet(g_state.camera) : nullptr;
  // Multiplied anew on each call, so a moved camera frame is followed; only toCamera is cached.
  // The result is shared and the next call overwrites it.
  if (frame) RwMatrixProduct(&g_state.device, &g_state.toCamera, RwFrameWorldMatrixGet(frame));
  else g_state.device = g_state.toCamera;
  return &g_state.device;
}

bool Rt2dCurveToleranceSet(float tolerance) {
  // Written as a negation so that NaN is refused too.
  if (!(tolerance > 0)) return false;
  g_state.tolerance = tolerance;
  g_state.toleranceValid = 0;
  return true;
}

bool Rt2dDrawDepthSet(float depth) {
  if (!(depth > 0)) return false;
  g_state.drawDepth = depth;
  g_state.deviceValid = 0;
  return true;
}

float Rt2dToleranceSquaredGet() {
  Rt2dStateObj& s = g_state;
  if (s.toleranceValid) return s.tolerance2;
  DeviceCacheRefresh();
  const float raster = s.rasterSize[0] > 0 ? s.rasterSize[0] : 1.0f;
  // The tolerance is in pixels. At depth 1, with one unit to a pixel, 0.5 gives a squared length
  // of 0.25.
  Vector3 d{s.viewWindow2[0] / raster * s.drawDepth * s.tolerance, 0, 0};
  RwVec3DirectionsTransform(&d, &d, 1, &s.toCameraInverse);
  s.tolerance2 = d.x * d.x + d.y * d.y + d.z * d.z;
  s.toleranceValid = 1;
  return s.tolerance2;
}

void Rt2dToolkitClose() {
  // Restored only while the forwarder is still installed, so a callback set since then is kept.
  if (g_state.camera && g_state.camera->endUpdate == EndForwarder) g_state.camera->endUpdate = g_state.savedEnd;
  g_state.camera = nullptr;
  g_state.savedEnd = nullptr;
  for (Matrix*& slot : g_state.slots) {
    if (slot) RwMatrixFree(slot);
    slot = nullptr;
  }
  g_state.depth = 0;
  Rt2dPipesClose();
  Rt2dObjectModuleClose();
  Rt2dFontModuleClose();
  Rt2dBrushModuleClose();
  Rt2dPathModuleClose();
}
