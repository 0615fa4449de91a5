/*
 * Simulates and draws two kinds of short-lived particles and keeps a layer of lasting ground
 * marks. Each particle system threads a fixed pool onto a free list and a live list: Emit moves a
 * node to the live list, and Render steps, projects, batches and ages the live nodes, returning
 * expired ones. Render is therefore the clock too and should run once a frame. FieldWear instead
 * rewrites triangles of one loaded geometry in place, with vertex alpha switching each mark on or
 * off.
 */
#include "scene/particles.h"

#include <cmath>
#include <cstdio>

#include "core/debug_menu.h"
#include "core/timer.h"
#include "scene/model_layer.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/baimage.h"
#include "vevuz/src/baimmedi.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/pipe/p2/p2im3d.h"
#include "vevuz/src/plcore/bavector.h"

float PTXPuff::dampen = 0.8f, PTXPuff::sizeInit = 1000.0f, PTXPuff::growRate = 1.0f, PTXPuff::fadeRate = 219.0f,
      PTXPuff::multiplier = 3.0f;
int PTXPuff::red = 173, PTXPuff::green = 118, PTXPuff::blue = 80;
float PTXClump::size = 175.0f, PTXClump::dampen = 0.8f, PTXClump::dampenY = 0.37f, PTXClump::clampSize = 1.0f,
      PTXClump::velocityClamp = 0.1f, PTXClump::scaleVelocity = 30.0f, PTXClump::startSize = 170.0f,
      PTXClump::sliderTolerance = 0.05f, PTXClump::liftTolerance = 0.0f;
int PTXClump::variantCounter = 0;
int FieldWear::enabled = 1;

namespace {

constexpr const char* kCommonFolder = "data/stadiums/common/";
constexpr int32_t kStateTextureRaster = 1, kStateDepthTest = 6, kStateVertexAlpha = 12, kStateFog = 14,
                  kStateCull = 20;
void* V(intptr_t v) { return reinterpret_cast<void*>(v); }

// A state saved and set, put back by the destructor.
struct SavedState {
  int32_t state, value = 0;
  SavedState(int32_t s, intptr_t v) : state(s) {
    RwDrawStateFetch(s, &value);
    RwDrawStatePut(s, V(v));
  }
  ~SavedState() { RwDrawStatePut(state, V(value)); }
};

Texture* CommonTexture(const char* name) {
  RwImageSearchPathSet(kCommonFolder);
  Texture* t = ModelTextureFind(name, nullptr);
  if (!t) PictureRefused("CommonTexture", kCommonFolder, name, "those particles are not drawn");
  return t;
}

// Screen point and depth of a world point; false unless 0.5 < z < 500 and on screen.
bool Project(const EngineCamera* camera, const Vec3& p, float* sx, float* sy, float* z) {
  const Vector3 w{p.x, p.y, p.z};
  Vector3 v;
  RwVec3PointsTransform(&v, &w, 1, &camera->viewMatrix);
  *z = v.z;
  // The negated range also refuses a NaN depth, and it comes before the divisions, so z cannot be
  // zero there. With x = 5 and z = 10 the screen x is 320.
  if (!(v.z > 0.5f && v.z < 500.0f)) return false;
  *sx = 640.0f * v.x / v.z;
  *sy = 448.0f * v.y / v.z;
  return *sx > 0 && *sx < 640 && *sy > 0 && *sy < 448;
}

template <class P>
void FreeListBuild(P* pool, int n, P** freeList, P** live) {
  *live = nullptr;
  *freeList = nullptr;
  for (int i = n - 1; i >= 0; --i) {
    pool[i].next = *freeList;
    *freeList = &pool[i];
  }
}

template <class P>
P* Take(P** freeList, P** live) {
  // The newest particle goes to the head of the live list. A reused node keeps its old values, so
  // each Emit must set whatever Render will read.
  P* p = *freeList;
  if (!p) return nullptr;
  *freeList = p->next;
  p->next = *live;
  *live = p;
  return p;
}

template <class P>
int Count(const P* p) {
  int n = 0;
  for (; p; p = p->next) ++n;
  return n;
}

}  // namespace

// ---- dust ----------------------------------------------------------------------------------

PTXPuff* PTXPuff::Instance() {
  static PTXPuff* system = [] {
    auto* s = new PTXPuff;
    FreeListBuild(s->pool, kCapacity, &s->freeList, &s->live);
    s->texture = CommonTexture("ptxPuffBLOWME");
    return s;
  }();
  return system;
}

void PTXPuff::AddTuning() {
  DebugMenu* page = DebugMenu_AddSubMenu(&g_DebugMenuRoot, "PTXPuff");
  if (!page) return;
  DebugMenu_AddFloat(page, "Dampen", &dampen, nullptr, nullptr, 0.01f);
  DebugMenu_AddFloat(page, "SIZE init", &sizeInit, nullptr, nullptr, 10.0f);
  DebugMenu_AddFloat(page, "GrowRate", &growRate, nullptr, nullptr, 0.1f);
  DebugMenu_AddFloat(page, "FadeRate", &fadeRate, nullptr, nullptr, 1.0f);
  DebugMenu_AddFloat(page, "Multiplier", &multiplier, nullptr, nullptr, 0.1f);
  DebugMenu_AddIntStep(page, "Red", &red, 1, nullptr, nullptr);
  DebugMenu_AddIntStep(page, "Green", &green, 1, nullptr, nullptr);
  DebugMenu_AddIntStep(page, "Blue", &blue, 1, nullptr, nullptr);
}

void PTXPuff::Emit(const Vec3& position, const Vec3& velocity, int white, float opacity, float sizeArg) {
  Particle* p = Take(&freeList, &live);
  if (!p) return;
  // A start below the ground is raised to y = 0 and a downward speed is removed; Render has no
  // ground test for puffs.
  p->position = Vec3{position.x, position.y < 0 ? 0.0f : position.y, position.z};
  p->velocity = Vec3{velocity.x, velocity.y < 0 ? 0.0f : velocity.y, velocity.z};
  p->white = int16_t(white);
  p->size = sizeArg;
  p->alpha = opacity * 255.0f;
}

int PTXPuff::LiveCount() const { return Count(live); }

void PTXPuff::Render(EngineCamera* camera, float dt) {
  drawn = 0;
  static const float kU[6] = {0, 1, 0, 1, 0, 1}, kV[6] = {0, 0, 1, 1, 1, 0};
  static const float kDx[6] = {-1, 1, -1, 1, -1, 1}, kDy[6] = {-1, -1, 1, 1, 1, -1};
  // link is the address of the pointer that leads to p, which lets a node be cut out without
  // tracking its predecessor, the head included.
  Particle** link = &live;
  while (Particle* p = *link) {
    p->position = Vec3{p->position.x + p->velocity.x * dt, p->position.y + p->velocity.y * dt,
                       p->position.z + p->velocity.z * dt};
    // Damping is per call and not scaled by dt: at 0.8 a speed of 10 is 8 after one Render and 6.4
    // after two.
    p->velocity = Vec3{p->velocity.x * dampen, p->velocity.y * dampen, p->velocity.z * dampen};
    float sx, sy, z;
    if (camera && Project(camera, p->position, &sx, &sy, &z)) {
      // Half the side in pixels: size 1000 at z = 40 gives 12.5. At z = 1 it gives 500, which the
      // next test leaves undrawn, though the puff still ages.
      const float h = p->size / z * 0.5f;
      if (h < 400.0f) {
        const float d = (1.0f / z) * camera->zScale + camera->zShift;
        const RwRGBA c = p->white ? RwRGBA{255, 255, 255, 0} : RwRGBA{uint8_t(red), uint8_t(green), uint8_t(blue), 0};
        // Opacity must lie within 0 to 1, because the mask keeps just the low byte: 1.5 would give
        // 382 and be drawn as 126.
        const uint8_t a = uint8_t(int(p->alpha) & 0xFF);
        for (int k = 0; k < 6; ++k)
          Im2DVertexSet(&vertices[drawn * 6 + k], sx + kDx[k] * h, sy + kDy[k] * h, d, 1.0f / d,
                        RwRGBA{c.red, c.green, c.blue, a}, kU[k], kV[k]);
        ++drawn;
      }
    }
    p->alpha -= fadeRate * dt;
    p->size += dt * growRate * p->size;
    if (p->alpha < 0) {
      *link = p->next;
      // The successor is already stored in *link, so p->next can be reused for the free list, and
      // link stays put to visit that successor next.
      p->next = freeList;
      freeList = p;
    } else {
      link = &p->next;
    }
  }
  if (drawn == 0) return;
  // Each SavedState puts its value back when the function returns, after the draw.
  SavedState cull(kStateCull, 1), alpha(kStateVertexAlpha, 1), fog(kStateFog, 0);
  if (texture) RwDrawStatePut(kStateTextureRaster, texture->raster);
  RwIm2DPrimDraw(RwPrimTypeTriList, vertices, drawn * 6);
}

// ---- dirt ----------------------------------------------------------------------------------

PTXClump* PTXClump::Instance() {
  static PTXClump* system = [] {
    auto* s = new PTXClump;
    FreeListBuild(s->pool, kCapacity, &s->freeList, &s->live);
    s->texture = CommonTexture("ptxClump");
    return s;
  }();
  return system;
}

void PTXClump::AddTuning() {
  DebugMenu* page = DebugMenu_AddSubMenu(&g_DebugMenuRoot, "PTXClump");
  if (!page) return;
  DebugMenu_AddFloat(page, "SIZE", &size, nullptr, nullptr, 1.0f);
  DebugMenu_AddFloat(page, "Dampen", &dampen, nullptr, nullptr, 0.01f);
  DebugMenu_AddFloat(page, "DampenY", &dampenY, nullptr, nullptr, 0.01f);
  DebugMenu_AddFloat(page, "ClampSize", &clampSize, nullptr, nullptr, 1.0f);
  DebugMenu_AddFloat(page, "VelocityClamp", &velocityClamp, nullptr, nullptr, 0.1f);
  DebugMenu_AddFloat(page, "ScaleVelocity", &scaleVelocity, nullptr, nullptr, 1.0f);
  DebugMenu_AddFloat(page, "sfStartSize", &startSize, nullptr, nullptr, 1.0f);
  DebugMenu_AddFloat(page, "SliderTole", &sliderTolerance, nullptr, nullptr, 0.01f);
  DebugMenu_AddFloat(page, "Lift Tolerance", &liftTolerance, nullptr, nullptr, 0.01f);
}

void PTXClump::Emit(const Vec3& position, const Vec3& velocity, int stop, float life) {
  Particle* p = Take(&freeList, &live);
  if (!p) return;
  p->position = position;
  p->velocity = velocity;
  p->stop = uint8_t(stop);
  p->life = life;
  // The four pictures are dealt out in turn by a counter that all instances share.
  p->variant = uint8_t(variantCounter & 0xFF);
  variantCounter = (variantCounter + 1) % 4;
}

int PTXClump::LiveCount() const { return Count(live); }

void PTXClump::Render(EngineCamera* camera, float dt) {
  const int64_t start = Timer::Ticks();
  drawn = 0;
  // Each row holds three u,v pairs that pick one quarter of the texture; row 0 covers u 0 to 0.5
  // and v 0.5 to 1.
  static const float kUV[4][6] = {{0.25f, 0.5f, 0, 1, 0.5f, 1},
                                  {0.75f, 0.5f, 0.5f, 1, 1, 1},
                                  {0.25f, 0, 0, 0.5f, 0.5f, 0.5f},
                                  {0.75f, 0, 0.5f, 0.5f, 1, 0.5f}};
  Particle** link = &live;
  while (Particle* p = *link) {
    // The landing response comes before the move, so the new position uses the corrected velocity.
    // A fall at -10 becomes a rise at 3.7 with dampenY 0.37, unless stop is set, which clears all
    // three components.
    if (p->position.y < 0) {
      float& vy = p->velocity.y;
      if (std::fabs(vy) > velocityClamp) {
        if (p->stop) p->velocity = Vec3{0, 0, 0};
        else vy = -dampenY * vy;
      } else {
        // The gravity step further down acts only above y = 0, so a lump settled here no longer
        // falls and just slides on, damped at each call.
        vy = 0;
      }
      p->velocity.x *= dampen;
      p->velocity.z *= dampen;
    }
    p->position = Vec3{p->position.x + p->velocity.x * dt, p->position.y + p->velocity.y * dt,
                       p->position.z + p->velocity.z * dt};
    float sx, sy, z;
    if (camera && Project(camera, p->position, &sx, &sy, &z)) {
      // Size 175 at z = 40 gives 4.375 pixels. Far lumps are held at clampSize, and those of 20
      // pixels or more, here z of 8.75 or less, are moved and aged but not drawn.
      float h = size / z;
      if (h < clampSize) h = clampSize;
      if (h < 20.0f) {
        const float d = (1.0f / z) * camera->zScale + camera->zShift;
        // Opaque until the last second, then faded with the remaining life: 0.5 gives 127.
        const uint8_t a = p->life < 1.0f ? uint8_t(int(p->life * 255.0f) & 0xFF) : 255;
        const float* uv = kUV[p->variant & 3];
        const float px[3] = {sx, sx - h, sx + h}, py[3] = {sy, sy - h, sy - h};
        for (int k = 0; k < 3; ++k)
          Im2DVertexSet(&vertices[drawn * 3 + k], px[k], py[k], d, 1.0f / d, RwRGBA{255, 255, 255, a}, uv[2 * k],
                        uv[2 * k + 1]);
        ++drawn;
      }
    }
    if (p->position.y > 0) p->velocity.y -= 27.0f * dt;
    p->life -= dt;
    if (p->life < 0) {
      *link = p->next;
      p->next = freeList;
      freeList = p;
    } else {
      link = &p->next;
    }
  }
  if (drawn > 0) {
    SavedState cull(kStateCull, 1), alpha(kStateVertexAlpha, 1), depth(kStateDepthTest, 1), fog(kStateFog, 0);
    if (texture) RwDrawStatePut(kStateTextureRaster, texture->raster);
    RwIm2DPrimDraw(RwPrimTypeTriList, vertices, drawn * 3);
  }
  const int64_t took = Timer::Ticks() - start;
  if (took > longestTicks) longestTicks = took;
}

// ---- field wear ----------------------------------------------------------------------------

FieldWear* FieldWear::Instance() {
  static FieldWear* layer = new FieldWear;
  if (!layer->loadTried) {
    // Set before loading, so a failed load is not tried again on each call.
    layer->loadTried = true;
    layer->LoadFrom(ClumpLoad("data/stadiums/common/wearfieldptx.dff", kCommonFolder));
  }
  return layer;
}

void FieldWear::LoadFrom(RpClumpObj* clump) {
  loadTried = true;
  model = nullptr;
  geometry = nullptr;
  triangleCount = 0;
  if (!clump) return;
  atomics.Release();
  ClumpCollectAtomics(clump, &atomics);
  RpGeometryObj* g = atomics.count > 0 ? static_cast<RpAtomicObj*>(atomics.items[0])->geometry : nullptr;
  const int n = g ? g->numVertices : 0;
  // n is 0 without a geometry, so the count test also keeps g->preLitLum from being read through
  // null.
  if (n != kVertices || !g->preLitLum) {
    std::printf("Ptxwear dff has %d verts instead of 3072!\n", n);
    return;
  }
  model = clump;
  geometry = g;
  triangleCount = kVertices / 3;
  RpGeometryEditBegin(g, 10);
  // Marks start hidden at alpha 0; Add shows one by raising its three vertices to 255.
  for (int i = 0; i < n; ++i) g->preLitLum[i] = RwRGBA{255, 255, 255, 0};
  RpGeometryEditEnd(g);
}

int FieldWear::Add(int kind, const Vec3& p, const Vec3& direction, int flag, float width, float length) {
  if (!model) return 0;
  kind = kind < 0 ? 0 : kind > 3 ? 3 : kind;
  // Flagged and unflagged marks have separate rings of 128 slots, so neither overwrites the other;
  // once a ring is full, the next mark reuses its first slot.
  int32_t& counter = flag ? nextFlagged[kind] : nextUnflagged[kind];
  if (counter >= 128) counter = 0;
  const int slot = counter++ + (flag ? 128 : 0);
  RpGeometryEditBegin(geometry, 10);
  // Height is dropped to lay the mark flat. A vertical or zero direction leaves v and s at zero,
  // so the three vertices coincide and the mark has no area, yet it takes a slot and returns 1.
  Vec3 v{direction.x, 0.0f, direction.z};
  const float l = std::sqrt(v.x * v.x + v.z * v.z);
  if (l > 0) v = Vec3{v.x / l, 0, v.z / l};
  Vec3 s{v.z, 0, -v.x};
  const float sl = std::sqrt(s.x * s.x + s.z * s.z);
  if (sl > 0) s = Vec3{s.x / sl, 0, s.z / sl};
  // Each kind owns 256 triangles. Kind 2, flagged, with its counter at 5 gives slot 133, triangle
  // 645 and vertices 1935 to 1937.
  const int t = kind * 256 + slot;
  Vector3* verts = geometry->morphTarget[0].verts;
  verts[3 * t] = Vector3{p.x - s.x * width / 2, 0, p.z - s.z * width / 2};
  verts[3 * t + 1] = Vector3{p.x + s.x * width / 2, 0, p.z + s.z * width / 2};
  verts[3 * t + 2] = Vector3{p.x + v.x * length, 0, p.z + v.z * length};
  for (int k = 0; k < 3; ++k) geometry->preLitLum[3 * t + k].alpha = 255;
  RpGeometryEditEnd(geometry);
  return 1;
}

void FieldWear::Render() {
  if (model && triangleCount != 0 && enabled) RpClumpDraw(model);
}

void FieldWear::ClearKind(int kind) {
  if (kind < 0 || kind > 3) return;
  nextUnflagged[kind] = 0;
  if (!model) return;
  RpGeometryEditBegin(geometry, 10);
  // 256 triangles of 3 vertices make 768 per kind, so kind 1 spans 768 to 1535, flagged marks
  // included. Positions are kept; alpha alone hides them.
  for (int i = kind * 768; i < (kind + 1) * 768; ++i) geometry->preLitLum[i].alpha = 0;
  RpGeometryEditEnd(geometry);
}

void FieldWear::Reset() {
  for (int k = 0; k < 4; ++k) ClearKind(k);
}
