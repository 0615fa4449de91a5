// The camera module: making cameras, their settings, the depth mapping, the frustum
// rebuilt at each sync of the camera's frame, sphere tests and draw begin and end.
#include "vevuz/src/bacamera.h"

#include <cmath>
#include <cstring>

#include "vevuz/src/baframe_internal.h"
#include "vevuz/src/barecmod.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/bastdfn.h"
#include "vevuz/src/plcore/baengine.h"
#include "vevuz/src/plcore/baerror.h"
#include "vevuz/src/plcore/bamatrix.h"
#include "vevuz/src/plcore/bamemory.h"
#include "vevuz/src/plcore/bavector.h"
#include "vevuz/src/pipe/p2/p2core.h"
#include "vevuz/src/pipe/p2/p2im3d.h"

namespace {

constexpr int32_t kCamerasPerBlock = 4;

// The registry starts at the size of EngineCamera, so plugin data lies after the struct in the
// same record.
ExtensionRegistry cameraRegistry = RwExtensionRegistryInit(sizeof(EngineCamera));
RwRecordModule cameras(&cameraRegistry, kCamerasPerBlock);

Vector3 Add(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector3 Sub(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector3 Scale(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 Cross(Vector3 a, Vector3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// A zero-length vector comes back as zero instead of being divided by 0, so a flattened side of
// the frustum gets a zero normal and not NaN.
Vector3 Unit(Vector3 v) {
  float length = std::sqrt(Dot(v, v));
  return length > 0.0f ? Scale(v, 1.0f / length) : Vector3{0, 0, 0};
}

// The sign bit is read, not the value: 0.0 gives 1 and -0.0 gives 0. BuildPlanes negates the at
// axis, so negative zeros do turn up in the near plane's normal.
uint8_t SignClear(float f) { return std::signbit(f) ? 0 : 1; }

void PlaneSet(FrustumPlane* plane, Vector3 normal, float distance) {
  plane->normal = normal;
  plane->distance = distance;
  plane->closestX = SignClear(normal.x);
  plane->closestY = SignClear(normal.y);
  plane->closestZ = SignClear(normal.z);
  plane->pad = 0;
}

// Solves zScale * k + zShift, with k = 1 / depth in perspective and plain depth in parallel, so
// that the near plane lands on dn + m and the far plane on df - m. For a device range of 0 to 1, m
// is 0.0001 and the planes land on 0.0001 and 0.9999. The two planes must differ, since d - e
// divides, and neither may be 0 in perspective.
void DepthMappingUpdate(EngineCamera* c) {
  float dn = RwEngineInstance->device.depthNear;
  float df = RwEngineInstance->device.depthFar;
  float e, d;
  if (c->projection != RwCameraParallel) {
    e = 1.0f / c->nearPlane;
    d = 1.0f / c->farPlane;
  } else {
    e = c->nearPlane;
    d = c->farPlane;
  }
  float m = (df - dn) * 0.0001f;
  c->zScale = ((df - m) - (dn + m)) / (d - e);
  c->zShift = ((df - m) + (dn + m) - c->zScale * (d + e)) * 0.5f;
}

// The view matrix and frustum lag behind a setter until the frame's next sync. Without a frame
// nothing is marked, and the new setting shows at the first sync after one is attached.
void MarkFrame(EngineCamera* c) {
  if (Frame* f = RwCameraFrameGet(c)) RwFrameDirtyMark(f);
}

// c0, c1 and c2 yield the output x, y and z of a world point. In perspective x and y still need a
// divide by z: with window 1 x 1 and no offset, a point 1 right and 2 ahead gives x = -0.5 + 1 =
// 0.5, then 0.5 / 2 = 0.25. The right and upper window edges map to 0, the left and lower ones to
// 1.
void BuildViewMatrix(EngineCamera* c, const Matrix* w) {
  float sx = -c->recipViewWindow.x * 0.5f;
  float sy = -c->recipViewWindow.y * 0.5f;
  float kx, ky;
  if (c->projection == RwCameraParallel) {
    kx = -sx * c->viewOffset.x;
    ky = sy * c->viewOffset.y;
  } else {
    kx = 0.5f - sx * c->viewOffset.x;
    ky = 0.5f + sy * c->viewOffset.y;
  }
  Vector3 c0 = Add(Scale(w->right, sx), Scale(w->at, kx));
  Vector3 c1 = Add(Scale(w->up, sy), Scale(w->at, ky));
  Vector3 c2 = w->at;
  Matrix& v = c->viewMatrix;
  v.right = {c0.x, c1.x, c2.x};
  v.up = {c0.y, c1.y, c2.y};
  v.at = {c0.z, c1.z, c2.z};
  // The offset's share in the translation cancels its share in kx and ky at depth 1, so the window
  // at that depth stays put whatever the offset.
  v.pos = {0.5f - kx - Dot(w->pos, c0), 0.5f - ky - Dot(w->pos, c1), -Dot(w->pos, w->at)};
  v.flags = 0;
  RwMatrixFlagsRefresh(&v, nullptr);  // the matrix module's tolerances
}

// Each group of four runs right-top, left-top, left-bottom, right-bottom. BuildPlanes picks edges
// by these positions, so the order must hold.
void BuildCorners(EngineCamera* c, const Matrix* w) {
  float wx = c->viewWindow.x, wy = c->viewWindow.y;
  Vector3* corner = c->frustumCorners;
  if (c->projection == RwCameraParallel) {
    const float depth[2] = {c->nearPlane, c->farPlane};
    for (int k = 0; k < 2; ++k) {
      float z = depth[k];
      float gx = (1.0f - z) * -c->viewOffset.x;
      float gy = (1.0f - z) * c->viewOffset.y;
      corner[4 * k + 0] = {wx + gx, wy + gy, z};
      corner[4 * k + 1] = {gx - wx, wy + gy, z};
      corner[4 * k + 2] = {gx - wx, gy - wy, z};
      corner[4 * k + 3] = {wx + gx, gy - wy, z};
    }
    // Up to here the corners are in camera space; they are moved to world space in place.
    RwVec3PointsTransform(corner, corner, 8, w);
    return;
  }
  Vector3 R = w->right, U = w->up, A = w->at, P = w->pos;
  Vector3 D[4] = {Add(Add(A, Scale(R, wx)), Scale(U, wy)), Add(Sub(A, Scale(R, wx)), Scale(U, wy)),
                  Sub(Sub(A, Scale(R, wx)), Scale(U, wy)), Sub(Add(A, Scale(R, wx)), Scale(U, wy))};
  // O shifts the eye sideways only, so a ray D - O still meets its window corner at depth 1. With
  // window 1 x 1, offset (0.5, 0) and near 0.05, corner 0 lies at x = -0.5 + 1.5 * 0.05 = -0.425.
  Vector3 O = Add(Scale(R, -c->viewOffset.x), Scale(U, c->viewOffset.y));
  for (int i = 0; i < 4; ++i) {
    corner[i] = Add(Add(P, O), Scale(Sub(D[i], O), c->nearPlane));
    corner[4 + i] = Add(Add(P, O), Scale(Sub(D[i], O), c->farPlane));
  }
}

void BuildPlanes(EngineCamera* c, const Matrix* w) {
  const Vector3* N = c->frustumCorners;
  const Vector3* F = c->frustumCorners + 4;
  FrustumPlane* p = c->frustumPlanes;
  Vector3 A = w->at;
  PlaneSet(&p[RwFrustumFar], A, Dot(A, F[0]));
  Vector3 minusA{-A.x, -A.y, -A.z};
  PlaneSet(&p[RwFrustumNear], minusA, Dot(minusA, N[0]));
  // The operand order of each cross product turns the normal outwards; swapping two operands would
  // invert the sphere test for that side.
  Vector3 n2 = Unit(Cross(Sub(N[1], F[1]), Sub(F[2], F[1])));
  Vector3 n3 = Unit(Cross(Sub(F[0], F[1]), Sub(N[1], F[1])));
  Vector3 n4 = Unit(Cross(Sub(N[3], F[3]), Sub(F[0], F[3])));
  Vector3 n5 = Unit(Cross(Sub(F[2], F[3]), Sub(N[3], F[3])));
  PlaneSet(&p[RwFrustumLeft], n2, Dot(n2, N[1]));
  PlaneSet(&p[RwFrustumTop], n3, Dot(n3, N[1]));
  PlaneSet(&p[RwFrustumRight], n4, Dot(n4, N[3]));
  PlaneSet(&p[RwFrustumBottom], n5, Dot(n5, N[3]));
}

}  // namespace

ExtensionRegistry* RwCameraRegistryGet() { return &cameraRegistry; }

int32_t RwCameraExtensionRegister(int32_t size, int32_t pluginId, RwObjectCallback constructor,
                                  RwObjectCallback destructor, RwCopyCallback copier) {
  return RwExtensionEntryAdd(&cameraRegistry, size, pluginId, constructor, destructor, copier);
}

int32_t RwCameraExtensionStreamSet(int32_t pluginId, RwStreamReadCallback read, RwStreamWriteCallback write,
                                   RwStreamSizeCallback size) {
  return RwExtensionStreamSet(&cameraRegistry, pluginId, read, write, size);
}

void* RwCameraModuleOpen(void* engine, int32_t offset, int32_t) { return cameras.Open(engine, offset); }

void* RwCameraModuleClose(void* engine, int32_t offset, int32_t) {
  RwEngineInstance->currentCamera = nullptr;
  return cameras.Close(engine, offset);
}

EngineCamera* RwCameraMake() {
  auto* c = static_cast<EngineCamera*>(cameras.Take());
  if (!c) return nullptr;
  // Must come before the link and the defaults, which it would wipe. It covers the engine's struct
  // only, not the plugin bytes behind it.
  std::memset(c, 0, sizeof(EngineCamera));
  c->head.header.type = RwObjectTypeCamera;
  RwLinkInit(&c->head.frameLink);
  c->head.syncCallback = RwCameraFrameSync;
  c->projection = RwCameraPerspective;
  c->beginUpdate = RwCameraBeginUpdateDefault;
  c->endUpdate = RwCameraEndUpdateDefault;
  c->viewWindow = {1.0f, 1.0f};
  c->recipViewWindow = {1.0f, 1.0f};
  c->nearPlane = 0.05f;
  c->farPlane = 10.0f;
  c->fogPlane = 5.0f;
  DepthMappingUpdate(c);
  // A plugin that cannot build its part (the device's own data among them) would
  // leave a camera the device cannot draw with: the make is undone.
  if (!RwExtensionObjectInit(&cameraRegistry, c)) {
    // Only the record goes back here: parts built before the refusal are taken down by the init
    // call.
    cameras.Give(c);
    return nullptr;
  }
  return c;
}

// Plugin destructors run first, while the camera still has its frame and settings. The current
// camera is cleared before the record is given back, so it never points at a returned record. The
// frame and the rasters are not freed here.
bool RwCameraFree(EngineCamera* camera) {
  RwExtensionObjectDeinit(&cameraRegistry, camera);
  if (camera->head.header.parent) RwObjectFrameUnlink(camera);
  if (RwEngineInstance->currentCamera == camera) RwEngineInstance->currentCamera = nullptr;
  cameras.Give(camera);
  return true;
}

Frame* RwCameraFrameGet(const EngineCamera* camera) { return static_cast<Frame*>(camera->head.header.parent); }

EngineCamera* RwCameraDrawBegin(EngineCamera* camera) { return camera->beginUpdate(camera); }
EngineCamera* RwCameraDrawEnd(EngineCamera* camera) { return camera->endUpdate(camera); }

EngineCamera* RwCameraTargetsClear(EngineCamera* camera, const uint32_t* colour, int32_t flags) {
  return RwStandardFunctionCall(RwStdCameraClear, camera, const_cast<uint32_t*>(colour), flags) ? camera : nullptr;
}

EngineCamera* RwCameraRasterPresent(EngineCamera* camera, void* deviceValue, int32_t flags) {
  if (!camera->frameBuffer) return nullptr;
  return RwRasterPresent(camera->frameBuffer, deviceValue, flags) ? camera : nullptr;
}

// Both window sizes must be nonzero. The reciprocals are kept in step here because BuildViewMatrix
// reads them, while BuildCorners reads the window itself.
EngineCamera* RwCameraViewWindowSet(EngineCamera* camera, const CameraVec2* window) {
  camera->viewWindow = *window;
  camera->recipViewWindow = {1.0f / window->x, 1.0f / window->y};
  MarkFrame(camera);
  return camera;
}

EngineCamera* RwCameraViewOffsetSet(EngineCamera* camera, const CameraVec2* offset) {
  camera->viewOffset = *offset;
  MarkFrame(camera);
  return camera;
}

// The value is checked before anything is stored, so a refused call leaves the camera as it was.
// The depth mapping follows too, as it depends on the projection.
EngineCamera* RwCameraProjectionSet(EngineCamera* camera, int32_t projection) {
  if (projection != RwCameraPerspective && projection != RwCameraParallel) {
    RwErrorPostCode(0, RwErrorCodeMake(RwErrBadEnum, "Invalid projection type specified"));
    return nullptr;
  }
  camera->projection = projection;
  MarkFrame(camera);
  DepthMappingUpdate(camera);
  return camera;
}

// The mapping is recomputed in full from both planes, so near and far may be set in either order
// and the last call decides.
EngineCamera* RwCameraNearPlaneSet(EngineCamera* camera, float distance) {
  camera->nearPlane = distance;
  DepthMappingUpdate(camera);
  MarkFrame(camera);
  return camera;
}

EngineCamera* RwCameraFarPlaneSet(EngineCamera* camera, float distance) {
  camera->farPlane = distance;
  DepthMappingUpdate(camera);
  MarkFrame(camera);
  return camera;
}

// e is the signed distance of the centre outside a plane. A boundary result does not end the loop,
// because a later plane may still put the sphere outside. Near an edge or corner a sphere can miss
// the frustum and yet count as boundary. The planes are those of the last sync.
int32_t RwCameraSphereClassify(const EngineCamera* camera, const Sphere* sphere) {
  int32_t result = RwSphereInside;
  for (const FrustumPlane& p : camera->frustumPlanes) {
    float e = Dot(p.normal, sphere->centre) - p.distance;
    if (e > -sphere->radius) result = RwSphereBoundary;
    if (e > sphere->radius) return RwSphereOutside;
  }
  return result;
}

// Corners come before planes and box, which are both computed from them. A camera without a frame
// keeps the frustum it had.
void* RwCameraFrameSync(void* object) {
  auto* c = static_cast<EngineCamera*>(object);
  Frame* frame = RwCameraFrameGet(c);
  if (!frame) return object;
  const Matrix* w = RwFrameWorldMatrixGet(frame);
  BuildViewMatrix(c, w);
  BuildCorners(c, w);
  BuildPlanes(c, w);
  RwBBoxCalculate(&c->frustumBox, c->frustumCorners, 8);
  return object;
}

// Frames are synced before the device call, so the device sees an up-to-date view matrix. If the
// device refuses, the hooks are skipped but the camera remains current.
EngineCamera* RwCameraBeginUpdateDefault(EngineCamera* camera) {
  RwEngineInstance->currentCamera = camera;
  RwFramesSyncAll();
  if (!RwStandardFunctionCall(RwStdCameraBeginUpdate, nullptr, camera, 0)) return nullptr;
  // The pipeline kit and immediate mode each hear of every camera that begins drawing.
  RxPipelineCameraBeginHook();
  RwIm3DCameraBeginHook();
  return camera;
}

// The camera stays current during the device call and is cleared only once that succeeds.
EngineCamera* RwCameraEndUpdateDefault(EngineCamera* camera) {
  if (!RwStandardFunctionCall(RwStdCameraEndUpdate, nullptr, camera, 0)) return nullptr;
  RwEngineInstance->currentCamera = nullptr;
  return camera;
}
