/*
 * Wraps an engine camera together with its frame, its rasters and the view, fog and clear settings
 * kept beside them. Create frees what was held, resets the settings, makes the rasters and fits
 * the view window, so settings belong after it. Setters that reach the engine skip that step while
 * there is no engine camera. The turning methods also copy the view direction into at, and fog
 * values are only stored until ApplyFog sends them.
 */
#include "scene/camera.h"

#include "scene/light.h"
#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/badevice.h"
#include "vevuz/src/baimmedi.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/plcore/bamatrix.h"
#include "vevuz/src/plcore/bavector.h"
#include "vevuz/world/rplight.h"

namespace {
constexpr int32_t kStateFog = 14, kStateFogColour = 15, kStateFogDensity = 17;
void* V(intptr_t v) { return reinterpret_cast<void*>(v); }
Vector3 Cross(Vector3 a, Vector3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
void Set4(uint8_t* d, int r, int g, int b, int a) {
  d[0] = uint8_t(r), d[1] = uint8_t(g), d[2] = uint8_t(b), d[3] = uint8_t(a);
}
}  // namespace

Camera::~Camera() {
  // Static cameras outlive the engine at program exit; nothing is left to free then.
  if (RwEngineStateGet() == RwEngineStateRunning) Release();
}

// Pointers are cleared here without being freed, so Create calls Release first.
void Camera::Reset() {
  engineCamera = nullptr;
  flags = 0;
  widescreen = 0;
  viewWindow = 0.3f;
  Set4(clearColor, 0, 0, 0, 255);
  fogOn = 0;
  Set4(fogColor, 255, 255, 255, 255);
  fogDensity = 0.02f;
  fogFarReference = 0.0f;
  levelRequest = 0;
  frameBuffer = depthBuffer = nullptr;
}

EngineCamera* Camera::Create(int width, int height, int depth, int flagsArg) {
  Release();
  Reset();
  flags = flagsArg;
  engineCamera = RwCameraMake();
  Frame* frame = engineCamera ? RwFrameMake() : nullptr;
  if (!frame) {
    Release();
    return nullptr;
  }
  RwObjectFrameSet(engineCamera, frame);
  // With flags 0 the camera has a frame but no rasters. The caller supplies a frame buffer and
  // sets the view window afterwards, because ApplyViewWindow needs the buffer's size.
  if (flags == 0) return engineCamera;
  if (flags & 3) frameBuffer = RwRasterMake(width, height, depth, (flags & 2) ? 133 : RwRasterTypeCamera);
  if (!(flags & 0x20000)) depthBuffer = RwRasterMake(width, height, 0, RwRasterTypeZBuffer);
  engineCamera->frameBuffer = frameBuffer;
  engineCamera->zBuffer = depthBuffer;
  // A raster that was asked for but not made fails the whole call, and Release frees whatever did
  // get made.
  if (((flags & 3) && !frameBuffer) || (!(flags & 0x20000) && !depthBuffer)) {
    Release();
    return nullptr;
  }
  ApplyViewWindow();
  return engineCamera;
}

void Camera::Release() {
  if (!engineCamera) return;
  if (Frame* f = RwCameraFrameGet(engineCamera)) {
    // The frame is detached before it is freed, so the camera never points at freed memory.
    RwObjectFrameSet(engineCamera, nullptr);
    RwFrameFree(f);
  }
  if (depthBuffer) RwRasterFree(depthBuffer);
  if (frameBuffer) RwRasterFree(frameBuffer);
  depthBuffer = frameBuffer = nullptr;
  RwCameraFree(engineCamera);
  engineCamera = nullptr;
}

Frame* Camera::GetFrame() const { return engineCamera ? RwCameraFrameGet(engineCamera) : nullptr; }

EngineCamera* Camera::SetFrameBuffer(Raster* raster) {
  // Only the engine camera's pointer changes. Release frees the raster Create made, so one given
  // here stays the caller's to free.
  if (engineCamera) engineCamera->frameBuffer = raster;
  return engineCamera;
}

int Camera::GetWidth() const { return engineCamera && engineCamera->frameBuffer ? engineCamera->frameBuffer->width : 0; }
int Camera::GetHeight() const {
  return engineCamera && engineCamera->frameBuffer ? engineCamera->frameBuffer->height : 0;
}

void Camera::SetViewWindow(float value) {
  viewWindow = value;
  ApplyViewWindow();
}

void Camera::SetEngineViewWindow(float x, float y) {
  const CameraVec2 w{x, y};
  // The values bypass viewWindow, so the next ApplyViewWindow replaces them.
  if (engineCamera) RwCameraViewWindowSet(engineCamera, &w);
}

void Camera::SetProjection(int projection) {
  if (engineCamera) RwCameraProjectionSet(engineCamera, projection);
}

void Camera::SetNearClip(float d) {
  if (engineCamera) RwCameraNearPlaneSet(engineCamera, d);
}

void Camera::SetFarClip(float d) {
  // The first far clip after a reset becomes the fog reference and later ones leave it: 1500
  // followed by 800 keeps 1500.
  if (fogFarReference == 0.0f) fogFarReference = d;
  if (engineCamera) RwCameraFarPlaneSet(engineCamera, d);
}

EngineCamera* Camera::SetFogDistance(float d) {
  if (engineCamera) engineCamera->fogPlane = d;
  return engineCamera;
}

void Camera::SetClearColor(int r, int g, int b, int a) { Set4(clearColor, r, g, b, a); }
void Camera::SetFogColor(int r, int g, int b, int a) { Set4(fogColor, r, g, b, a); }

void Camera::ApplyFog() {
  if (!fogOn) {
    RwDrawStatePut(kStateFog, V(0));
    return;
  }
  RwDrawStatePut(kStateFog, V(1));
  // Packed as alpha, red, green, blue from the top byte: red 0, green 128, blue 255 and alpha 255
  // give 0xFF0080FF.
  const uint32_t colour = uint32_t(fogColor[3]) << 24 | uint32_t(fogColor[0]) << 16 | uint32_t(fogColor[1]) << 8 |
                          uint32_t(fogColor[2]);
  RwDrawStatePut(kStateFogColour, V(intptr_t(colour)));
  RwDrawStatePut(kStateFogDensity, &fogDensity);
  RwKv2GsStateSet(4, &fogFarReference);
}

float Camera::GetAspectCorrection() const {
  VideoModeInfo mode{};
  float modeAspect = 640.0f / 448.0f;
  if (RwEngineModeInfoGet(&mode, RwEngineModeCurrentGet()) && mode.height > 0)
    modeAspect = float(mode.width) / float(mode.height);
  // The result is the display's shape minus the video mode's. For 640 x 448 that is 1.3333 -
  // 1.4286 = -0.0952, or 0.3492 in widescreen.
  return (widescreen ? 1.7777778f : 1.3333334f) - modeAspect;
}

void Camera::ApplyViewWindow() {
  Raster* fb = engineCamera ? engineCamera->frameBuffer : nullptr;
  if (!fb) return;
  int16_t x = 0, y = 0;
  if (flags & 0x10000) RwRasterOffsetGet(fb, &x, &y);
  const int w = fb->width, h = fb->height;
  if (w <= 0 || h <= 0) return;
  const float vx = viewWindow;
  // For a 640 x 448 buffer in a mode of that size the correction cancels the buffer's own ratio:
  // 0.3 / 1.3333 = 0.225, or 0.3 / 1.7778 = 0.169 in widescreen.
  const float vy = vx / (float(w) / float(h) + GetAspectCorrection());
  // A raster inside a parent has its region set again at x and y, which are 0 unless flag 0x10000
  // had the present offset read.
  if (fb->parent && fb->parent != fb) RwRasterSubRegionSet(fb, fb->parent, x, y, w, h);
  if (depthBuffer && depthBuffer->parent && depthBuffer->parent != depthBuffer)
    RwRasterSubRegionSet(depthBuffer, depthBuffer->parent, x, y, w, h);
  SetEngineViewWindow(vx, vy);
}

EngineCamera* Camera::CopyMatrixFrom(const Light* light) {
  Frame* f = GetFrame();
  Frame* lf = light ? light->GetFrame() : nullptr;
  if (!f || !lf) return engineCamera;
  // Only the three axes are copied; the camera keeps its own position.
  f->modelling.right = lf->modelling.right;
  f->modelling.up = lf->modelling.up;
  f->modelling.at = lf->modelling.at;
  RwMatrixDirtyMark(&f->modelling);
  RwFrameDirtyMark(f);
  at = Vec3{f->modelling.at.x, f->modelling.at.y, f->modelling.at.z};
  return engineCamera;
}

float Camera::GetHeading() const {
  // The angle is in radians: 0 looking along -z and a quarter turn looking along -x.
  if (Frame* f = GetFrame()) return std::atan2(-f->modelling.at.x, -f->modelling.at.z);
  return std::atan2(-at.x, -at.z);
}

void MainCamera::Rotate(float yawDegrees, float pitchDegrees, float distance) {
  Frame* f = GetFrame();
  if (!f) return;
  const Vector3 p = f->modelling.pos;
  // The frame is moved to the origin first, so both rotations turn the camera about its own
  // position instead of swinging it round the world's origin.
  const Vector3 back{-p.x, -p.y, -p.z};
  RwFrameTranslationApply(f, &back, RwCombinePost);
  const Vector3 up{0, 1, 0};
  RwFrameRotationApply(f, &up, yawDegrees, RwCombinePost);
  // The right axis is read after the yaw, so the pitch tilts about the axis as already turned. It
  // is a copy because the rotation changes the matrix it comes from.
  const Vector3 right = f->modelling.right;
  RwFrameRotationApply(f, &right, pitchDegrees, RwCombinePost);
  const Vector3 a = f->modelling.at;
  // From the origin, this returns the camera to its old position plus distance along the new view
  // direction.
  const Vector3 forth{p.x + a.x * distance, p.y + a.y * distance, p.z + a.z * distance};
  RwFrameTranslationApply(f, &forth, RwCombinePost);
  at = Vec3{f->modelling.at.x, f->modelling.at.y, f->modelling.at.z};
  levelRequest = 1;
}

void Camera::LookAt(const Vec3& eye, const Vec3& target) {
  Frame* f = GetFrame();
  Vector3 a{target.x - eye.x, target.y - eye.y, target.z - eye.z};
  RwVec3Unit(&a, &a);
  // The direction is stored even without a frame, so GetHeading can still answer from it.
  at = Vec3{a.x, a.y, a.z};
  if (!f) return;
  // The target must not lie straight above or below the eye, where this product has no length.
  // Looking along -z gives right (-1, 0, 0) and up (0, 1, 0).
  Vector3 r = Cross(Vector3{0, 1, 0}, a);
  RwVec3Unit(&r, &r);
  Vector3 u = Cross(a, r);
  RwVec3Unit(&u, &u);
  Matrix m{};
  m.right = r, m.up = u, m.at = a, m.pos = Vector3{eye.x, eye.y, eye.z};
  m.flags = RwMatrixOrthonormal;
  RwFrameMatrixApply(f, &m, RwCombineReplace);
}

void MainCamera::RemoveRoll() {
  Frame* f = GetFrame();
  // Work is done only after a Rotate. Without a frame the request stays pending.
  if (!levelRequest || !f) return;
  Matrix& m = f->modelling;
  // Flattening right takes out the roll; up and then right are rebuilt around the unchanged at, so
  // the three axes are perpendicular again.
  m.right.y = 0;
  RwVec3Unit(&m.right, &m.right);
  m.up = Cross(m.at, m.right);
  RwVec3Unit(&m.up, &m.up);
  m.right = Cross(m.up, m.at);
  RwMatrixDirtyMark(&m);
  RwFrameDirtyMark(f);
  levelRequest = 0;
}

// Only the switch changes; the colour and density last sent by ApplyFog stay in force.
void RenderFogEnable(int flag) { RwDrawStatePut(kStateFog, V(flag)); }
