/*
 * Draws pictures into textures that models can sample, and swaps textures on materials over time.
 * MipTextureCamera opens its draw in Begin and leaves the ending to the caller; GenerateMips then
 * shrinks level 0 into the smaller levels. FxScrollTexture redraws its source on Update, which
 * pins the raster until End. AnimTexture needs Load before a bind, since binding reads the frame
 * count, and Update then moves every bound material along. The off-screen passes put fog and depth
 * states back while their own camera is still drawing. The Gs functions edit bit fields in
 * register images shared with the device state.
 */
#include "scene/texture_kit.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "core/debug_menu.h"
#include "core/game.h"
#include "platform/rand.h"
#include "scene/model_layer.h"
#include "scene/world.h"
#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/driver/kv2/kv2dma.h"
#include "vevuz/driver/kv2/kv2texcache.h"
#include "vevuz/src/baimage.h"
#include "vevuz/src/baimmedi.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/pipe/p2/p2im3d.h"
#include "vevuz/world/rpworld.h"

namespace {

constexpr int32_t kStateTexture = 1, kStateAddressing = 2, kStateDepthTest = 6, kStateDepthWrite = 8,
                  kStateSourceBlend = 10, kStateDestBlend = 11, kStateFog = 14;


// The frame of every texture camera: looking down -z.
void FrameSet(Frame* frame, const float right[3], const float up[3], const float at[3], Vector3 position) {
  if (!frame) return;
  Matrix m{};
  // The identity fills in whatever the matrix holds besides the four vectors set below. Applying
  // it with replace drops the frame's earlier placement, so placing a camera repeatedly does not
  // accumulate.
  RwMatrixSetIdentity(&m);
  m.right = {right[0], right[1], right[2]};
  m.up = {up[0], up[1], up[2]};
  m.at = {at[0], at[1], at[2]};
  m.pos = position;
  RwFrameMatrixApply(frame, &m, RwCombineReplace);
}

// Right is negated together with at, so right cross up still equals at: (-1, 0, 0) x (0, 1, 0) =
// (0, 0, -1). This is a half turn about y; negating at alone would mirror the picture.
const float kRight[3] = {-1, 0, 0}, kUp[3] = {0, 1, 0}, kAt[3] = {0, 0, -1};

}  // namespace

// ---- draw states ---------------------------------------------------------------------------

intptr_t DrawStateGet(int32_t state) {
  // Starts at 0 so that a fetch that writes nothing gives a defined value. The type is
  // pointer-wide because the texture state carries a raster pointer.
  intptr_t v = 0;
  RwDrawStateFetch(state, &v);
  return v;
}

void DrawStatePut(int32_t state, intptr_t value) { RwDrawStatePut(state, reinterpret_cast<void*>(value)); }

// ---- texture cameras ---------------------------------------------------------------------

void TextureCameraPlace(TextureCamera* camera, Vector3 position) {
  if (camera) FrameSet(camera->GetFrame(), kRight, kUp, kAt, position);
}

void TextureCameraOrient(TextureCamera* camera, const float right[3], const float up[3], const float at[3],
                         Vector3 position) {
  if (!camera) return;
  float r[3], u[3], a[3];
  auto unit = [](const float in[3], float out[3]) {
    const float len = std::sqrt(in[0] * in[0] + in[1] * in[1] + in[2] * in[2]);
    // (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8). A zero vector is copied as it is, which
    // avoids dividing by zero. The axes are scaled separately and not squared up against each
    // other, so the caller has to pass perpendicular ones.
    for (int i = 0; i < 3; ++i) out[i] = len > 0 ? in[i] / len : in[i];
  };
  unit(right, r);
  unit(up, u);
  unit(at, a);
  FrameSet(camera->GetFrame(), r, u, a, position);
}

// ---- MipTextureCamera -------------------------------------------------------------------

float MipTextureCamera::kValue = -6.0f;

MipTextureCamera::~MipTextureCamera() = default;

// With height 256 and smallest 32 the loop counts 128, 64 and 32, giving 4 levels. The v > 0 test
// ends it when smallest is zero or negative, and kMaxLevels keeps the result within the level
// arrays.
int MipTextureCamera::LevelCount(int h, int smallest) {
  int levels = 1;
  for (int v = h / 2; v >= smallest && v > 0 && levels < kMaxLevels; v /= 2) ++levels;
  return levels;
}

bool MipTextureCamera::Create(const char* name, int w, int h, int depth, int smallest) {
  width = w;
  height = h;
  levels = LevelCount(h, smallest);
  // Mipmapping and device state 5 are global settings, changed here only while the rasters are
  // made. Both are put back at the end on the failure path too, so a new early return would have
  // to restore them.
  const bool mipmapping = RwTextureMipmapSet(true);
  int32_t savedLevels = 0;
  RwKv2GsStateGet(5, &savedLevels);
  int32_t wanted = levels;
  RwKv2GsStateSet(5, &wanted);
  raster = RwRasterMake(w, h, depth, 0x8085);
  if (raster) {
    // The raster decides how many levels really exist, so its count replaces the computed one. The
    // clamp to 1 through kMaxLevels protects the indexing of the level arrays.
    levels = RwRasterMipCountGet(raster);
    if (levels < 1) levels = 1;
    if (levels > kMaxLevels) levels = kMaxLevels;
    camera = RwCameraMake();
    frame = RwFrameMake();
    RwObjectFrameSet(camera, frame);
    camera->frameBuffer = raster;
    // Its own depth buffer: the crowd is drawn with depth and nothing is saved around it.
    camera->zBuffer = RwRasterMake(w, h, 0, RwRasterTypeZBuffer);
    texture = ModelTextureFromRaster(raster);
    if (texture) {
      texture->filterAddressing = (texture->filterAddressing & ~0xFFu) | 4u;
      RwTextureNameAssign(texture, name);
    }
    for (int i = 0; i < levels; ++i) {
      // Each level halves both sides: a 128 x 64 picture has a 32 x 16 raster at i = 2. When one
      // cannot be made, its camera stays null, and GenerateMips skips that level by testing for
      // this.
      levelRaster[i] = RwRasterMake(w >> i, h >> i, depth, 0x85);
      if (!levelRaster[i]) {
        std::printf("MipMapTextCam: Mip raster failure! %d\n", i);
        continue;
      }
      levelCamera[i] = RwCameraMake();
      World::AddCamera(levelCamera[i]);
      RwCameraNearPlaneSet(levelCamera[i], 0.1f);
      RwCameraFarPlaneSet(levelCamera[i], 80.0f);
      const CameraVec2 window{0.5f, 0.5f};
      RwCameraViewWindowSet(levelCamera[i], &window);
      RwCameraProjectionSet(levelCamera[i], 2);
      levelFrame[i] = RwFrameMake();
      RwObjectFrameSet(levelCamera[i], levelFrame[i]);
      levelCamera[i]->frameBuffer = levelRaster[i];
      levelTexture[i] = RwTextureMake(levelRaster[i]);
      if (levelTexture[i]) levelTexture[i]->filterAddressing = (levelTexture[i]->filterAddressing & ~0xFFu) | 2u;
    }
  } else {
    DebugPrintf("MipTextureCamera::Create() Could not generate Raster");
  }
  RwKv2GsStateSet(5, &savedLevels);
  RwTextureMipmapSet(mipmapping);
  return raster != nullptr;
}

void MipTextureCamera::Begin() {
  if (!camera) return;
  // The bias is set again on every Begin because kValue is static and may have changed since:
  // SetKValue(2) makes it -4 for all mip cameras, from their next Begin.
  if (texture) RwKv2TextureLodBiasSet(texture, kValue);
  RwCameraDrawBegin(camera);
}

int MipTextureCamera::Pin() {
  if (!raster) return 0;
  Gs::TextureFlush();
  return RwKv2TexCacheRasterPin(raster, 1);
}

int MipTextureCamera::Unpin() {
  if (!raster) return 0;
  Gs::TextureFlush();
  return RwKv2TexCacheRasterPin(raster, 0);
}

// Every level is drawn straight from level 0, not from the level above it, so one skipped level
// does not spoil those below. Fog and depth states are read once before the loop, since each pass
// changes them.
void MipTextureCamera::GenerateMips() {
  const intptr_t depthTest = DrawStateGet(kStateDepthTest), depthWrite = DrawStateGet(kStateDepthWrite),
                 fog = DrawStateGet(kStateFog);
  for (int L = 1; L < levels; ++L) {
    if (!levelCamera[L] || !levelRaster[0]) continue;
    // The level raster stands for level L of the main raster during this pass, so what its camera
    // draws lands in the mip chain itself. Level 0 is aliased the same way to serve as the source.
    if (!RwKv2RasterMipAlias(levelRaster[L], raster, L)) continue;
    RwKv2RasterMipAlias(levelRaster[0], raster, 0);
    if (RwCameraDrawBegin(levelCamera[L])) {
      DrawStatePut(kStateDepthTest, 0);
      DrawStatePut(kStateDepthWrite, 0);
      DrawStatePut(kStateFog, 0);
      DrawStatePut(kStateSourceBlend, 2);
      DrawStatePut(kStateDestBlend, 1);
      // The quad covers the whole target, so the full picture is squeezed into width >> L by
      // height >> L. A 128 x 128 picture fills 32 x 32 at L = 2.
      DrawScreenQuad(levelCamera[L], levelRaster[0], 255, 0, 0, 0, float(width >> L), float(height >> L), -1);
      // Put back while the level camera still draws (states reach the device only then).
      DrawStatePut(kStateSourceBlend, 5);
      DrawStatePut(kStateDestBlend, 6);
      DrawStatePut(kStateFog, fog);
      DrawStatePut(kStateDepthTest, depthTest);
      DrawStatePut(kStateDepthWrite, depthWrite);
      RwCameraDrawEnd(levelCamera[L]);
    }
    // Both aliases are dropped even when the draw did not begin, because the next turn aliases
    // level 0 again.
    RwKv2RasterMipAliasClear(levelRaster[0]);
    RwKv2RasterMipAliasClear(levelRaster[L]);
  }
}

Texture* CameraRasterStill(Raster* from, int width, int height, uint16_t setBits) {
  // A size beyond the source is refused, since the copy below reads width pixels from each of
  // height rows.
  if (!from || from->depth != 16 || width <= 0 || height <= 0 || width > from->width || height > from->height)
    return nullptr;
  struct alignas(16) Quad {
    uint8_t bytes[16];
  };
  // Counts 16-byte blocks, rounded up: 10 x 5 pixels take 100 bytes, and (100 + 15) / 16 gives 7
  // blocks, or 112 bytes. Using Quad as the element type is what gives the buffer its alignment.
  std::vector<Quad> lent((size_t(from->width) * size_t(from->height) * 2 + 15) / 16);
  uint8_t* const own = from->pixels;
  from->pixels = lent.front().bytes;
  const uint8_t* in = RwRasterPixelsLock(from, 0, RwRasterLockRead);
  Raster* still = in ? RwRasterMake(width, height, 16, 0x104) : nullptr;
  uint8_t* out = still ? RwRasterPixelsLock(still, 0, RwRasterLockWrite) : nullptr;
  Texture* texture = nullptr;
  if (in && out) {
    for (int row = 0; row < height; ++row) {
      // Rows are found through each raster's own stride, because the copy can be narrower than the
      // source and either may pad its rows.
      const auto* src = reinterpret_cast<const uint16_t*>(in + row * from->stride);
      auto* dst = reinterpret_cast<uint16_t*>(out + row * still->stride);
      for (int x = 0; x < width; ++x) dst[x] = uint16_t(src[x] | setBits);
    }
    RwRasterPixelsUnlock(still);
    texture = ModelTextureFromRaster(still);
  } else if (still) {
    RwRasterFree(still);
  }
  if (in) RwRasterPixelsUnlock(from);
  // Every path after the buffer was lent reaches this line. The vector is freed on return, so
  // leaving its address in the raster would make the pixel pointer dangle.
  from->pixels = own;
  return texture;
}

// ---- FxScrollTexture --------------------------------------------------------------------

FxScrollTexture::~FxScrollTexture() {
  delete camera;
  if (source) RwTextureRelease(source);
}

float FxScrollTexture::Advance(float o, float dt, float rate) {
  // From -0.95 a step of 0.1 gives -1.05, which wraps to -0.05. It loops because a long dt can
  // pass several whole lengths; exactly -1 is left alone.
  o -= dt * rate;
  while (o < -1.0f) o += 1.0f;
  return o;
}

EngineCamera* FxScrollTexture::Create(Texture* src, const char* name, int dir, int depth, float rate) {
  if (!src) {
    DebugPrintf("FxScrollTexture() NULL Texture passed in\n");
    return nullptr;
  }
  direction = dir;
  speed = rate;
  source = src;
  // Takes a reference that the destructor releases, so the source outlives its other users. It is
  // taken before the camera is made, and a failed Create still leaves source set for that release.
  ++src->refCount;
  width = float(TextureGetWidth(src));
  height = float(TextureGetHeight(src));
  const RwRGBA white{255, 255, 255, 255};
  const float xs[4] = {0, 0, width, width}, ys[4] = {0, height, 0, height};
  // The corners run top left, bottom left, top right, bottom right, the order a triangle strip
  // needs. Positions stay fixed from here on; Update rewrites only the texture coordinates.
  for (int i = 0; i < 4; ++i) Im2DVertexSet(&vertices[i], xs[i], ys[i], 1, 1, white, 0, 0);
  camera = new TextureCamera;
  EngineCamera* made = camera->Create(int(width), int(height), depth, name, 2);
  if (!made) return nullptr;
  camera->SetNearClip(0.1f);
  camera->SetFarClip(50.0f);
  if (Texture* t = camera->GetTexture()) t->filterAddressing = (t->filterAddressing & ~0xFFFFu) | 0x1102u;
  World::AddCamera(made);
  TextureCameraPlace(camera, Vector3{0, 0, 5});
  camera->SetEngineViewWindow(0.5f, 0.5f);
  camera->SetProjection(2);
  return made;
}

void FxScrollTexture::Update(EngineCamera* drawing, float dt) {
  if (!camera || !camera->GetEngineCamera()) return;
  camera->Pin();
  // The caller's camera has to stop drawing before this one starts, and it is resumed at the end
  // even if this draw fails to begin. Pass null when no camera is drawing.
  if (drawing) RwCameraDrawEnd(drawing);
  const uint32_t clear = 0;
  RwCameraTargetsClear(camera->GetEngineCamera(), &clear, RwCameraClearImage);
  if (RwCameraDrawBegin(camera->GetEngineCamera())) {
    DrawStatePut(kStateTexture, reinterpret_cast<intptr_t>(source ? source->raster : nullptr));
    const intptr_t fog = DrawStateGet(kStateFog), depthTest = DrawStateGet(kStateDepthTest), depthWrite = DrawStateGet(kStateDepthWrite);
    DrawStatePut(kStateFog, 0);
    DrawStatePut(kStateDepthTest, 0);
    DrawStatePut(kStateDepthWrite, 0);
    DrawStatePut(kStateSourceBlend, 2);
    DrawStatePut(kStateDestBlend, 1);
    DrawStatePut(kStateAddressing, 1);
    const float o = offset;
    // The span from o to o + 1 is one whole texture length, so the wrap in Advance does not show
    // as a jump on a repeating texture. A nonzero direction puts the offset into v, zero puts it
    // into u.
    const float us[4] = {0, 0, 1, 1}, vs[4] = {o, o + 1, o, o + 1};
    for (int i = 0; i < 4; ++i) {
      vertices[i].u = direction ? us[i] : vs[i];
      vertices[i].v = direction ? vs[i] : us[i];
    }
    // Advanced after the coordinates were taken, so the first draw shows offset 0. If the draw did
    // not begin, the offset stays where it was.
    offset = Advance(offset, dt, speed);
    RwIm2DPrimDraw(RwPrimTypeTriStrip, vertices, 4);
    DrawStatePut(kStateSourceBlend, 5);
    DrawStatePut(kStateDestBlend, 6);
    DrawStatePut(kStateFog, fog);
    DrawStatePut(kStateDepthTest, depthTest);
    DrawStatePut(kStateDepthWrite, depthWrite);
    RwCameraDrawEnd(camera->GetEngineCamera());
  }
  if (drawing) RwCameraDrawBegin(drawing);
}

void FxScrollTexture::End() {
  if (camera) camera->Unpin();
}

// ---- AnimTexture ------------------------------------------------------------------------

AnimTexture::~AnimTexture() {
  delete[] frames;
  delete[] materials;
  delete[] phases;
  delete[] offsets;
}

void AnimTexture::Load(const char* folder, const char* name, int count, float fps) {
  frameCount = count;
  framesPerSecond = fps;
  delete[] frames;
  // At least one slot is made and all start null, so index 0, which FrameOf gives for an empty
  // animation, can still be read.
  frames = new Texture*[size_t(count > 0 ? count : 1)]();
  RwImageSearchPathSet(folder);
  failures = 0;
  for (int i = 1; i <= count; ++i) {
    char frame[64];
    // File numbers start at 01 while the array starts at 0, so the picture ending in _01 goes to
    // frames[0]. The search path has to be set before these lookups.
    std::snprintf(frame, sizeof frame, "%s_%02d", name, i);
    frames[i - 1] = ModelTextureFind(frame, nullptr);
    if (!frames[i - 1]) {
      ++failures;
      PictureRefused("AnimTexture::Load", folder, frame, "the animation skips that frame");
    }
  }
  char report[160];
  std::snprintf(report, sizeof report, "AnimTexture: %d failures for %s/%s\n", failures, folder, name);
  (void)report;
}

namespace {
// Compares the name of the texture, not of the material, and ignores case. A material without a
// texture never matches. Update replaces that texture, so a later search sees the name of the
// frame then bound.
bool PrefixMatch(const RpMaterialObj* m, const char* prefix) {
  const Texture* t = m ? m->texture : nullptr;
  const size_t n = std::strlen(prefix);
  return t && std::strlen(t->name) >= n && strncasecmp(t->name, prefix, n) == 0;
}
}  // namespace

// Replaces any earlier binding, so one AnimTexture serves either the last world or the last clump
// it was given. The materials themselves are borrowed and have to outlive the binding.
void AnimTexture::Bind(const std::vector<RpMaterialObj*>& found) {
  delete[] materials;
  delete[] phases;
  delete[] offsets;
  materialCount = int16_t(found.size());
  materials = new RpMaterialObj*[found.size() + 1];
  phases = new float[found.size() + 1];
  offsets = new float[found.size() + 1];
  for (size_t i = 0; i < found.size(); ++i) {
    materials[i] = found[i];
    // Staggers the start: materials 0, 1 and 2 begin at 0, 1.2 and 2.4 and so show frames 0, 1 and
    // 2. Later ones can start beyond the frame count, which FrameOf handles with its remainder.
    phases[i] = float(i) * 1.2f;
    offsets[i] = float(plat::Rand()) * (1.0f / 2147483648.0f) * float(frameCount);
  }
}

void AnimTexture::BindWorld(RpWorldObj* world, const char* prefix) {
  if (!prefix || !world) return;
  // The visitor is a plain callback and its lambda captures nothing, so the prefix and the result
  // list travel through the data pointer.
  struct Search {
    const char* prefix;
    std::vector<RpMaterialObj*> found;
  } search{prefix, {}};
  RpWorldVisitMaterials(
      world,
      [](RpMaterialObj* m, void* data) {
        auto* s = static_cast<Search*>(data);
        if (PrefixMatch(m, s->prefix)) s->found.push_back(m);
        return m;
      },
      &search);
  Bind(search.found);
}

void AnimTexture::BindClump(RpClumpObj* clump, const char* prefix) {
  if (!prefix || !clump) return;
  PointerList all;
  ClumpCollectMaterials(clump, &all);
  std::vector<RpMaterialObj*> found;
  for (int i = 0; i < all.count; ++i) {
    auto* m = static_cast<RpMaterialObj*>(all.items[i]);
    if (PrefixMatch(m, prefix)) found.push_back(m);
  }
  // Releases the list only after the matching materials were copied into found.
  all.Release();
  Bind(found);
}

// Phase 13.7 with 12 frames gives 13 % 12 = 1. The count test avoids a remainder by zero.
int AnimTexture::FrameOf(float phase, int count) { return count > 0 ? int(phase) % count : 0; }

void AnimTexture::Update() {
  for (int i = 0; i < materialCount; ++i) {
    Texture* t = frames ? frames[FrameOf(phases[i], frameCount)] : nullptr;
    // A frame that failed to load is null, and the material then keeps the texture it had until
    // the next loaded frame comes up.
    if (t) RpMaterialTextureBind(materials[i], t);
    phases[i] += framesPerSecond * Game_FrameTime;
    // At 10 frames a second and a frame time of 1/60 the phase grows by about 0.17 a call, so a
    // picture lasts about six calls. One length at most is taken off per call; FrameOf covers a
    // phase still at or above the count.
    if (phases[i] > float(frameCount)) phases[i] -= float(frameCount);
  }
}

// ---- Gs -----------------------------------------------------------------------------------

namespace {
uint64_t s_frame = 0, s_test = 0;

// The images start from the device's: the frame image names the buffer being drawn.
void ImagesTake() {
  if (Kv2DeviceState* s = RwKv2DeviceStateGet()) {
    s_frame = s->frameImage;
    s_test = s->testImage;
  }
}

void Send2(uint8_t reg1, uint8_t reg2, uint64_t value) {
  // The packet is opened for exactly the number of registers that follow. A zero reg2 means that
  // only the first is written.
  if (!RwKv2GsPacketBegin(reg2 ? 2 : 1)) return;
  RwKv2DmaPacketReg(reg1, value);
  if (reg2) RwKv2DmaPacketReg(reg2, value);
}
}  // namespace

namespace Gs {

void TextureFlush() {
  if (RwKv2GsPacketBegin(1)) RwKv2DmaPacketReg(Kv2RegTexFlush, 0);
}

int RenderStateSet(int kind, uint32_t value) {
  // Reads the device's images afresh, so the bits this call does not touch keep what others have
  // set since the last one.
  ImagesTake();
  uint64_t mask = s_frame >> 32;
  switch (kind) {
    // The register's mask marks protected bits, the opposite of the caller's value, hence the
    // inversion. Kind 1 changes only the top byte and kind 2 only the lower three: kind 1 with
    // value 0 protects the top byte and leaves the rest as it was.
    case 1: mask = (mask & 0x00FFFFFFull) | (uint64_t(~value) & 0xFF000000ull); break;
    case 2: mask = (mask & 0xFF000000ull) | (uint64_t(~value) & 0x00FFFFFFull); break;
    case 3: mask = uint64_t(~value) & 0xFFFFFFFFull; break;
    case 4: s_test = (s_test & ~1ull) | (value ? 1ull : 0ull); break;
    case 5:
      // A value too large for its field is refused before the image changes and before anything is
      // sent. Kind 6 instead reduces its value modulo 256, so 300 is stored as 44.
      if (value > 7) return 0;
      s_test = (s_test & ~0xEull) | uint64_t(value) << 1;
      break;
    case 6: s_test = (s_test & ~0xFF0ull) | uint64_t(value % 256) << 4; break;
    case 7:
      if (value > 3) return 0;
      s_test = (s_test & ~0x3000ull) | uint64_t(value) << 12;
      break;
    case 8: s_test = (s_test & ~0x4000ull) | (value ? 0x4000ull : 0); break;
    case 9:
      if (value > 1) return 0;
      s_test = (s_test & ~0x8000ull) | uint64_t(value) << 15;
      break;
    default: return 0;
  }
  if (kind <= 3) {
    // The mask occupies the upper 32 bits, and the lower half, which names the buffer, goes back
    // unchanged. The device's copy is updated as well, or the next ImagesTake would bring back the
    // old mask.
    s_frame = (s_frame & 0xFFFFFFFFull) | mask << 32;
    Send2(Kv2RegFrame1, Kv2RegFrame2, s_frame);
    if (Kv2DeviceState* s = RwKv2DeviceStateGet()) s->frameImage = s_frame;
  } else {
    Send2(Kv2RegTest1, 0, s_test);
    if (Kv2DeviceState* s = RwKv2DeviceStateGet()) s->testImage = s_test;
  }
  return 1;
}

uint64_t FrameImage() { return s_frame; }
uint64_t TestImage() { return s_test; }

}  // namespace Gs
