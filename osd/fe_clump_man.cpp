/*
 * Reads a table of 3D models from one clump file and shows them on screen through numbered slots
 * that hold place, size, angles, alpha, lighting and effects. The constructor loads the models and
 * makes the lights; callers then take a slot with Add and adjust it by number, and Render steps
 * and draws the slots of one pass. Slots only borrow their models, so two slots may share one, and
 * its frame and materials are rewritten as each slot's turn comes. To save work, alphaCache holds
 * the alpha last written into each model, with -1 forcing a rewrite, and lightIn records which
 * lights are in the world.
 */
#include "osd/fe_clump_man.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/asset_loading.h"
#include "core/league_data.h"
#include "core/team_record.h"
#include "osd/fe_render.h"
#include "vevuz/src/baframe.h"
#include "vevuz/src/baimage.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/plcore/babinary.h"
#include "vevuz/src/plcore/bastream.h"
#include "vevuz/world/rpclump.h"
#include "vevuz/world/rplight.h"
#include "vevuz/world/rpties.h"

const char* const FeClumpMan::kModelFiles[2] = {"Frontend\\Art\\Clumps\\Clumps.bin", "Frontend\\Art\\OSD\\Clumps.bin"};

// The disc's logo art by club number: "1" and the club's nickname in lower case.
const char* const FeClumpMan::kLogoFiles[32] = {
    "1orioles.DFF",      "1herons.DFF",     "1foxhounds.DFF",   "1comets.DFF",      "1stags.DFF",
    "1millers.DFF",      "1quarrymen.DFF",  "1sparrows.DFF",    "1kestrels.DFF",    "1lamplighters.DFF",
    "1harriers.DFF",     "1ropewalkers.DFF", "1thunderhawks.DFF", "1otters.DFF",     "1anchormen.DFF",
    "1furnacemen.DFF",   "1gales.DFF",      "1mets.DFF",        "1tinkers.DFF",     "1canalmen.DFF",
    "1moose.DFF",        "1ferrymen.DFF",   "1sentinels.DFF",   "1tidewaters.DFF",  "1wranglers.DFF",
    "1glaziers.DFF",     "1ospreys.DFF",    "1coopers.DFF",     "1beacons.DFF",     "1highlanders.DFF",
    "1american.DFF",     "1national.DFF",
};

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr uint32_t kChunkClump = 0x10;
// RenderWare leaves material colour out of the drawing unless the geometry carries this flag, so
// recolouring and fades would not show without it.
constexpr uint32_t kModulateMaterialColour = 0x40;

// Which of the five lights (logo ambient, logo main, sidebar ambient, player card, card
// flash) each lighting set turns on.
constexpr uint8_t kSetLights[6] = {0x00, 0x03, 0x01, 0x04, 0x08, 0x10};

// Reads the first clump in a file of its own. Null comes back both for a file that won't open and
// for one with no readable clump; opened tells the two apart. The caller owns the result.
RpClumpObj* ClumpFileRead(const char* path, bool* opened) {
  Stream* s = RwStreamBind(RwStreamKindFileName, RwStreamRead, path);
  *opened = s != nullptr;
  if (s == nullptr) return nullptr;
  PicturesNamedWhileReading naming("FeClumpMan::LoadModels", path);
  RpClumpObj* clump = RwStreamChunkSeek(s, kChunkClump, nullptr, nullptr) ? RpClumpChunkRead(s) : nullptr;
  RwStreamUnbind(s, nullptr);
  return clump;
}

// Handed to the visiting callbacks through a void pointer, so it and the string behind name must
// outlive the visit. The colour has red in the lowest byte and alpha in the highest: 0x80FFFFFF is
// white at alpha 128.
struct Recolouring {
  const char* name;
  uint32_t colour;
  bool wholeColour;  // "ALL" sets the whole colour, not only the alpha
};

// The name "ALL" matches each material; another name picks only materials whose texture bears it,
// so untextured ones are passed over.
RpMaterialObj* MaterialRecolour(RpMaterialObj* m, void* data) {
  const Recolouring& r = *static_cast<const Recolouring*>(data);
  const RwRGBA whole{uint8_t(r.colour), uint8_t(r.colour >> 8), uint8_t(r.colour >> 16), uint8_t(r.colour >> 24)};
  if (std::strcmp(r.name, "ALL") == 0) {
    if (r.wholeColour) m->colour = whole;
    else m->colour.alpha = whole.alpha;
  } else if (m->texture != nullptr && std::strncmp(m->texture->name, r.name, RwTextureNameLength) == 0) {
    m->colour = whole;
  }
  // RenderWare ends a visit when the callback returns null, so the material is handed back whether
  // it matched or not.
  return m;
}

RpAtomicObj* AtomicRecolour(RpAtomicObj* a, void* data) {
  if (a->geometry != nullptr) {
    a->geometry->flags |= kModulateMaterialColour;
    RpGeometryVisitMaterials(a->geometry, MaterialRecolour, data);
  }
  return a;
}

struct ColourSwap {
  uint32_t from, to;
};

// The match is on all four bytes, alpha included: a material whose alpha a fade has changed no
// longer equals a from colour given with alpha 255.
RpMaterialObj* MaterialSwap(RpMaterialObj* m, void* data) {
  const ColourSwap& s = *static_cast<const ColourSwap*>(data);
  const uint32_t c = uint32_t(m->colour.red) | uint32_t(m->colour.green) << 8 | uint32_t(m->colour.blue) << 16 |
                     uint32_t(m->colour.alpha) << 24;
  if (c == s.from)
    m->colour = RwRGBA{uint8_t(s.to), uint8_t(s.to >> 8), uint8_t(s.to >> 16), uint8_t(s.to >> 24)};
  return m;
}

RpAtomicObj* AtomicSwap(RpAtomicObj* a, void* data) {
  if (a->geometry != nullptr) {
    a->geometry->flags |= kModulateMaterialColour;
    RpGeometryVisitMaterials(a->geometry, MaterialSwap, data);
  }
  return a;
}

}  // namespace

FeClumpMan::FeClumpMan(RpWorldObj* world_, EngineCamera* camera_, int modelSet, int allStar, float viewWidth_)
    : viewWidth(viewWidth_), world(world_), camera(camera_) {
  // No alpha from 0 to 255 equals -1, so a model's first use writes its materials.
  for (int32_t& a : alphaCache) a = -1;
  // Without the engine there are no models or lights, but slots can still be taken and stepped;
  // they draw nothing.
  if (!FeRender::EngineRunning()) return;
  LoadModels(modelSet, allStar);
  LightsMake();
}

// The file is a 4-byte count followed by that many clumps, and a clump's place in the file becomes
// its model number. Set 1 then has two of its models replaced by the logos of the clubs playing.
void FeClumpMan::LoadModels(int modelSet, int allStar) {
  const char* path = kModelFiles[modelSet == 1 ? 1 : 0];
  // Set before any clump is read, because textures named in a clump are looked for along this path
  // while it loads.
  RwImageSearchPathSet(modelSet == 1 ? "Frontend\\Art\\OSD\\" : "Frontend\\Art\\Clumps\\");
  Stream* s = RwStreamBind(RwStreamKindFileName, RwStreamRead, path);
  if (s == nullptr) {
    std::printf("Unable to open file %s\n", path);
    return;
  }
  uint32_t count = 0;
  if (RwStreamBytesGet(s, &count, 4) != 4) {
    RwStreamUnbind(s, nullptr);
    std::printf("Some kind of problem reading clumps.bin");
    return;
  }
  // A file of no models (a zeroed copy) would leave every widget that draws one empty.
  if (count == 0) {
    RwStreamUnbind(s, nullptr);
    AssetRefused("FeClumpMan::LoadModels", path, "it holds no models", "the menus are drawn without them");
    return;
  }
  // A count past the table would read beyond it: the table's 93 models are read.
  modelCount = count > uint32_t(kModels) ? kModels : int32_t(count);
  PicturesNamedWhileReading naming("FeClumpMan::LoadModels", path);
  for (int i = 0; i < modelCount; ++i) {
    RpClumpObj* clump = RwStreamChunkSeek(s, kChunkClump, nullptr, nullptr) ? RpClumpChunkRead(s) : nullptr;
    if (clump == nullptr) {
      RwStreamUnbind(s, nullptr);
      std::printf("Unable to read clump number %d from Clumps.bin\n", i);
      // Keeps what was read so far: a failure at clump 5 leaves models 0 to 4 usable and a count
      // of 5.
      modelCount = i;
      return;
    }
    models[i] = clump;
  }
  RwStreamUnbind(s, nullptr);
  if (modelSet != 1) return;
  RwImageSearchPathSet("Frontend\\Art\\OSD\\LogoSmal\\");
  for (int side = 0; side < 2; ++side) {
    // In an all-star game side 0 (away) takes entry 31, the national logo, and side 1 (home) entry
    // 30, the american one.
    int club = allStar ? 31 - side : -1;
    if (!allStar) {
      const TeamRecord* t = LowMem_GameTeam(side);
      int16_t code = 0;
      if (t != nullptr) std::memcpy(&code, t->header + TeamRecord::kClubCode, 2);
      club = code;
    }
    // A club number outside the table has no logo file: the model stays as read.
    if (club < 0 || club >= 32) continue;
    char file[96];
    std::snprintf(file, sizeof file, "Frontend\\Art\\OSD\\LogoSmal\\%s", kLogoFiles[club]);
    bool opened = false;
    RpClumpObj* logo = ClumpFileRead(file, &opened);
    if (logo == nullptr) {
      AssetRefused("FeClumpMan::LoadModels", file, opened ? "it is damaged or cut short" : "it is not on the disc",
                   "the club is shown with the models' own logo");
      // A file that would not open only skips this side; one that opened but could not be read
      // ends the loading here.
      if (!opened) continue;
      std::printf(side == 0 ? "Unable to read Away team's small logo\n" : "Unable to read Home team's small logo\n");
      return;
    }
    const int slot = side == 0 ? kAwayLogo : kHomeLogo;
    // The table owns its models, so the one being replaced is freed first. This runs inside the
    // constructor, before a slot can have borrowed it.
    if (models[slot] != nullptr) RpClumpFree(models[slot]);
    models[slot] = logo;
    alphaCache[slot] = -1;
  }
}

// The index of each light is its bit in kSetLights, so the order here must match that table. A
// light that can't be made leaves its entry unset and the others carry on.
void FeClumpMan::LightsMake() {
  static const char* const kFailures[kLights] = {
      "Cannot create logo ambient light.\n", "Cannot create logo main light.\n",
      "Cannot create sidebar ambient light.\n", "Cannot create player card light.\n",
      "Cannot create card flash for taking picture.\n"};
  static const float kLevels[kLights] = {0.25f, 0.5f, 0.5f, 0.5f, 1.0f};
  for (int i = 0; i < kLights; ++i) {
    // Only light 1 is directional. It takes its direction from a frame, which is why it alone is
    // given one below.
    RpLightObj* l = RpLightMake(i == 1 ? RpLightDirectional : RpLightAmbient);
    if (l == nullptr) {
      std::printf("%s", kFailures[i]);
      continue;
    }
    const RwRGBAReal c{kLevels[i], kLevels[i], kLevels[i], 0};
    RpLightColourSet(l, &c);
    if (i == 1) {
      mainLightFrame = RwFrameMake();
      if (mainLightFrame != nullptr) RwObjectFrameSet(l, mainLightFrame);
    }
    lights[i] = l;
    // Each light made starts inside the world, and lightIn says so; LightingApply later takes out
    // those a slot doesn't want.
    if (world != nullptr) {
      RpWorldLightInsert(world, l);
      lightIn[i] = 1;
    }
  }
}

// Lights leave the world before they are freed, and the main light lets go of its frame before
// that frame is freed. Models are freed from the table alone, since slots hold borrowed pointers.
FeClumpMan::~FeClumpMan() {
  for (FeClumpObject& o : slots) o.mover.Reset();
  if (!FeRender::EngineRunning()) return;
  for (int i = 0; i < kLights; ++i) {
    if (lights[i] == nullptr) continue;
    if (lightIn[i] && world != nullptr) RpWorldLightExtract(world, lights[i]);
    if (i == 1) RwObjectFrameSet(lights[i], nullptr);
    RpLightFree(lights[i]);
  }
  if (mainLightFrame != nullptr) RwFrameFree(mainLightFrame);
  for (RpClumpObj*& m : models)
    if (m != nullptr) RpClumpFree(m), m = nullptr;
  // The pictures are borrowed: the carriers let go of them before they go themselves.
  for (Texture*& t : pictureTextures) {
    if (t == nullptr) continue;
    // Releasing the last reference to a texture destroys its raster as well, so the pointer is
    // cleared first.
    t->raster = nullptr;
    RwTextureRelease(t);
    t = nullptr;
  }
}

int FeClumpMan::LiveCount() const {
  int n = 0;
  for (const FeClumpObject& o : slots) n += (o.flags & FeClumpObject::kInUse) ? 1 : 0;
  return n;
}

// Takes the lowest free slot and returns its number, or -1 when all are in use. A model number
// outside the table still takes a slot, which is stepped but draws nothing. Slots are reused, so a
// number kept after Free may later name another object.
int FeClumpMan::Add(int model, int pass, float x, float y, float depth, float scale) {
  int slot = 0;
  while (slot < kSlots && (slots[slot].flags & FeClumpObject::kInUse)) ++slot;
  if (slot == kSlots) {
    std::printf("Unable to initialize clump \n");
    return -1;
  }
  FeClumpObject& o = slots[slot];
  o.mover.Reset();
  o.model = model >= 0 && model < kModels ? models[model] : nullptr;
  o.modelNumber = model;
  o.flags = FeClumpObject::kInUse | ((pass & 1) ? uint32_t(FeClumpObject::kPass) : 0u);
  o.mover.x = x;
  o.mover.y = y;
  o.depth = depth;
  o.depthWidth = depth * viewWidth;
  for (int32_t& a : o.mover.alpha) a = 255;
  o.mover.scaleX = o.mover.scaleY = o.mover.scaleZ = scale;
  o.lighting = 0;
  o.colour = 0xFFFFFFFF;
  std::snprintf(o.material, sizeof o.material, "ALL");
  return slot;
}

int FeClumpMan::AddSpinning(int model, int pass, float x, float y, float depth, float scale) {
  const int slot = Add(model, pass, x, y, depth, scale);
  if (Get(slot) != nullptr) {
    // Leaning back a little and facing the viewer, it turns slowly about its upright.
    AnglesSet(slot, 20, 180, 0);
    SpinSet(slot, 0, kSpinSpeed, 0);
  }
  return slot;
}

void FeClumpMan::Free(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  FeClumpObject& o = slots[slot];
  o.mover.Reset();
  o.lighting = 0;
  o.depth = o.depthWidth = 0;
  o.model = nullptr;
  o.modelNumber = -1;
  // Clears the in-use bit along with hiding, pulse, trail and the free-when-done requests; only
  // the pass bit stays.
  o.flags &= FeClumpObject::kPass;
}

void FeClumpMan::ClumpSet(int slot, int model) {
  FeClumpObject* o = Get(slot);
  if (o == nullptr || model < 0 || model >= kModels) return;
  o->model = models[model];
  o->modelNumber = model;
  // The model may last have been written with another slot's alpha, so the next Render writes this
  // slot's own.
  alphaCache[model] = -1;
  // The trail's stored placements would otherwise be drawn with the new model.
  o->flags &= ~uint32_t(FeClumpObject::kTrail);
}

void FeClumpMan::PosSet(int slot, const float position[2]) {
  if (FeClumpObject* o = Get(slot)) o->mover.x = position[0], o->mover.y = position[1];
}

void FeClumpMan::PosGet(int slot, float out[2]) const {
  if (const FeClumpObject* o = Get(slot)) out[0] = o->mover.x, out[1] = o->mover.y;
}

void FeClumpMan::HideSet(int slot, int hidden) {
  if (FeClumpObject* o = Get(slot))
    o->flags = hidden ? o->flags | FeClumpObject::kHidden : o->flags & ~uint32_t(FeClumpObject::kHidden);
}

void FeClumpMan::LightingSet(int slot, int set) {
  // Set 0 turns on no lights, and a number outside 0 to 5 falls back to it.
  if (FeClumpObject* o = Get(slot)) o->lighting = set >= 0 && set <= 5 ? set : 0;
}

void FeClumpMan::ScaleSet(int slot, float x, float y, float z) {
  if (FeClumpObject* o = Get(slot)) o->mover.scaleX = x, o->mover.scaleY = y, o->mover.scaleZ = z;
}

void FeClumpMan::SpinSet(int slot, float x, float y, float z) {
  FeClumpObject* o = Get(slot);
  if (o == nullptr) return;
  const float speeds[3] = {x, y, z};
  for (int axis = 0; axis < 3; ++axis) {
    // The speed goes in where a timed turn has its start angle, with length and target 0. A zero
    // speed instead drops the axis's rotating bit and leaves the angle where it stands.
    if (speeds[axis] != 0) RotateStart(slot, axis, 0, 0, 0, nullptr, 0, speeds[axis], 0, 0);
    else o->mover.flags &= ~uint32_t(FeMover::kRotatingX << axis);
  }
}

void FeClumpMan::AnglesSet(int slot, float x, float y, float z) {
  if (FeClumpObject* o = Get(slot)) o->mover.angle[0] = x, o->mover.angle[1] = y, o->mover.angle[2] = z;
}

// RenderSlots takes the slot's alpha from the first value only.
void FeClumpMan::AlphaSet(int slot, int a0, int a1, int a2, int a3) {
  if (FeClumpObject* o = Get(slot)) {
    o->mover.alpha[0] = a0, o->mover.alpha[1] = a1, o->mover.alpha[2] = a2, o->mover.alpha[3] = a3;
  }
}

// Clears as well as sets, so a new animation started without freeWhenDone cancels the request left
// by an earlier one of its kind.
static void FreeBit(FeClumpObject& o, uint32_t bit, int on) { o.flags = on ? o.flags | bit : o.flags & ~bit; }

void FeClumpMan::MoveStart(int slot, int length, int delay, int32_t* donePtr, int32_t doneValue, int freeWhenDone,
                           float fromX, float fromY, float toX, float toY) {
  if (FeClumpObject* o = Get(slot)) {
    o->mover.MoveStart(length, delay, donePtr, doneValue, fromX, fromY, toX, toY);
    FreeBit(*o, FeClumpObject::kFreeOnMove, freeWhenDone);
  }
}

// Shares kFreeOnMove with MoveStart, so the later of the two calls decides whether the slot goes
// when the move ends.
void FeClumpMan::SplineMoveStart(int slot, const float points[4][3], int length, int delay, int32_t* donePtr,
                                 int32_t doneValue, int freeWhenDone) {
  if (FeClumpObject* o = Get(slot)) {
    o->mover.SplineMoveStart(points, length, delay, donePtr, doneValue);
    FreeBit(*o, FeClumpObject::kFreeOnMove, freeWhenDone);
  }
}

void FeClumpMan::ScaleStart(int slot, int length, int delay, int32_t* donePtr, int32_t doneValue, int freeWhenDone,
                            float from, float to) {
  if (FeClumpObject* o = Get(slot)) {
    o->mover.ScaleStart(length, delay, donePtr, doneValue, from, to);
    FreeBit(*o, FeClumpObject::kFreeOnScale, freeWhenDone);
  }
}

void FeClumpMan::FadeStart(int slot, int from, int to, int length, int delay, int32_t* donePtr, int32_t doneValue,
                           int freeWhenDone) {
  if (FeClumpObject* o = Get(slot)) {
    o->mover.FadeStart(from, to, length, delay, 0, donePtr, doneValue);
    FreeBit(*o, FeClumpObject::kFreeOnFade, freeWhenDone);
  }
}

void FeClumpMan::RotateStart(int slot, int axis, int length, int delay, int eased, int32_t* donePtr,
                             int32_t doneValue, float start, float target, int freeWhenDone) {
  FeClumpObject* o = Get(slot);
  if (o == nullptr || axis < 0 || axis > 2) return;
  o->mover.RotateStart(axis, length, delay, eased, donePtr, doneValue, start, target);
  // The shift needs the X, Y and Z bits to lie next to each other in that order.
  FreeBit(*o, FeClumpObject::kFreeOnRotateX << axis, freeWhenDone);
}

void FeClumpMan::PulseStart(int slot, int grow, int echoSpan, int echoes, float s0, float s1, float s2) {
  FeClumpObject* o = Get(slot);
  if (o == nullptr) return;
  o->grow = grow, o->echoSpan = echoSpan, o->echoes = echoes;
  o->s0 = s0, o->s1 = s1, o->s2 = s2;
  // A slot already pulsing takes the new sizes and times but keeps its phase, so repeated calls
  // don't restart the beat.
  if (!(o->flags & FeClumpObject::kPulse)) {
    o->pulseState = 0, o->pulseCounter = 0, o->echoClock = -1;
  }
  o->flags |= FeClumpObject::kPulse;
}

void FeClumpMan::PulseStop(int slot) {
  if (FeClumpObject* o = Get(slot)) o->flags &= ~uint32_t(FeClumpObject::kPulse);
}

// Spacing is the number of draws between copies and life the number each copy lasts: spacing 4 and
// life 20 show about five at once, if the ring holds that many.
void FeClumpMan::TrailStart(int slot, int startAlpha, int endAlpha, int spacing, int life) {
  FeClumpObject* o = Get(slot);
  if (o == nullptr) return;
  o->flags |= FeClumpObject::kTrail;
  for (int32_t& l : o->trailLife) l = 0;
  o->trailNewest = 0, o->trailCounter = 0, o->trailStop = 0;
  o->trailStartAlpha = uint8_t(startAlpha), o->trailEndAlpha = uint8_t(endAlpha);
  o->trailSpacing = spacing, o->trailLength = life;
}

// The colour goes into the shared model at once, so other slots showing that model take it too.
void FeClumpMan::MaterialColourSet(int slot, const char* name, uint32_t colour) {
  if (FeClumpObject* o = Get(slot)) Recolour(*o, name, colour);
}

void FeClumpMan::MaterialColourSwap(int slot, uint32_t from, uint32_t to) {
  FeClumpObject* o = Get(slot);
  if (o == nullptr || o->model == nullptr) return;
  ColourSwap s{from, to};
  RpClumpVisitAtomics(o->model, AtomicSwap, &s);
}

void FeClumpMan::Recolour(FeClumpObject& o, const char* name, uint32_t colour, bool wholeColour) {
  // Compares addresses, not text: printing a buffer onto itself is undefined, so a name that
  // already is the slot's own buffer is not copied.
  if (name != o.material) std::snprintf(o.material, sizeof o.material, "%s", name);
  o.colour = colour;
  ++materialWalks;
  if (o.model == nullptr) return;
  Recolouring r{o.material, colour, wholeColour};
  RpClumpVisitAtomics(o.model, AtomicRecolour, &r);
}

// Turns a position on a 640 by 448 screen into a point before the camera; the centre, 320 by 224,
// gives 0, 0. With depth 100 and viewWidth 0.5, dw is 50, so x 160 gives 25 and y 336 gives 17.5.
// Pass 1 ignores the position and depth it is given.
Vector3 FeClumpMan::Placement(float x, float y, float depth, int pass) const {
  if (pass & 1) return {0, 0, 40};
  const float dw = depth * viewWidth;
  return {dw * (1.0f - x / 320.0f), dw * (y / 224.0f - 1.0f) * 0.7f, depth};
}

// Touches only lights whose state differs. Going from set 1 (0x03) to set 3 (0x04) takes out
// lights 0 and 1 and puts in light 2.
void FeClumpMan::LightingApply(int set) {
  if (world == nullptr) return;
  const uint8_t want = kSetLights[set >= 0 && set <= 5 ? set : 0];
  for (int i = 0; i < kLights; ++i) {
    if (lights[i] == nullptr) continue;
    const int on = (want >> i) & 1;
    if (on && !lightIn[i]) RpWorldLightInsert(world, lights[i]);
    if (!on && lightIn[i]) RpWorldLightExtract(world, lights[i]);
    lightIn[i] = on;
  }
}

void FeClumpMan::Place(FeClumpObject& o) {
  Frame* f = RpClumpFrameGet(o.model);
  if (f == nullptr) return;
  const Vector3 at = Placement(o.mover.x, o.mover.y, o.depth, (o.flags & FeClumpObject::kPass) ? 1 : 0);
  const Vector3 origin{0, 0, 0};
  // Replacing wipes the whole matrix, including turns and scale left by another slot that shares
  // the model.
  RwFrameTranslationApply(f, &origin, RwCombineReplace);
  RwFrameTranslationApply(f, &at, RwCombinePost);
  static const Vector3 kAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // Combining before the translation makes the model turn about its own origin, not the world's.
  // The scale, combined last on the same side, acts on the model first.
  for (int axis = 0; axis < 3; ++axis) RwFrameRotationApply(f, &kAxes[axis], o.mover.angle[axis], RwCombinePre);
  Vector3 scale{o.mover.scaleX, o.mover.scaleY, o.mover.scaleZ};
  const bool pulseOnly = (o.flags & FeClumpObject::kPulse) && !(o.mover.flags & FeMover::kScaling);
  // PulseDraw brings its own width and height, which would multiply with the mover's, so those are
  // held at 1. While a scaling runs the pulse is not drawn, and the mover's sizes count again.
  if ((o.flags & FeClumpObject::kPass) || pulseOnly) scale = {1, 1, o.mover.scaleZ};
  RwFrameScaleApply(f, &scale, RwCombinePre);
}

// Draws the placed model once, with a further scale on its frame and the given alpha
// (-1: the alpha already in its materials); the placement is restored afterwards.
void FeClumpMan::DrawModel(FeClumpObject& o, const Vector3* extraScale, int alpha) {
  ++draws;
  if (o.model == nullptr || !FeRender::Drawing()) return;
  Frame* f = RpClumpFrameGet(o.model);
  Matrix kept{};
  if (extraScale != nullptr && f != nullptr) {
    kept = f->modelling;
    RwFrameScaleApply(f, extraScale, RwCombinePre);
  }
  // A slot's model and modelNumber are set together, so a model that isn't null means the number
  // is a valid index.
  if (alpha >= 0 && alphaCache[o.modelNumber] != alpha) {
    Recolour(o, "ALL", (o.colour & 0x00FFFFFF) | uint32_t(alpha) << 24);
    alphaCache[o.modelNumber] = alpha;
  }
  RpClumpDraw(o.model);
  // Without this, several scaled draws of one object, such as a pulse's echoes, would multiply
  // their scales.
  if (extraScale != nullptr && f != nullptr) RwFrameMatrixApply(f, &kept, RwCombineReplace);
}

// Draws the fading echoes, then the body, and moves the beat on by one draw: state 0 grows from s0
// to s1, 1 holds, 2 shrinks back. With grow 20 that takes 20, 4 and 20 draws.
void FeClumpMan::PulseDraw(FeClumpObject& o) {
  // Runs from 0 at count 0 to 1 at count grow, slowly at first: half way gives about 0.29.
  auto ease = [&](float c) { return 1.0f - std::sin(FeLerp(0, float(o.grow), kPi / 2, kPi, c)); };
  if (o.echoes > 0 && o.echoClock != -1) {
    for (int i = 1; i <= o.echoes; ++i) {
      // Echo i lasts i parts of the span: a span of 30 with 3 echoes gives 10, 20 and 30 draws.
      // Each spreads from s1 towards s2 while its alpha falls from 128; the second, at clock 10,
      // has alpha 64.
      const float d = float(i * o.echoSpan) / float(o.echoes);
      if (d <= float(o.echoClock)) continue;
      const float clock = float(o.echoClock);
      const float e = o.s1 + std::sin(FeLerp(0, d, 0, kPi / 2, clock)) * (o.s2 - o.s1);
      const Vector3 s{e, e, o.mover.scaleZ};
      DrawModel(o, &s, int(FeLerp(0, d, 128, 0, clock)));
    }
  }
  float s = o.s1;
  switch (o.pulseState) {
    case 0:
      s = o.s0 + ease(float(o.pulseCounter)) * (o.s1 - o.s0);
      o.echoClock = -1;
      if (++o.pulseCounter >= o.grow) o.pulseState = 1, o.pulseCounter = 0, o.echoClock = 0;
      break;
    case 1:
      s = o.s1;
      ++o.echoClock;
      if (++o.pulseCounter >= o.grow / 5) o.pulseCounter = o.grow, o.pulseState = 2;
      break;
    default:
      s = o.s0 + ease(float(o.pulseCounter)) * (o.s1 - o.s0);
      ++o.echoClock;
      // The count runs down from grow, so the same easing plays backwards. Setting the clock to -1
      // at the end cuts off any echo still showing.
      if (--o.pulseCounter <= 0) o.pulseCounter = 0, o.echoClock = -1, o.pulseState = 0;
      break;
  }
  const Vector3 body{s, s, o.mover.scaleZ};
  DrawModel(o, &body, 255);
}

void FeClumpMan::TrailDraw(FeClumpObject& o) {
  o.colour = 0xFFFFFFFF;
  DrawModel(o, nullptr, 255);
  Frame* f = o.model != nullptr ? RpClumpFrameGet(o.model) : nullptr;
  if (++o.trailCounter >= o.trailSpacing && !o.trailStop) {
    // The ring fills downwards, so counting up from trailNewest goes from newest to oldest, and a
    // full ring overwrites its oldest copy.
    o.trailNewest = o.trailNewest == 0 ? FeClumpObject::kTrailCopies - 1 : o.trailNewest - 1;
    if (f != nullptr) o.trail[o.trailNewest] = f->modelling;
    o.trailLife[o.trailNewest] = o.trailLength;
    o.trailCounter = 0;
  }
  int drawn = 0;
  const Matrix placed = f != nullptr ? f->modelling : Matrix{};
  for (int k = 0; k < FeClumpObject::kTrailCopies; ++k) {
    const int i = (o.trailNewest + k) % FeClumpObject::kTrailCopies;
    if (o.trailLife[i] <= 0) continue;
    ++drawn;
    if (f != nullptr) {
      RwFrameMatrixApply(f, &o.trail[i], RwCombineReplace);
      // A copy recorded in this draw has the body's own placement, so it is shifted slightly to
      // keep the two from coinciding. The stored matrix isn't changed, so the shift doesn't build
      // up.
      const Vector3 back{0, 0, 0.1f};
      RwFrameTranslationApply(f, &back, RwCombinePre);
    }
    // Alpha follows the life left: with length 20, start 128 and end 0, a copy has 128 at first,
    // 64 at life 10 and 6 on its last draw.
    DrawModel(o, nullptr,
              int(FeLerp(0, float(o.trailLength), float(o.trailEndAlpha), float(o.trailStartAlpha), float(o.trailLife[i]))));
    --o.trailLife[i];
  }
  if (f != nullptr) RwFrameMatrixApply(f, &placed, RwCombineReplace);
  // A stopped trail records no more copies but lets the old ones fade; the slot returns to plain
  // drawing once none is left.
  if (o.trailStop == 1 && drawn == 0) o.flags &= ~uint32_t(FeClumpObject::kTrail);
}

void FeClumpMan::Render(int pass) {
  const bool drawing = FeRender::Drawing();
  if (drawing) FeRender::DepthStates(true);
  // Runs even when nothing can be drawn, so movers and timers keep advancing.
  RenderSlots(pass);
  if (drawing) FeRender::DepthStates(false);
}

void FeClumpMan::RenderSlots(int pass) {
  for (int slot = 0; slot < kSlots; ++slot) {
    FeClumpObject& o = slots[slot];
    if (!(o.flags & FeClumpObject::kInUse) || int((o.flags & FeClumpObject::kPass) ? 1 : 0) != (pass & 1)) continue;
    LightingApply(o.lighting);
    FeMover& m = o.mover;
    // Read before any update runs, so one update can't change which of the others take their step
    // this time.
    const bool moving = m.flags & FeMover::kMoving, scaling = m.flags & FeMover::kScaling,
               fading = m.flags & FeMover::kFading;
    // Each update comes before its free test, so it steps whether or not freeing was asked for.
    // When one finishes and frees the slot, the remaining updates are skipped.
    if ((moving && m.Update() == 1 && (o.flags & FeClumpObject::kFreeOnMove)) ||
        (scaling && m.ScaleUpdate() == 1 && (o.flags & FeClumpObject::kFreeOnScale)) ||
        (fading && m.FadeUpdate() == 1 && (o.flags & FeClumpObject::kFreeOnFade))) {
      Free(slot);
      continue;
    }
    // Slots sharing a model at different alphas, say 255 and 100, rewrite its materials at each
    // turn; with equal alphas the walk is saved.
    if (o.modelNumber >= 0 && o.modelNumber < kModels && m.alpha[0] != alphaCache[o.modelNumber]) {
      Recolour(o, "ALL", (o.colour & 0x00FFFFFF) | uint32_t(m.alpha[0] & 0xFF) << 24);
      alphaCache[o.modelNumber] = m.alpha[0];
    }
    bool freed = false;
    for (int axis = 0; axis < 3 && !freed; ++axis)
      if ((m.flags & (FeMover::kRotatingX << axis)) && m.RotateUpdate(axis) == 1 &&
          (o.flags & (FeClumpObject::kFreeOnRotateX << axis)))
        freed = true;
    if (freed) {
      Free(slot);
      continue;
    }
    // Tested only after the movers have stepped, so a hidden slot's animations still run on and
    // can free it.
    if (o.flags & FeClumpObject::kHidden) continue;
    // When one turn about Y ends the next begins the other way, eased over 90 steps, to 210 or
    // 150: 30 either side of 180. Starting from the present angle avoids a jump.
    if ((o.flags & FeClumpObject::kSwing) && !(m.flags & FeMover::kRotatingY)) {
      o.flags ^= FeClumpObject::kSwingUp;
      m.RotateStart(1, 90, 0, 1, nullptr, 0, m.angle[1], (o.flags & FeClumpObject::kSwingUp) ? 210.0f : 150.0f);
    }
    if (o.model != nullptr) Place(o);
    // Pass 1 slots are stepped and placed here but not drawn.
    if (o.flags & FeClumpObject::kPass) continue;
    // A pulse draws its body at alpha 255 and with its own size, which would hide a fade or
    // scaling, so it waits until both are over. A plain draw is skipped at alpha 0.
    const bool animating = (m.flags & (FeMover::kScaling | FeMover::kFading)) != 0;
    if ((o.flags & FeClumpObject::kPulse) && !animating) PulseDraw(o);
    else if (o.flags & FeClumpObject::kTrail) TrailDraw(o);
    else if (m.alpha[0] != 0) DrawModel(o, nullptr, -1);
  }
}
