/*
 * Draws a caster's shadow by rendering the caster into a texture along the light and laying that
 * texture over the ground and the world's triangles. Create makes the rasters; then, for each
 * caster, RenderCaster places the camera, fills the texture and optionally shrinks and blurs it,
 * and DrawShadow projects the result. DrawShadow depends on the camera placement, the chosen
 * projectedRaster and the raster pins that RenderCaster leaves behind, so the two must run in that
 * order. The blur, downsampling, strength and fade come from g_shadowSettings, which all shadow
 * cameras share.
 */
#include "scene/shadow_camera.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "scene/object.h"
#include "vevuz/driver/kv2/kv2texcache.h"
#include "vevuz/src/badevice.h"
#include "vevuz/src/baimmedi.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/pipe/p2/p2im3d.h"
#include "vevuz/src/plcore/bamatrix.h"
#include "vevuz/src/plcore/bavector.h"
#include "vevuz/world/rplight.h"

ShadowSettings g_shadowSettings;

namespace {
constexpr int32_t kStateTextureRaster = 1, kStateTextureAddress = 2, kStateDepthTest = 6, kStateDepthWrite = 8,
                  kStateTextureFilter = 9, kStateSrcBlend = 10, kStateDestBlend = 11, kStateVertexAlpha = 12,
                  kStateBorderColour = 13, kStateFog = 14;
// A vertex of a triangle being cut to the projected square: its position and its
// (u, v, depth).
struct ClipVertex {
  Vector3 p, uvz;
};

// Cuts polygon `in` (n vertices) by the half-plane where side(vertex) >= 0.
template <class Side>
int ClipBy(const ClipVertex* in, int n, ClipVertex* out, Side side) {
  // Walks the edges, the last one closing back to the first vertex: a vertex on the kept side is
  // copied, and an edge that changes sides adds its crossing point.
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const ClipVertex &a = in[i], &b = in[(i + 1) % n];
    const float sa = side(a), sb = side(b);
    if (sa >= 0) out[m++] = a;
    if ((sa >= 0) != (sb >= 0)) {
      // The two signs differ here, so the divisor is not 0. With sa = 1 and sb = -3, t is 0.25, a
      // quarter of the way from a to b.
      const float t = sa / (sa - sb);
      auto mix = [t](const Vector3& x, const Vector3& y) {
        return Vector3{x.x + (y.x - x.x) * t, x.y + (y.y - x.y) * t, x.z + (y.z - x.z) * t};
      };
      out[m++] = ClipVertex{mix(a.p, b.p), mix(a.uvz, b.uvz)};
    }
  }
  return m;
}

// The triangle's part with 0 <= u, v <= 1: at most 7 vertices, into `out`.
int ClipToSquare(const Vector3 p[3], const Vector3 uvz[3], ClipVertex out[7]) {
  // Each of the four cuts can add one vertex to a convex polygon, so 3 grows to 7 at most. The two
  // buffers swap roles because ClipBy cannot write over its own input.
  ClipVertex a[7], b[7];
  for (int i = 0; i < 3; ++i) a[i] = ClipVertex{p[i], uvz[i]};
  int n = ClipBy(a, 3, b, [](const ClipVertex& c) { return c.uvz.x; });
  n = ClipBy(b, n, a, [](const ClipVertex& c) { return 1 - c.uvz.x; });
  n = ClipBy(a, n, b, [](const ClipVertex& c) { return c.uvz.y; });
  n = ClipBy(b, n, out, [](const ClipVertex& c) { return 1 - c.uvz.y; });
  return n;
}

void* V(intptr_t v) { return reinterpret_cast<void*>(v); }
void Put(int32_t state, intptr_t v) { RwDrawStatePut(state, V(v)); }

// The corners are in triangle strip order: both of the x0 side, then both of the x1 side. The
// offset o shifts u and v alike.
void QuadSet(Im2DVertex q[4], float x0, float y0, float x1, float y1, float z, float rz, float o) {
  const float xs[4] = {x0, x0, x1, x1}, ys[4] = {y0, y1, y0, y1}, us[4] = {o, o, 1 + o, 1 + o},
              vs[4] = {o, 1 + o, o, 1 + o};
  for (int i = 0; i < 4; ++i) Im2DVertexSet(&q[i], xs[i], ys[i], z, rz, RwRGBA{255, 255, 255, 255}, us[i], vs[i]);
}
}  // namespace

// Create and Reset write to the same settings (ground colours and depthFade), so this or the night
// version has to be called after them to take effect. The array index is the level given to
// RenderCaster: here only level 0 is blurred and level 2 keeps the full texture.
void ShadowSettingsDay() {
  ShadowSettings& s = g_shadowSettings;
  const int blur[3] = {1, 0, 0}, down[3] = {1, 1, 0};
  for (int i = 0; i < 3; ++i) s.blurPasses[i] = blur[i], s.downsample[i] = down[i];
  s.strength = 0.7f;
  s.depthFade = 0;
  for (RwRGBA& c : s.groundColours) c = RwRGBA{0, 0, 0, 178};
}

void ShadowSettingsNight() {
  ShadowSettings& s = g_shadowSettings;
  const int blur[3] = {3, 2, 1}, down[3] = {1, 1, 1};
  for (int i = 0; i < 3; ++i) s.blurPasses[i] = blur[i], s.downsample[i] = down[i];
  s.strength = 0.7f;
  s.depthFade = 1;
  // Corners 0 and 1 are transparent and 2 and 3 dark, so the ground shadow fades out across the
  // quad from one side to the other.
  s.groundColours[0] = s.groundColours[1] = RwRGBA{0, 0, 0, 0};
  s.groundColours[2] = s.groundColours[3] = RwRGBA{0, 0, 0, 178};
}

ShadowCamera::~ShadowCamera() {
  // The rasters are given back only while the engine runs.
  if (RwEngineStateGet() == RwEngineStateRunning) ReleaseRasters();
}

// Drops the pointers without freeing anything, so whatever they held must have been released
// first. It also turns on the shared depthFade.
void ShadowCamera::Reset() {
  sizeExponent = 7;
  blur = 3;
  downsample = 1;
  shadowTexture = downsampleRaster = blurRaster = projectedRaster = nullptr;
  workCamera = nullptr;
  nearHome = 0;
  g_shadowSettings.depthFade = 1;
}

void ShadowCamera::ReleaseRasters() {
  if (workCamera) {
    workCamera->Release();
    delete workCamera;
    workCamera = nullptr;
  }
  for (Raster** r : {&blurRaster, &downsampleRaster, &shadowTexture}) {
    if (!*r) continue;
    // The pin is lifted before the raster can be freed.
    RwKv2TexCacheRasterPin(*r, 0);
    if (*r != frameBuffer) RwRasterFree(*r);
    *r = nullptr;
  }
  if (engineCamera) engineCamera->frameBuffer = nullptr;
  frameBuffer = nullptr;
  // Only ever an alias of the shadow texture or the downsampled raster, so it is cleared and not
  // freed.
  projectedRaster = nullptr;
  Release();
}

Raster* ShadowCamera::MakeWorkRaster(int size) { return RwRasterMake(size, size, 0, 1413); }

EngineCamera* ShadowCamera::Create(int n, int blurArg, int downsampleArg) {
  // Creating again first releases what the last call made.
  if (engineCamera) ReleaseRasters();
  const int c = 1 << n;
  if (!Camera::Create(c, c, 0, 0)) return nullptr;
  // Has to run before the rasters are made and the arguments stored, as it nulls the pointers and
  // puts default values in the settings.
  Reset();
  SetProjection(RwCameraParallel);
  shadowTexture = RwRasterMake(256, 256, 0, 389);
  if (shadowTexture) SetFrameBuffer(shadowTexture);
  sizeExponent = n;
  blur = blurArg;
  downsample = downsampleArg;
  // With n = 7 the camera is 128 wide and the work rasters are 64 with downsampling, 128 without.
  const int w = downsample ? c / 2 : c;
  workCamera = new Camera;
  if (workCamera->Create(w, w, 0, 0)) workCamera->SetProjection(RwCameraParallel);
  if (downsample) downsampleRaster = MakeWorkRaster(w);
  if (blur) blurRaster = MakeWorkRaster(w);
  // On failure the parts already made are kept; the next Create or the destructor releases them.
  if (!workCamera->GetEngineCamera() || !shadowTexture || (downsample && !downsampleRaster) ||
      (blur && !blurRaster))
    return nullptr;
  g_shadowSettings.groundColours[0] = g_shadowSettings.groundColours[1] = RwRGBA{0, 0, 0, 0};
  g_shadowSettings.groundColours[2] = g_shadowSettings.groundColours[3] = RwRGBA{255, 255, 255, 255};
  const float near = workCamera->GetEngineCamera()->nearPlane;
  // Half a texel of the work raster, for example 0.5 / 64 = 0.0078125.
  const float o = 0.5f / float(w);
  if (downsample) QuadSet(downsampleQuad, 0, 0, float(w), float(w), RwDepthNearValueGet(), 1.0f / near, o);
  if (blur) {
    projectedRaster = downsample ? downsampleRaster : shadowTexture;
    const float s = float(projectedRaster->width);
    // The copy into the blur raster is shifted by one whole texel in u and v and the copy back is
    // not, so each round moves the picture against itself.
    QuadSet(blurQuads[0], 0, 0, s, s, RwDepthNearValueGet(), 1.0f / near, 1.0f / s);
    QuadSet(blurQuads[1], 0, 0, s, s, RwDepthNearValueGet(), 1.0f / near, 0.0f);
  }
  // DrawShadow clears the border of whichever raster it projects, so each candidate gets a ring in
  // its own size.
  RingBuild(rings[0], shadowTexture);
  if (downsampleRaster) RingBuild(rings[1], downsampleRaster);
  // The texture coordinates are fixed here; DrawShadow rewrites only the positions and colours.
  const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int i = 0; i < 4; ++i) groundQuad[i].u = uv[i][0], groundQuad[i].v = uv[i][1];
  return engineCamera;
}

void ShadowCamera::RingBuild(Im2DVertex ring[8], const Raster* raster) {
  const float W = float(raster->width), H = float(raster->height);
  const float far = engineCamera ? engineCamera->farPlane : 1.0f;
  // Points on the outer edge alternate with points one or two pixels further in. For a 256 raster
  // the strip starts (0, 256), (1, 254), (256, 256), (254, 254).
  const float xy[8][2] = {{0, H}, {1, H - 2}, {W, H}, {W - 2, H - 2}, {W, 0}, {W - 2, 1}, {0, 0}, {1, 1}};
  for (int i = 0; i < 8; ++i) Im2DVertexSet(&ring[i], xy[i][0], xy[i][1], far, 1.0f / far, RwRGBA{0, 0, 0, 0}, 0, 0);
}

// Far plane 2r and half-width r make a box that just holds the caster's sphere once the camera
// stands r in front of its centre. SetCasterPosition reads the far plane, so this must be called
// first.
void ShadowCamera::SetCasterRadius(float r) {
  casterRadius = r;
  SetFarClip(2 * r);
  SetNearClip(0.001f * r);
  SetEngineViewWindow(r, r);
}

void ShadowCamera::SetCasterPosition(const Vector3& centre) {
  casterCentre = centre;
  // Within 10 units of the origin, compared as squares to avoid a root. TriangleCallback lifts its
  // triangles when this is set.
  nearHome = centre.x * centre.x + centre.y * centre.y + centre.z * centre.z < 100.0f ? 1 : 0;
  Frame* f = GetFrame();
  if (!f || !engineCamera) return;
  const float half = engineCamera->farPlane / 2;
  // Steps back from the centre along the view direction by half the far distance, which puts the
  // sphere in the middle of the depth range.
  f->modelling.pos = Vector3{centre.x - f->modelling.at.x * half, centre.y - f->modelling.at.y * half,
                             centre.z - f->modelling.at.z * half};
  // The position is written straight into the matrix, so both marks are needed for the frame's
  // dependent data to be worked out again.
  RwMatrixDirtyMark(&f->modelling);
  RwFrameDirtyMark(f);
}

void ShadowCamera::Downsample() {
  EngineCamera* wc = workCamera ? workCamera->GetEngineCamera() : nullptr;
  if (!wc || !downsampleRaster) return;
  // The work camera borrows its target for this one draw; clearing it afterwards leaves no pointer
  // to a raster that may be freed later.
  wc->frameBuffer = downsampleRaster;
  if (RwCameraDrawBegin(wc)) {
    RwDrawStatePut(kStateTextureRaster, shadowTexture);
    Put(kStateSrcBlend, 2), Put(kStateDestBlend, 1), Put(kStateDepthTest, 0), Put(kStateTextureFilter, 2);
    RwIm2DPrimDraw(RwPrimTypeTriStrip, downsampleQuad, 4);
    Put(kStateDepthTest, 1), Put(kStateSrcBlend, 5), Put(kStateDestBlend, 6);
    RwCameraDrawEnd(wc);
  }
  wc->frameBuffer = nullptr;
}

// Each round goes from projectedRaster to blurRaster and back, so the result ends in
// projectedRaster whatever the count, and 0 leaves the picture as it was.
void ShadowCamera::Blur(int count) {
  EngineCamera* wc = workCamera ? workCamera->GetEngineCamera() : nullptr;
  if (!wc || !blurRaster || !projectedRaster) return;
  for (int k = 0; k < count; ++k) {
    wc->frameBuffer = blurRaster;
    if (RwCameraDrawBegin(wc)) {
      RwDrawStatePut(kStateTextureRaster, projectedRaster);
      Put(kStateSrcBlend, 2), Put(kStateDestBlend, 1), Put(kStateDepthTest, 0), Put(kStateTextureFilter, 2);
      RwIm2DPrimDraw(RwPrimTypeTriStrip, blurQuads[0], 4);
      RwCameraDrawEnd(wc);
    }
    wc->frameBuffer = projectedRaster;
    if (RwCameraDrawBegin(wc)) {
      RwDrawStatePut(kStateTextureRaster, blurRaster);
      Put(kStateDepthTest, 1), Put(kStateSrcBlend, 5), Put(kStateDestBlend, 6);
      RwIm2DPrimDraw(RwPrimTypeTriStrip, blurQuads[1], 4);
      RwCameraDrawEnd(wc);
    }
  }
  wc->frameBuffer = nullptr;
}

void ShadowCamera::RenderCaster(Camera* main, Object* caster, int level, Object* extra) {
  if (!engineCamera || !shadowTexture || !caster || !caster->instance) return;
  // The level indexes the three-entry settings arrays.
  level = level < 0 ? 0 : level > 2 ? 2 : level;
  SetCasterRadius(caster->instance->worldSphere.radius);
  SetCasterPosition(caster->instance->worldSphere.centre);
  uint8_t saved[2] = {0, 0};
  RpLightObj* lights[2] = {ambientLight, mainLight};
  // The flags of both lights are held at 0 while the caster is drawn and put back below, even if
  // the camera could not begin drawing.
  for (int i = 0; i < 2; ++i)
    if (lights[i]) saved[i] = lights[i]->object.header.flags, lights[i]->object.header.flags = 0;
  // This pin outlasts the method: the texture is still needed in DrawShadow, which lifts it at the
  // end.
  RwKv2TexCacheRasterPin(shadowTexture, 1);
  const uint32_t clear = 0;
  RwCameraTargetsClear(engineCamera, &clear, RwCameraClearImage);
  EngineCamera* mainEngine = main ? main->GetEngineCamera() : nullptr;
  if (RwCameraDrawBegin(engineCamera)) {
    ApplyFog();
    Put(kStateDepthTest, 0), Put(kStateDepthWrite, 0), Put(kStateSrcBlend, 5), Put(kStateDestBlend, 6);
    caster->Render(mainEngine);
    if (extra && extra->instance) extra->instance->RenderUntextured(mainEngine);
    RwCameraDrawEnd(engineCamera);
  }
  for (int i = 0; i < 2; ++i)
    if (lights[i]) lights[i]->object.header.flags = saved[i];
  // Set anew for every caster, since the last one may have left it on the downsampled raster. Blur
  // works on this pointer, so the choice has to be made before it.
  projectedRaster = shadowTexture;
  if (g_shadowSettings.downsample[level] == 1 && downsampleRaster) {
    RwKv2TexCacheRasterPin(downsampleRaster, 1);
    Downsample();
    projectedRaster = downsampleRaster;
  }
  if (g_shadowSettings.blurPasses[level] > 0 && blurRaster) {
    RwKv2TexCacheRasterPin(blurRaster, 1);
    Blur(g_shadowSettings.blurPasses[level]);
  }
}

void ShadowCamera::DrawShadow(EngineCamera* main, void* world, int level) {
  // Cleared first, so an early return leaves no sign of a quad from an earlier caster.
  groundQuadBuilt = 0;
  Frame* f = GetFrame();
  if (!f || !engineCamera || !projectedRaster) return;
  const Matrix& m = f->modelling;
  // A light along the ground never reaches it: no quad (and no division by zero).
  if (m.at.y == 0.0f) return;
  const float r = engineCamera->viewWindow.x;
  // The corners of the camera's window, in the same order as the texture coordinates set in
  // Create.
  const Vector3 corners[4] = {{r, r, 0}, {-r, r, 0}, {r, -r, 0}, {-r, -r, 0}};
  Vector3 world4[4];
  RwVec3PointsTransform(world4, corners, 4, &m);
  for (int i = 0; i < 4; ++i) {
    // Slides each corner along the light to height 0. For a corner at (2, 10, 0) and a light (0.6,
    // -0.8, 0), t is -12.5 and x becomes 2 + 7.5 = 9.5. The quad is then laid at 0.05, just above
    // that plane.
    const float t = world4[i].y / m.at.y;
    RwIm3DVertexObj& v = groundQuad[i];
    v.x = world4[i].x - m.at.x * t;
    v.y = 0.05f;
    v.z = world4[i].z - m.at.z * t;
    const RwRGBA c = g_shadowSettings.groundColours[i];
    v.red = c.red, v.green = c.green, v.blue = c.blue, v.alpha = c.alpha;
  }
  groundQuadBuilt = 1;
  // Clear the projected raster's border so the shadow fades out at its square's edge.
  EngineCamera* wc = workCamera ? workCamera->GetEngineCamera() : nullptr;
  const bool downsampled = projectedRaster == downsampleRaster && downsampleRaster;
  if (wc && main) {
    int32_t fog = 0;
    RwDrawStateFetch(kStateFog, &fog);
    // The main camera must be drawing when this method is called: its drawing is interrupted for
    // the work camera and begun again afterwards. The fog state is read beforehand and put back,
    // because the border is drawn without fog.
    RwCameraDrawEnd(main);
    wc->frameBuffer = projectedRaster;
    if (RwCameraDrawBegin(wc)) {
      Put(kStateSrcBlend, 2), Put(kStateDestBlend, 1), Put(kStateDepthTest, 0), Put(kStateDepthWrite, 0),
          Put(kStateFog, 0);
      RwDrawStatePut(kStateTextureRaster, nullptr);
      // Repeating 0 and 1 closes the ring: ten indices give eight triangles, two for each side.
      static const uint16_t kRing[10] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 1};
      RwIm2DIndexedPrimDraw(RwPrimTypeTriStrip, rings[downsampled ? 1 : 0], 8, kRing, 10);
      RwCameraDrawEnd(wc);
    }
    wc->frameBuffer = nullptr;
    RwCameraDrawBegin(main);
    Put(kStateFog, fog);
  }
  Put(kStateBorderColour, intptr_t(0xFFFF0000u));
  RwDrawStatePut(kStateTextureRaster, projectedRaster);
  Put(kStateTextureAddress, 3), Put(kStateVertexAlpha, 1), Put(kStateTextureFilter, 2);
  Put(kStateSrcBlend, 1), Put(kStateDestBlend, 6), Put(kStateDepthTest, 1), Put(kStateDepthWrite, 0);
  if (RwIm3DVerticesPrepare(groundQuad, 4, nullptr, 25)) {
    RwIm3DPrimDraw(RwPrimTypeTriStrip);
    RwIm3DFinish();
  }
  // Near home plate the field's layers lie above the ground, so even a far caster's
  // shadow there must reach them through the triangles.
  static const BoundingBox kHomePlate{{9, 1, 10.5f}, {-9, 0, -7.5f}};
  const Vector3 q[4] = {{groundQuad[0].x, groundQuad[0].y, groundQuad[0].z},
                        {groundQuad[1].x, groundQuad[1].y, groundQuad[1].z},
                        {groundQuad[2].x, groundQuad[2].y, groundQuad[2].z},
                        {groundQuad[3].x, groundQuad[3].y, groundQuad[3].z}};
  trianglesLaid = verticesLaid = 0;
  // Levels 0 and 1 get the triangle pass whenever there is a world; level 2 only if one of the
  // quad's two triangles touches the home plate box.
  if (world && (level == 0 || level == 1 || RtIsectBoxTriangleTest(&kHomePlate, &q[0], &q[1], &q[2]) ||
                RtIsectBoxTriangleTest(&kHomePlate, &q[1], &q[2], &q[3])))
    TrianglePass(static_cast<RpWorldObj*>(world));
  // Ends the pins set in RenderCaster; a raster that was never pinned is simply included.
  for (Raster* p : {shadowTexture, downsampleRaster, blurRaster})
    if (p) RwKv2TexCacheRasterPin(p, 0);
  Put(kStateSrcBlend, 5), Put(kStateDestBlend, 6), Put(kStateTextureAddress, 1), Put(kStateDepthTest, 1),
      Put(kStateDepthWrite, 1);
  // Untextured models drawn next must not pick up the shadow's texture.
  RwDrawStatePut(kStateTextureRaster, nullptr);
}

// Relies on the ground quad DrawShadow has just placed, whose first corner tells how far the
// shadow reaches.
void ShadowCamera::TrianglePass(RpWorldObj* world) {
  const Matrix& m = GetFrame()->modelling;
  const float r = casterRadius;
  // A box round the caster stretched along the light down to the ground.
  const Vector3 corner{groundQuad[0].x, groundQuad[0].y, groundQuad[0].z};
  const float ex = corner.x - m.pos.x, ey = corner.y - m.pos.y, ez = corner.z - m.pos.z;
  // With the light straight down, r = 1 and the centre at height 5, the camera is at 6 and the
  // corner about 6.12 away, so d is about 5.12. The box's bottom moves from 4 to about -1.12,
  // below the ground.
  const float d = std::sqrt(ex * ex + ey * ey + ez * ez) - r;
  RpCollPrimitive box{};
  box.kind = rpCOLLBOX;
  box.box.sup = Vector3{casterCentre.x + r, casterCentre.y + r, casterCentre.z + r};
  box.box.inf = Vector3{casterCentre.x - r, casterCentre.y - r, casterCentre.z - r};
  const float stretch[3] = {m.at.x * d, m.at.y * d, m.at.z * d};
  float* sup[3] = {&box.box.sup.x, &box.box.sup.y, &box.box.sup.z};
  float* inf[3] = {&box.box.inf.x, &box.box.inf.y, &box.box.inf.z};
  // Only the side facing along the light moves, picked by the sign on each axis, so the box can
  // grow but not shrink.
  for (int i = 0; i < 3; ++i) *(stretch[i] > 0 ? sup[i] : inf[i]) += stretch[i];
  // World to the projected raster's (u, v) and a depth of 0 at the camera, 1 at the far
  // end of the fade (or one view window away without it).
  const float g = engineCamera->viewWindow.x;
  const float f = g_shadowSettings.depthFade ? d : 0.0f;
  RwMatrixInverseGet(&projection, &m);
  // The minus signs match the ground quad's corners: with g = 2, x = 2 gives u = 0, x = 0 gives
  // 0.5 and x = -2 gives 1. The half is added after the scaling.
  const Vector3 scale{-0.5f / g, -0.5f / g, 1.0f / (f + g)}, half{0.5f, 0.5f, 0};
  RwMatrixScaleApply(&projection, &scale, RwCombinePost);
  RwMatrixTranslationApply(&projection, &half, RwCombinePost);
  RwDrawStatePut(kStateTextureRaster, projectedRaster);
  Put(kStateTextureAddress, 4), Put(kStateVertexAlpha, 1), Put(kStateTextureFilter, 2);
  Put(kStateSrcBlend, 5), Put(kStateDestBlend, 6), Put(kStateDepthTest, 1), Put(kStateDepthWrite, 0);
  batchCount = 0;
  RpCollWorldVisitTriangleHits(world, &box, TriangleCallback, this);
  // The callback draws only when its batch is full, so the remainder is drawn here.
  BatchDraw();
}

void ShadowCamera::BatchDraw() {
  if (batchCount > 0 && RwIm3DVerticesPrepare(batch, batchCount, nullptr, 25)) {
    RwIm3DPrimDraw(RwPrimTypeTriList);
    RwIm3DFinish();
  }
  // Emptied even when the vertices could not be prepared, so the callback has room again after
  // each call.
  batchCount = 0;
}

RpCollTriangle* ShadowCamera::TriangleCallback(RpCollPrimitive*, RpWorldSectorObj*, RpCollTriangle* triangle,
                                               void* data, float) {
  auto* self = static_cast<ShadowCamera*>(data);
  const Vector3& at = self->GetFrame()->modelling.at;
  const Vector3& n = triangle->normal;
  // Faces turned away from the light are in their own shade.
  if (n.x * at.x + n.y * at.y + n.z * at.z > 0) return triangle;
  // The field's floor lies where the ground quad already darkens it.
  const Vector3* const* p = triangle->vertices;
  // One corner at 0.05 or higher is enough to keep the triangle.
  if (std::fabs(p[0]->y) < 0.05f && std::fabs(p[1]->y) < 0.05f && std::fabs(p[2]->y) < 0.05f) return triangle;
  Vector3 in[3] = {*p[0], *p[1], *p[2]}, uvz[3];
  RwVec3PointsTransform(uvz, in, 3, &self->projection);
  const float cut = g_shadowSettings.depthCut;
  // Dropped only if all three corners are nearer than the cut; a single deeper corner keeps the
  // whole triangle.
  if (uvz[0].z < cut && uvz[1].z < cut && uvz[2].z < cut) return triangle;
  // A cheap rejection before the clipping. A triangle passing a corner of the square can get
  // through and still miss it, in which case the clipping leaves fewer than three vertices.
  if ((uvz[0].x < 0 && uvz[1].x < 0 && uvz[2].x < 0) || (uvz[0].x > 1 && uvz[1].x > 1 && uvz[2].x > 1)) return triangle;
  if ((uvz[0].y < 0 && uvz[1].y < 0 && uvz[2].y < 0) || (uvz[0].y > 1 && uvz[1].y > 1 && uvz[2].y > 1)) return triangle;
  // Only the part inside the projected square can be shadowed (its edge is cleared), and
  // texture coordinates far outside it are not sampled reliably by the graphics
  // processor: the triangle is cut to the square first, a fan of at most five.
  ClipVertex poly[7];
  const int count = ClipToSquare(in, uvz, poly);
  if (count < 3) return triangle;
  // Seven vertices make five triangles, or 15 batch vertices; the batch is drawn first if the
  // whole fan does not fit, so the batch size must be at least 15.
  if (self->batchCount + 3 * (count - 2) > kBatchVertices) self->BatchDraw();
  const float strength = g_shadowSettings.strength * 255.0f, lift = self->nearHome ? 0.05f : 0.0f;
  // A fan round the first vertex: five vertices give (0, 1, 2), (0, 2, 3) and (0, 3, 4).
  for (int k = 1; k + 1 < count; ++k)
    for (const ClipVertex* c : {&poly[0], &poly[k], &poly[k + 1]}) {
      RwIm3DVertexObj& v = self->batch[self->batchCount++];
      v.x = c->p.x, v.y = c->p.y + lift, v.z = c->p.z;
      v.u = c->uvz.x, v.v = c->uvz.y;
      const float z = c->uvz.z;
      // Fades with the square of the depth: at strength 0.7 the full value is 178, at z = 0.5 it
      // is 133, and from z = 1 on it is 0. The value goes into the colour channels as well as
      // alpha.
      const float a = g_shadowSettings.depthFade ? strength * std::max(0.0f, 1.0f - z * z) : strength;
      v.red = v.green = v.blue = v.alpha = uint8_t(std::clamp(a, 0.0f, 255.0f));
    }
  // Counts world triangles, while verticesLaid counts the vertices of the fans cut from them.
  ++self->trianglesLaid;
  self->verticesLaid += 3 * (count - 2);
  return triangle;
}
