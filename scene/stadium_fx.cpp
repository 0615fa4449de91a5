/*
 * Draws lens flares, light-tower glows and fountain jets, each set up by a Create call and then
 * drawn by Render. Flares are projected to the screen anew in each Render, into one static vertex
 * array that all LightFlare objects share, while glow quads are built once in world space. A
 * fountain stays undrawn until Burst gives its jets random waits; Render then counts the waits up
 * and plays each jet's animation once. Flares and glows switch depth and fog off while they draw,
 * then set the states again for whatever is drawn next.
 */
#include "scene/stadium_fx.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/asset_loading.h"
#include "core/debug_menu.h"
#include "core/game.h"
#include "models/anim_animation.h"
#include "platform/rand.h"
#include "scene/model_layer.h"
#include "scene/texture_kit.h"
#include "vevuz/src/baimage.h"
#include "vevuz/src/baimmedi.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/baframe.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/pipe/p2/p2im3d.h"
#include "vevuz/src/plcore/bamatrix.h"
#include "vevuz/world/rpworld.h"

const float kFountainAna[3][3] = {{-75.477f, 28.704f, -413.872f}, {-50.21f, 21.623f, -394.876f}, {-61.661f, 25.81f, -381.938f}};
// Height i is the vertical scale of jet i in the table above, so both lists must keep the same
// order.
const float kFountainAnaHeights[3] = {3, 2, 1.5f};
const float kFountainKc[8][3] = {{180.863f, 32.562f, -311.599f}, {162.821f, 32.562f, -322.873f},
                                 {144.799f, 32.562f, -334.147f}, {126.737f, 32.562f, -345.421f},
                                 {108.694f, 32.562f, -356.695f}, {90.652f, 32.562f, -367.969f},
                                 {-70.196f, 32.562f, -386.58f},  {-84.185f, 32.562f, -379.243f}};
const float kFountainKcHeights[8] = {2.1f, 2.3f, 2.2f, 2.4f, 2.5f, 2.0f, 2.3f, 2.5f};
const float kFountainCol[6][3] = {{-20.851f, 0, -382.384f}, {-9.758f, 0, -385.339f}, {-1.713f, 0, -386.783f},
                                  {11.677f, 0, -386.783f},  {19.968f, 0, -381.938f}, {-26.854f, 0, -382.185f}};
const float kFountainColHeights[6] = {1.2f, 1.4f, 1.3f, 1.5f, 1.4f, 1.3f};

namespace {

constexpr int32_t kStateTexture = 1, kStateDepthTest = 6, kStateDepthWrite = 8, kStateSourceBlend = 10,
                  kStateDestBlend = 11, kStateFog = 14;


// A texture looked up in a folder; the search path is put back.
Texture* FindIn(const char* folder, const char* name) {
  char kept[300];
  const char* previous = RwImageSearchPathGet();
  // Copied before the path changes, so putting it back does not depend on the returned pointer
  // still holding the old text.
  std::snprintf(kept, sizeof kept, "%s", previous ? previous : "");
  RwImageSearchPathSet(folder);
  Texture* t = ModelTextureFind(name, nullptr);
  RwImageSearchPathSet(kept);
  return t;
}

}  // namespace

// ---- LightFlare ------------------------------------------------------------------------------

Im2DVertex LightFlare::vertices[LightFlare::kVertexCapacity];
// Steps along the line through the screen centre, in units of 1.5 times the light's distance from
// it. An offset of 2/3 would be the centre itself; -0.3 lies outside the light and 1.2 on the far
// side. A light at x = 420 has dx = -150, so offset 1.0 lands at x = 270.
const float LightFlare::kOffsets[kElements] = {-0.3f, 0.3f, 0.6f, 0.7f, 0.9f, 1.0f, 1.2f};
const float LightFlare::kScales[kElements] = {0.4f, 0.2f, 0.1f, 0.5f, 0.7f, 0.9f, 0.8f};

// Keeps the pointer to the 3 * n coordinates, which Render reads each time, so the array must
// outlive this object.
void LightFlare::Create(int n, const char* folder, const char* name, const float* where, float size) {
  count = n;
  positions = where;
  halfSize[0] = halfSize[1] = halfSize[2] = size * 0.5f;
  texture = FindIn(folder, name);
  if (!texture) PictureRefused("LightFlare", folder, name, "the lights shine without flares");
}

void LightFlare::Render(EngineCamera* camera) {
  vertexCount = 0;
  if (!positions || !camera) return;
  const Matrix& m = camera->viewMatrix;
  for (int i = 0; i < count; ++i) {
    const float* p = positions + 3 * i;
    const float z = p[0] * m.right.z + p[1] * m.up.z + p[2] * m.at.z + m.pos.z;
    // Lights behind or very near the camera are dropped before the division by z. Written as a
    // negated test, it also rejects NaN.
    if (!(z > 0.5f)) continue;
    const float x = 640.0f * (p[0] * m.right.x + p[1] * m.up.x + p[2] * m.at.x + m.pos.x) / z;
    if (!(x > 0 && x < 640)) continue;
    const float y = 448.0f * (p[0] * m.right.y + p[1] * m.up.y + p[2] * m.at.y + m.pos.y) / z;
    if (!(y > 0 && y < 448)) continue;
    const float d = std::sqrt((x - 320) * (x - 320) + (y - 224) * (y - 224));
    // Elements grow as the light nears the screen's edge: the factor is 0.2 at the centre and 1.2
    // at 320 pixels from it.
    const float g = d / 320.0f + 0.2f;
    const float dx = -(x - 320) * 1.5f, dy = -(y - 224) * 1.5f;
    alpha = 40;
    const RwRGBA colour{255, 255, 255, uint8_t(alpha)};
    for (int k = 0; k < kElements; ++k) {
      // The array holds 66 whole quads (396 vertices). Nine visible lights use 63, a tenth gets
      // its first three elements, and later ones get none.
      if (vertexCount + 7 > kVertexCapacity) continue;  // dropped
      const float cx = x + kOffsets[k] * dx, cy = y + kOffsets[k] * dy;
      const float h = halfSize[0] * kScales[k] * g;
      // The texture holds two pictures side by side: even elements take the left half, odd ones
      // the right.
      const float u0 = k % 2 ? 0.5f : 0.0f, u1 = u0 + 0.5f;
      const float xs[6] = {cx - h, cx + h, cx - h, cx + h, cx + h, cx - h};
      const float ys[6] = {cy - h, cy - h, cy + h, cy - h, cy + h, cy + h};
      const float us[6] = {u0, u1, u0, u1, u1, u0}, vs[6] = {0, 0, 1, 0, 1, 1};
      for (int v = 0; v < 6; ++v) Im2DVertexSet(&vertices[vertexCount + v], xs[v], ys[v], z, 1.0f / z, colour, us[v], vs[v]);
      vertexCount += 6;
    }
  }
  if (vertexCount == 0) return;
  const intptr_t fog = DrawStateGet(kStateFog);
  DrawStatePut(kStateDepthTest, 0);
  DrawStatePut(kStateDepthWrite, 0);
  DrawStatePut(kStateSourceBlend, 9);
  DrawStatePut(kStateDestBlend, 5);
  DrawStatePut(kStateFog, 0);
  DrawStatePut(kStateTexture, reinterpret_cast<intptr_t>(texture ? texture->raster : nullptr));
  RwIm2DPrimDraw(RwPrimTypeTriList, vertices, vertexCount);
  // Only fog returns to the value read earlier. Depth and blending go to fixed values, so a caller
  // that needs others must set them again.
  DrawStatePut(kStateDepthTest, 1);
  DrawStatePut(kStateDepthWrite, 1);
  DrawStatePut(kStateFog, fog);
  DrawStatePut(kStateSourceBlend, 5);
  DrawStatePut(kStateDestBlend, 6);
}

// ---- LightBloom ------------------------------------------------------------------------------

LightBloom::~LightBloom() { delete[] vertices; }

// Builds the quads here once, so changing the positions afterwards does not move the glows. With n
// above zero, the position array must not be null.
void LightBloom::Create(int n, const char* folder, const char* name, const float r[4], const float* where, float width,
                        float height) {
  halfWidth = width * 0.5f;
  halfHeight = height * 0.5f;
  for (int i = 0; i < 4; ++i) rect[i] = r[i];
  count = n;
  positions = where;
  texture = FindIn(folder, name);
  if (!texture) PictureRefused("LightBloom", folder, name, "the lights shine without blooms");
  vertices = new RwIm3DVertexObj[size_t(6 * (n > 0 ? n : 0) + 1)]();
  vertexCount = 6 * n;
  for (int i = 0; i < n; ++i) {
    const float* p = where + 3 * i;
    float d[3] = {-p[0], -p[1], -p[2]};
    // The direction runs from the light to the world origin. A light exactly there keeps a zero
    // direction, and its quad collapses to a line.
    const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (len > 0)
      for (float& c : d) c /= len;
    // R = (0, 1, 0) x d
    const float R[3] = {d[2], 0, -d[0]};
    // Up stays vertical, so the quad turns only about the vertical axis. R is as long as the level
    // part of d: a light at (0, 30, -40) has d = (0, -0.6, 0.8) and R = (0.8, 0, 0), giving a quad
    // 0.8 of the full width.
    const float U[3] = {0, 1, 0};
    auto corner = [&](float sr, float su, float u, float v) {
      RwIm3DVertexObj c{};
      c.x = p[0] + sr * R[0] * halfWidth + su * U[0] * halfHeight;
      c.y = p[1] + sr * R[1] * halfWidth + su * U[1] * halfHeight;
      c.z = p[2] + sr * R[2] * halfWidth + su * U[2] * halfHeight;
      c.red = c.green = c.blue = c.alpha = 255;
      c.u = u;
      c.v = v;
      return c;
    };
    const RwIm3DVertexObj c0 = corner(1, -1, 0, 0), c1 = corner(1, 1, 0, 1), c2 = corner(-1, 1, 1, 1),
                          c3 = corner(-1, -1, 1, 0);
    // Two triangles, 0-1-2 and 3-0-2, share the diagonal from c0 to c2 and wind the same way.
    RwIm3DVertexObj* out = vertices + 6 * i;
    out[0] = c0, out[1] = c1, out[2] = c2, out[3] = c3, out[4] = c0, out[5] = c2;
  }
}

void LightBloom::Render() {
  if (!vertices || vertexCount == 0) return;
  const intptr_t fog = DrawStateGet(kStateFog), source = DrawStateGet(kStateSourceBlend), dest = DrawStateGet(kStateDestBlend);
  DrawStatePut(kStateDepthTest, 0);
  DrawStatePut(kStateDepthWrite, 0);
  DrawStatePut(kStateFog, 0);
  DrawStatePut(kStateSourceBlend, 5);
  DrawStatePut(kStateDestBlend, 2);
  DrawStatePut(kStateTexture, reinterpret_cast<intptr_t>(texture ? texture->raster : nullptr));
  // The corners are already in world coordinates, so no matrix is passed. Drawing and finishing
  // happen only if the preparation succeeded.
  if (RwIm3DVerticesPrepare(vertices, vertexCount, nullptr, 27)) {
    RwIm3DPrimDraw(RwPrimTypeTriList);
    RwIm3DFinish();
  }
  DrawStatePut(kStateDepthTest, 1);
  DrawStatePut(kStateDepthWrite, 1);
  DrawStatePut(kStateFog, fog);
  DrawStatePut(kStateSourceBlend, source);
  DrawStatePut(kStateDestBlend, dest);
}

// ---- Fountain --------------------------------------------------------------------------------

Fountain::~Fountain() {
  // The instances go first, because they point into the matrix arrays and were created by the
  // animation. The array is null if Create stopped early.
  for (int i = 0; instances && i < jetCount; ++i) delete instances[i];
  delete[] instances;
  delete[] delays;
  delete[] baseMatrices;
  delete[] nodeMatrices;
  delete mistScroll;
  delete animation;
}

void Fountain::Create(int jets, const float (*where)[3], const float* heights, const char* mistName, const char* folder,
                      const char* clumpPath) {
  jetCount = jets;
  positions = where;
  char path[300];
  mist = FindIn(folder, mistName);
  if (!mist) {
    // The jets are drawn with nothing but the mist: without it there are no fountains.
    std::snprintf(path, sizeof path, "%s%s.tga", folder, mistName);
    AssetRefused("Fountain::Create", path, "it is missing or damaged", "the park goes without its fountains");
    return;
  }
  mistScroll = new FxScrollTexture;
  mistScroll->Create(mist, "FountainTextureCamera", 1, 32, 1.5f);
  jet = ClumpLoad(clumpPath, folder);
  if (!jet) {
    DebugPrintf("Fountain: Clump %s not found\n", clumpPath);
    return;
  }
  // All jets are drawn with this one model, so putting the scrolling texture on it once serves
  // them all.
  if (Texture* t = mistScroll->GetTexture()) ClumpSetTextureByName(jet, "ptxFountainMist", t, 1, 0);
  std::snprintf(path, sizeof path, "%sfountain.anim.bin", folder);
  animation = new AnimAnimation;
  if (!animation->Load(path)) {
    AssetRefused("Fountain::Create", path, "it is missing, damaged or cut short", "the jets stand still");
    delete animation;
    animation = nullptr;
  }
  baseMatrices = new Matrix[size_t(jets)];
  nodeMatrices = new Matrix[size_t(jets)];
  instances = new AnimInstance*[size_t(jets)]();
  delays = new float[size_t(jets)];
  for (int i = 0; i < jets; ++i) {
    // Far below any wait Burst gives, this marks an idle jet.
    delays[i] = -100.0f;
    RwMatrixSetIdentity(&baseMatrices[i]);
    const Vector3 scale{1, heights[i], 1};
    RwMatrixScaleApply(&baseMatrices[i], &scale, RwCombineReplace);
    // Set after the scale, which replaces the whole matrix and would wipe the position.
    baseMatrices[i].pos = Vector3{where[i][0], where[i][1], where[i][2]};
    RwMatrixSetIdentity(&nodeMatrices[i]);
    if (!animation) continue;
    instances[i] = animation->CreateInstance();
    if (!instances[i]) continue;
    // The instance keeps these addresses and writes its result into nodeMatrices[i], where Render
    // reads it, so the arrays must stay in place while it lives.
    instances[i]->SetBase(&baseMatrices[i], &nodeMatrices[i]);
    // One node matrix per jet: the evaluation writes no further.
    instances[i]->EvaluateMatrices(1);
  }
}

void Fountain::Burst() {
  if (!delays) return;  // no jets were made
  for (int i = 0; i < jetCount; ++i) {
    if (instances && instances[i]) instances[i]->Reset();
    // Waits are negative and count up to zero, so the jets start at different moments. A random
    // value of 1073741824 gives -0.5; a call during a burst restarts every jet.
    delays[i] = -float(plat::Rand()) * (1.0f / 2147483648.0f);
  }
  activeJets = jetCount;
}

void Fountain::Render(EngineCamera* camera) {
  if (activeJets <= 0 || !jet || !mistScroll) return;
  const float dt = Game_FrameTime;
  // Run once for all jets, since they share the texture. End must follow, so do not return from
  // inside the loop.
  mistScroll->Update(camera, dt);
  for (int i = 0; i < jetCount; ++i) {
    if (!instances || !instances[i]) continue;
    if (delays[i] > 0) {
      instances[i]->AddTime(dt);
      instances[i]->EvaluateMatrices(1);
      // The finished jet is still drawn this once. Its -100 keeps it from starting again while the
      // others play out.
      if (animation->duration < instances[i]->time) {
        delays[i] = -100.0f;
        --activeJets;
      }
      // The one model is moved to each jet in turn. Without the sync before the draw, it could
      // still appear at the previous jet's place.
      RwFrameMatrixApply(RpClumpFrameGet(jet), &nodeMatrices[i], RwCombineReplace);
      RwFramesSyncAll();
      RpClumpDraw(jet);
    } else {
      delays[i] += dt;
    }
  }
  mistScroll->End();
}
