/*
 * Places and draws the flat markers on the field and the models of the batting display. The player
 * and ball markers rebuild a placement matrix on each update, hand it to their model's frame and
 * then have MarkerGroundFit reshape the vertices so that they follow the mound. The batting
 * interface works in two stages: calls during the frame store positions and switch elements on,
 * and Update later builds matrices for those that changed. Its drawing is reached through a
 * callback given to the draw order at Init.
 */
#include "scene/markers.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/diamond.h"
#include "scene/camera.h"
#include "scene/vec3_sort.h"
#include "vevuz/src/baimmedi.h"
#include "vevuz/src/plcore/bamatrix.h"
#include "vevuz/src/plcore/bavector.h"

namespace {

constexpr const char* kMarkerFolder = "data/objects/markers/";
constexpr float kGroundHeight = 0.075f;
constexpr float kMoundReach = 13.0f;
constexpr int32_t kStateDepthWrite = 8;

// One row per mode, one column per group of materials. Update finds a group by its exact present
// colour, alpha included, so these values serve as keys as well as colours.
const RwRGBA kModeColours[4][3] = {
    {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}},
    {{192, 176, 0, 154}, {31, 112, 255, 157}, {255, 255, 0, 0}},
    {{192, 176, 0, 151}, {31, 112, 255, 158}, {204, 176, 0, 155}},
    {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
};
const RwRGBA kPitchSlotColours[4] = {{0, 123, 223, 255}, {250, 47, 47, 255}, {255, 0, 255, 255}, {5, 199, 156, 255}};
// The index here is the element number used below: 1 and 4 are the targets, 2 the cursor, 5 to 7
// the flashes and 12 to 18 the pitch marks. Reordering the list breaks those uses.
const char* const kElementFiles[BattingInterface::kElements] = {
    "data/objects/BatBox/SZone.dff",         "data/objects/BatBox/StdTarget.dff",
    "data/objects/BatBox/BatCursor3.dff",    "data/objects/baseball.dff",
    "data/objects/BatBox/PwrTarget.dff",     "data/objects/BatBox/Flash1.dff",
    "data/objects/BatBox/Flash2.dff",        "data/objects/BatBox/Flash3.dff",
    "data/objects/BatBox/PitchHistory2.dff", "data/objects/BatBox/PitchHistory4.dff",
    "data/objects/BatBox/PitchHistory8.dff", "data/objects/BatBox/DPad.dff",
    "data/objects/BatBox/pitch1.dff",        "data/objects/BatBox/pitch2.dff",
    "data/objects/BatBox/pitch3.dff",        "data/objects/BatBox/pitch4.dff",
    "data/objects/BatBox/pitch5.dff",        "data/objects/BatBox/pitch6.dff",
    "data/objects/BatBox/pitch7.dff",
};

bool Same(RwRGBA a, RwRGBA b) { return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha; }

void* V(intptr_t v) { return reinterpret_cast<void*>(v); }

Matrix Translation(float x, float y, float z) {
  Matrix m{};
  RwMatrixSetIdentity(&m);
  m.pos = Vector3{x, y, z};
  return m;
}

void RotateY(Matrix* m, float degrees) {
  const Vector3 up{0, 1, 0};
  RwMatrixRotationApply(m, &up, degrees, RwCombinePre);
}

RpClumpObj* LoadMarker(const char* file) {
  char path[256], folder[256];
  std::snprintf(path, sizeof path, "%s%s", kMarkerFolder, file);
  // Cuts the last four characters, so the name must end in a three-letter extension:
  // "BallMarker.dff" looks for its textures in "BallMarker.tex/" under the marker folder.
  std::snprintf(folder, sizeof folder, "%s%.*s.tex/", kMarkerFolder, int(std::strlen(file) - 4), file);
  return ClumpLoad(path, folder);
}

// The scratch array of turned vertex positions, kept from frame to frame.
std::vector<Vector3>& Scratch(int n) {
  // Only grows, and each fit overwrites it, so its contents are good only until the next use.
  static std::vector<Vector3> scratch;
  if (int(scratch.size()) < n) scratch.resize(size_t(n));
  return scratch;
}

}  // namespace

// Rewrites vertex heights so that a flat model lies on the ground. Within 13 units of the mound
// each vertex is turned by the placement, moved to p and given the mound's height there plus a
// small lift. Elsewhere the height is constant, so it is written once and flat stops the work
// being repeated. Only y changes, so x and z survive repeated fits.
void MarkerGroundFit(Object* model, const Vec3& p, const Matrix& placement, int32_t* flat) {
  if (!model || !model->instance) return;
  ClumpInstance* i = model->instance;
  const Vec4& mound = Field::Points[Field::kMound];
  const float dx = p.x - mound.x, dy = p.y - mound.y, dz = p.z - mound.z;
  const bool bend = std::sqrt(dx * dx + dy * dy + dz * dz) < kMoundReach;
  if (!bend && *flat) return;
  for (int a = 0; a < i->atomics.count; ++a) {
    RpGeometryObj* g = static_cast<RpAtomicObj*>(i->atomics.items[a])->geometry;
    if (!g) continue;
    RpGeometryEditBegin(g, 2);
    for (int t = 0; t < g->numMorphTargets; ++t) {
      Vector3* v = g->morphTarget[t].verts;
      if (!v) continue;
      if (bend) {
        std::vector<Vector3>& turned = Scratch(g->numVertices);
        // Transforms as directions, leaving out the matrix's translation, because p is added
        // separately below.
        RwVec3DirectionsTransform(turned.data(), v, g->numVertices, &placement);
        for (int k = 0; k < g->numVertices; ++k) {
          const Vec3 at{p.x + turned[size_t(k)].x, p.y + turned[size_t(k)].y, p.z + turned[size_t(k)].z};
          v[k].y = Field::MoundHeight(&at, nullptr) + kGroundHeight;
        }
      } else {
        for (int k = 0; k < g->numVertices; ++k) v[k].y = kGroundHeight;
      }
    }
    RpGeometryEditEnd(g);
  }
  *flat = bend ? 0 : 1;
}

// With a null or empty name each material takes the colour; otherwise only those whose texture has
// that name. The modulate flag is needed because without it the geometry ignores its material
// colour.
void ClumpRecolour(RpClumpObj* clump, RwRGBA colour, const char* name) {
  if (!clump) return;
  ClumpSetAtomicFlags(clump, RpGeometryModulateMaterialColour);
  PointerList materials;
  ClumpCollectMaterials(clump, &materials);
  for (int k = 0; k < materials.count; ++k) {
    auto* m = static_cast<RpMaterialObj*>(materials.items[k]);
    if (name && name[0] && !TextureNameIs(m->texture, name)) continue;
    m->colour = colour;
  }
  materials.Release();
}

// ---- player marker -------------------------------------------------------------------------

int CPlayerMarker::Init() {
  Object::Init();
  AttachClump(LoadMarker("PlayerMarker.dff"));
  spin = 0.0f;
  // The first recolour therefore looks for the colours of mode 2 in the loaded model.
  appliedMode = 2;
  RwMatrixSetIdentity(&placement);
  flat = 0;
  recolourPending = 0;
  requestedMode = 0;
  return SetMode(0);
}

int CPlayerMarker::SetMode(int mode) {
  // A mode out of range is ignored and the present one returned. A valid change is only noted
  // here; the next Update that runs in a visible mode carries it out.
  if (mode < 0 || mode > 3) return requestedMode;
  if (mode != requestedMode) {
    requestedMode = mode;
    recolourPending = 1;
  }
  return requestedMode;
}

int CPlayerMarker::Update(const Vec3& p, float dt) {
  // Mode 0 hides the marker and returns before the recolour, so appliedMode keeps the last visible
  // mode, whose colours the model still wears.
  if (requestedMode == 0) return 0;
  placement = Translation(p.x, kGroundHeight, p.z);
  spin += dt * 100.0f;
  if (spin > 360.0f) spin -= 360.0f;
  // Combined in front of the translation, so the marker turns about its own centre and not about
  // the world origin. At 100 degrees a second a turn takes 3.6 seconds.
  RotateY(&placement, spin);
  if (Frame* f = ClumpFrame()) RwFrameMatrixApply(f, &placement, RwCombineReplace);
  MarkerGroundFit(this, p, placement, &flat);
  if (recolourPending && instance) {
    ClumpSetAtomicFlags(instance->clump, RpGeometryModulateMaterialColour);
    PointerList materials;
    ClumpCollectMaterials(instance->clump, &materials);
    for (int k = 0; k < materials.count; ++k) {
      RwRGBA& c = static_cast<RpMaterialObj*>(materials.items[k])->colour;
      for (int g = 0; g < 3; ++g)
        if (Same(c, kModeColours[appliedMode][g])) c = kModeColours[requestedMode][g];
    }
    materials.Release();
    appliedMode = requestedMode;
    recolourPending = 0;
  }
  return 1;
}

int CPlayerMarker::Render(EngineCamera* camera) {
  if (requestedMode == 0) return 1;
  // The depth-write state is read first and put back afterwards, so the marker leaves no depth
  // behind and later drawing finds the state as it was.
  int32_t depthWrite = 1;
  RwDrawStateFetch(kStateDepthWrite, &depthWrite);
  RwDrawStatePut(kStateDepthWrite, V(0));
  Object::Render(camera);
  RwDrawStatePut(kStateDepthWrite, V(depthWrite));
  return IsVisible(camera) ? 1 : 0;
}

float CPlayerMarker::ScreenAngle(EngineCamera* camera) {
  Frame* f = ClumpFrame();
  if (!camera || !f) return 0.0f;
  Vector3 v;
  RwVec3PointsTransform(&v, &f->modelling.pos, 1, &camera->viewMatrix);
  // Measures the direction from the middle of the view, at (0.5, 0.5): a point at (10, 5, 10)
  // gives offsets of 0.5 and 0, so an angle of 0.
  float a = std::atan2(v.y / v.z - 0.5f, v.x / v.z - 0.5f);
  // Behind the camera, dividing by a negative z flips the direction, and half a turn flips it
  // back.
  if (v.z < 0) a += 3.14159265f;
  return a * 57.295776f;
}

// Maps an angle to a point on the border of a 640 x 448 screen, with 0 at the middle of the right
// side and 90 at the middle of the top. Angles within one degree of a multiple of 45 are matched
// first and take fixed points. For 30 degrees, b is tan(30) * 320 * 0.7, about 129, which gives
// (640, 95).
void CPlayerMarker::EdgePosition(float* x, float* y, float a) {
  const float half = ((a >= -45 && a <= 45) || a <= -135 || a >= 135) ? 320.0f : 224.0f;
  float d = float(int(std::fabs(a)) % 45);
  if (d == 0) d = 45;
  float b = std::tan(d * 0.017453292f) * 320.0f;
  // 0.7 is 224 / 320, which fits the offset to the half height when the point slides along the
  // left or right side.
  if (half == 320.0f) b *= 0.7f;
  float px = 0, py = 0;
  auto in = [&](float lo, float hi) { return a > lo && a < hi; };
  if (in(-1, 1)) px = 640, py = 224;
  else if (in(44, 46)) px = 640, py = 0;
  else if (in(-46, -44)) px = 640, py = 448;
  else if (in(89, 91)) px = 320, py = 0;
  else if (in(-91, -89)) px = 320, py = 448;
  else if (in(134, 136)) px = 0, py = 0;
  else if (in(-136, -134)) px = 0, py = 448;
  else if (a > 179 || a < -179) px = 0, py = 224;
  else if (in(-45, 0)) px = 640, py = 224 + b;
  else if (in(-90, -45)) px = 640 - b, py = 448;
  else if (in(-135, -90)) px = 320 - b, py = 448;
  else if (in(-180, -135)) px = 0, py = 448 - b;
  else if (in(0, 45)) px = 640, py = 224 - b;
  else if (in(45, 90)) px = 640 - b, py = 0;
  else if (in(90, 135)) px = 320 - b, py = 0;
  else if (in(135, 180)) px = 0, py = b;
  *x = px < 50 ? 50 : px > 590 ? 590 : px;
  *y = py < 50 ? 50 : py > 398 ? 398 : py;
}

// ---- ball marker ---------------------------------------------------------------------------

void BallMarker::Init() {
  marker.Init();
  marker.AttachClump(LoadMarker("BallMarker.dff"));
  shadow.Init();
  shadow.AttachClump(LoadMarker("BallShadow.dff"));
  RwMatrixSetIdentity(&working);
  markerFlat = shadowFlat = 0;
  showMarker = showShadow = 0;
  position = scale = Vec3{};
  spin = 0.0f;
}

void BallMarker::Update(const Vec3& ball, const Vec3& landing, float dt) {
  if (showMarker) {
    const float ex = position.x - landing.x, ez = position.z - landing.z;
    // Far jumps close fast and the last stretch glides: from 20 units away one update leaves 4,
    // the next 3.6. The factor is applied per call, not per second.
    const float factor = ex * ex + ez * ez > 100.0f ? 0.8f : 0.1f;
    position.x += (landing.x - position.x) * factor;
    position.z += (landing.z - position.z) * factor;
    position.y = kGroundHeight;
    working = Translation(position.x, position.y, position.z);
    const float lx = landing.x - ball.x, ly = landing.y - ball.y, lz = landing.z - ball.z;
    float g = std::sqrt(lx * lx + ly * ly + lz * lz) * 0.035f;
    // The marker grows with the ball's distance from the landing point: 60 units give 2.1,
    // anything under about 28.6 gives 1 and 100 or more gives 3.5. The scale then eases a tenth of
    // the way per update.
    g = g < 1.0f ? 1.0f : g > 3.5f ? 3.5f : g;
    scale.x += (g - scale.x) * 0.1f;
    scale.z += (g - scale.z) * 0.1f;
    scale.y = 1.0f;
    const Vector3 s{scale.x, scale.y, scale.z};
    RwMatrixScaleApply(&working, &s, RwCombinePre);
    spin += dt * 100.0f;
    if (spin > 360.0f) spin -= 360.0f;
    RotateY(&working, spin);
    if (Frame* f = marker.ClumpFrame()) RwFrameMatrixApply(f, &working, RwCombineReplace);
  } else {
    // While hidden it stays on the landing point, so it appears there at once instead of gliding
    // in from an old place.
    position = landing;
  }
  if (showShadow) {
    working = Translation(ball.x, kGroundHeight, ball.z);
    if (ball.y < 2.0f) {
      // Low balls get a smaller shadow: at height 1 it is drawn at 0.4 of its size, from height 2
      // upwards at full size.
      const Vector3 s{0.4f * ball.y, 1.0f, 0.4f * ball.y};
      RwMatrixScaleApply(&working, &s, RwCombinePre);
    }
    if (Frame* f = shadow.ClumpFrame()) RwFrameMatrixApply(f, &working, RwCombineReplace);
  }
  // Both fits turn their vertices by the working matrix as it now stands.
  MarkerGroundFit(&marker, position, working, &markerFlat);
  MarkerGroundFit(&shadow, ball, working, &shadowFlat);
}

int BallMarker::Render(EngineCamera* camera) {
  if (showMarker) marker.Render(camera);
  return showShadow ? shadow.Render(camera) : 0;
}

// ---- batting interface ---------------------------------------------------------------------

void BattingInterface::Init(Vec3Sort* drawOrder) {
  for (int e = 0; e < kElements; ++e) {
    Element& el = elements[e];
    el.model.Load(kElementFiles[e]);
    RwMatrixSetIdentity(&el.matrix);
    el.on = 0;
    el.dirty = 1;
    el.heldBack = 0;
    el.position = defaultPosition;
    el.angles = Vec3{};
    el.scale = Vec3{1.0f, 1.0f, 1.0f};
    if (e == 1 && el.model.instance) ClumpSetLit(el.model.instance->clump, 0);
  }
  ready = 1;
  // The callback keeps this object's address, so the object must stay in place for as long as the
  // draw order can call it.
  callback.object = this;
  callback.draw = &BattingInterface::Draw;
  if (drawOrder) drawOrder->Add(&defaultPosition.x, &callback);
}

void BattingInterface::ElementEnable(int element, int on) {
  if (ready && element >= 0 && element < kElements) elements[element].on = on ? 1 : 0;
}

// Null arguments keep the element's earlier values. This does not switch the element on; that
// takes ElementEnable.
int BattingInterface::ShowElement(int element, const Vec3* at, const Vec3* angles, const Vec3* s) {
  if (!ready || element < 0 || element >= kElements) return 0;
  Element& el = elements[element];
  if (at) el.position = *at;
  if (angles) el.angles = *angles;
  if (s) el.scale = *s;
  el.dirty = 1;
  return 1;
}

void BattingInterface::BatCursorShow(const Vec3& p, int power, int shown, int turned, int flashing, int pulsing,
                                     float size) {
  if (!ready) return;
  const Vec3 s{size, 1.0f, size};
  auto clumpOf = [&](int e) { return elements[e].model.instance ? elements[e].model.instance->clump : nullptr; };
  // Flashing steps through elements 5, 6 and 7, each fading out as the countdown falls: a count of
  // 4 gives an alpha of 127. It returns early, so the target and cursor are left as they were.
  if (flashing) {
    if (--flashCountdown <= 0) {
      flashCountdown = 8;
      flashIndex = flashIndex + 1 > 2 ? 0 : flashIndex + 1;
    }
    const int e = 5 + flashIndex;
    ClumpRecolour(clumpOf(e), RwRGBA{180, 32, 32, uint8_t(int(float(flashCountdown) / 8.0f * 255.0f))}, nullptr);
    ElementEnable(e, 1);
    ShowElement(e, &p, nullptr, &s);
    return;
  }
  if (power) {
    ElementEnable(4, 1);
    ShowElement(4, &p, nullptr, &s);
  } else {
    ElementEnable(1, 1);
    ShowElement(1, &p, nullptr, &s);
    RwRGBA c{255, 255, 255, 255};
    if (pulsing) {
      flashCountdown += 15;
      const int k = flashCountdown % 512;
      // Rises and then falls, taking the target from red to white and back: a phase of 100 gives
      // 100, a phase of 300 gives 212.
      const uint8_t v = uint8_t(k < 256 ? k : 512 - k);
      c = RwRGBA{255, v, v, 255};
    }
    ClumpRecolour(clumpOf(1), c, nullptr);
  }
  if (shown) {
    ElementEnable(2, 1);
    // Half a turn about both x and z equals half a turn about y, so the cursor faces the other way
    // but stays upright.
    const Vec3 angles = turned ? Vec3{3.14159265f, 0.0f, 3.14159265f} : Vec3{0.0f, 0.0f, 0.0f};
    ShowElement(2, &p, &angles, nullptr);
  }
}

void BattingInterface::PitchMarkShow(int mark, int pitchSlot, const Vec3& at) {
  if (!ready || mark < 0 || mark >= kPitchMarks || pitchSlot < 0 || pitchSlot > 3) return;
  // Mark 0 is element 12, the pitch1 model. Only its materials with the "circle" texture take the
  // slot's colour.
  const int e = 12 + mark;
  ElementEnable(e, 1);
  if (elements[e].model.instance) ClumpRecolour(elements[e].model.instance->clump, kPitchSlotColours[pitchSlot], "circle");
  ShowElement(e, &at, nullptr, nullptr);
}

void BattingInterface::Update() {
  if (!ready) return;
  for (int e = kElements - 1; e >= 0; --e) {
    Element& el = elements[e];
    // An element that is off keeps its dirty flag, so a position given while it was hidden is
    // applied once it is switched on.
    if (!el.on || !el.dirty) continue;
    Matrix4 m;
    Matrix4Identity(&m);
    Matrix4FromEulerOrder(&m, &el.angles, "xyz");
    Matrix4ScaleAxes(&m, el.scale.x, el.scale.y, el.scale.z);
    // The position is written after the scaling, so the scale does not stretch it.
    m.m[12] = el.position.x, m.m[13] = el.position.y, m.m[14] = el.position.z;
    el.matrix = EngineMatrixFrom(m.m, 0);
    el.model.SetMatrix(&el.matrix);
    el.dirty = 0;
  }
}

void BattingInterface::Render(Camera* camera) {
  if (!ready) return;
  EngineCamera* ec = camera ? camera->GetEngineCamera() : nullptr;
  for (Element& el : elements)
    if (el.on && !el.heldBack) el.model.Render(ec);
}

// Plain function for the callback; self must be the pointer that Init stored as the callback's
// object.
void BattingInterface::Draw(void* self, Camera* camera) { static_cast<BattingInterface*>(self)->Render(camera); }

