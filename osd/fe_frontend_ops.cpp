// Widget operations that the front end's screens call and the match overlay does not
// (except the wobble, which the overlay's header ball has too). The set is the front end's
// build of the widget library as a whole: an operation stays here whether or not one of
// today's screens calls it.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "osd/fe_box.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_font.h"
#include "osd/fe_list.h"
#include "osd/fe_message_box.h"
#include "osd/fe_pools.h"
#include "vevuz/src/batextur.h"
#include "vevuz/world/rpclump.h"
#include "vevuz/world/rpgeometry.h"
#include "vevuz/world/rpmaterial.h"

namespace {
// The width is written as right edge less left edge: a bar runs from x 9 to 302 and is 293 wide.
constexpr float kBarX = 9, kBarWidth = 302 - 9;
}  // namespace

// Ends in the same PulseStart call as WobbleStart, so setting the parameters has the full effect
// of a start.
void FeClumpMan::WobbleParamsSet(int slot, int grow, int echoSpan, int echoes, float s0, float s1, float s2) {
  PulseStart(slot, grow, echoSpan, echoes, s0, s1, s2);
}

void FeClumpMan::WobbleStart(int slot, int grow, int echoSpan, int echoes, float s0, float s1, float s2) {
  PulseStart(slot, grow, echoSpan, echoes, s0, s1, s2);
}

void FeClumpMan::WobbleStop(int slot) { PulseStop(slot); }

// Switching on only raises the flag. Switching off also has to undo what the swing left in the
// mover.
void FeClumpMan::SwingSet(int slot, int on) {
  FeClumpObject* o = Get(slot);
  if (o == nullptr) return;
  if (on) {
    o->flags |= FeClumpObject::kSwing;
    return;
  }
  o->flags &= ~uint32_t(FeClumpObject::kSwing | FeClumpObject::kSwingUp);
  // Clears the rotation on all three axes and kMoving as well, so a position move under way on
  // this object ends too. The angle is then set to 180, wherever the swing had got to.
  o->mover.flags &= ~uint32_t(FeMover::kRotatingX | FeMover::kRotatingY | FeMover::kRotatingZ | FeMover::kMoving);
  o->mover.angle[1] = 180.0f;
}

// Modes 0 and 1 only write trailStop and leave the trail flag as it is; any other mode clears the
// flag and leaves trailStop alone.
void FeClumpMan::TrailModeSet(int slot, int mode) {
  FeClumpObject* o = Get(slot);
  if (o == nullptr) return;
  if (mode == 0) o->trailStop = 0;
  else if (mode == 1) o->trailStop = 1;
  else o->flags &= ~uint32_t(FeClumpObject::kTrail);
}

// A non-zero direction opens the panel to barLength; zero closes it, and barLength is then not
// used. A rod that is not in use is left alone, and no done value is passed on for it.
void FeRodMan::BarGrowStart(int rod, int bar, int direction, int length, int delay, int32_t* donePtr,
                            int32_t doneValue, float barLength) {
  if (bar < 0 || bar > 2 || rod < 0 || rod >= kRods || !(rods[rod].flags & FeRod::kInUse)) return;
  if (direction) {
    PanelSet(rod, bar, 1, length, delay, donePtr, doneValue, kBarX, kBarWidth, barLength, 1, 1);
  } else {
    PanelClose(rod, bar, length, delay, donePtr, doneValue);
  }
  // The panel posts interface sound 17 (grow) or 18 (shrink) when it starts moving.
}

void FeRodMan::LabelLitSet(int rod) {
  if (rod >= 0 && rod < kRods && (rods[rod].flags & FeRod::kInUse)) rods[rod].flags |= FeRod::kHighlighted;
}

void FeRodMan::LabelLitClear(int rod) {
  if (rod >= 0 && rod < kRods && (rods[rod].flags & FeRod::kInUse)) rods[rod].flags &= ~uint32_t(FeRod::kHighlighted);
}

// A rod number out of range leaves *x and *y unwritten, so callers should give them a value first.
void FeRodMan::PosGet(int rod, float* x, float* y) const {
  if (rod < 0 || rod >= kRods) return;
  *x = rods[rod].mover.x;
  *y = rods[rod].mover.y;
}

// Gives the panel's far edge. With the rod at y 100, a panel offset of 20 and a height of 50, a
// hanging panel gives 80 and any other 170. For an invisible panel nothing is written.
void FeRodMan::RodPartPosGet(int rod, int bar, float* x, float* y) const {
  if (rod < 0 || rod >= kRods || bar < 0 || bar > 2) return;
  const FeRod& r = rods[rod];
  const FeRodPanel& p = r.panels[bar];
  if (!(p.flags & FeRodPanel::kVisible)) return;
  *x = r.mover.x + p.x + 23;
  *y = (p.flags & FeRodPanel::kHanging) ? r.mover.y - p.y : r.mover.y + p.y + p.height;
}

// The x is fixed and the y comes from the panel's target, not from the rod's position or the
// panel's height.
void FeRodMan::BarEndGet(int rod, int bar, float* x, float* y) const {
  if (rod < 0 || rod >= kRods || bar < 0 || bar > 2) return;
  const FeRodPanel& p = rods[rod].panels[bar];
  if (!(p.flags & FeRodPanel::kVisible)) return;
  *x = 284;
  *y = p.target - 18;
}

void FeRodMan::RodLevelSet(int rod, float length) {
  if (rod >= 0 && rod < kRods && (rods[rod].flags & FeRod::kInUse)) rods[rod].length = length;
}

// Replaces the whole flag word, so bits that should survive must be part of the value.
void FeBarMan::FlagsSet(int bar, int32_t value) {
  if (FeBar* b = Get(bar)) b->flags = value;
}

void FeBarMan::PosSet(int bar, float x, float y) {
  if (FeBar* b = Get(bar)) b->x = x, b->y = y;
}

void FeBarMan::SizeSet(int bar, float width, float height) {
  if (FeBar* b = Get(bar)) b->w = width, b->h = height;
}

void FeFontEngine::StringMoveLinearSet(int s) {
  if (Live(s)) strings[s].mover.flags &= ~uint32_t(FeMover::kEased);
}

// States 6 to 9 are left alone, so a repeated call does not set the closing counter back to 0.
void FeMessageBox::CloseStart() {
  if (state >= 6 && state <= 9) return;
  state = 6;
  closingCounter = 0;
}

namespace {

// Travels as the void pointer through the atomic and material visitors. It lives on the caller's
// stack and is needed only while the visit runs.
struct TextureSwap {
  const char* name;
  size_t length;  // characters compared (the whole name, or a prefix)
  Texture* texture;
};

RpMaterialObj* MaterialRetexture(RpMaterialObj* m, void* data) {
  const TextureSwap& t = *static_cast<const TextureSwap*>(data);
  // Materials without a texture have no name to compare and are passed over.
  if (m->texture != nullptr && std::strncmp(m->texture->name, t.name, t.length) == 0) RpMaterialTextureBind(m, t.texture);
  return m;
}

RpAtomicObj* AtomicRetexture(RpAtomicObj* a, void* data) {
  if (a->geometry != nullptr) RpGeometryVisitMaterials(a->geometry, MaterialRetexture, data);
  return a;
}

}  // namespace

void FeClumpMan::MaterialColorByName(int slot, const char* name, uint32_t colour) {
  if (FeClumpObject* o = Get(slot); o != nullptr && name != nullptr) Recolour(*o, name, colour, true);
}

void FeClumpMan::TextureByName(int slot, const char* name, Texture* texture) {
  FeClumpObject* o = Get(slot);
  if (o == nullptr || o->model == nullptr || name == nullptr) return;
  // A null texture means the one of the same name in the current dictionary; if there is none, the
  // model keeps what it has.
  if (texture == nullptr) texture = RwTextureDictionaryLookup(RwTextureDictionaryCurrentGet(), name);
  if (texture == nullptr) return;
  // The terminating zero is compared too: the whole name.
  TextureSwap swap{name, std::strlen(name) + 1, texture};
  RpClumpVisitAtomics(o->model, AtomicRetexture, &swap);
}

// Compares at most four characters, so "logo_a" also matches a texture called "logo_b", and a
// shorter name compares its full length. Here a null texture is not looked up but ends the call.
void FeClumpMan::TextureByPrefix(int slot, const char* name, Texture* texture) {
  FeClumpObject* o = Get(slot);
  if (o == nullptr || o->model == nullptr || name == nullptr || texture == nullptr) return;
  TextureSwap swap{name, std::min<size_t>(4, std::strlen(name)), texture};
  RpClumpVisitAtomics(o->model, AtomicRetexture, &swap);
}

// Shows a raster through a carrier texture that bears the name of the texture it replaces. Because
// the name stays the same, a later call with another picture still finds the material.
void FeClumpMan::MaterialTextureSet(int slot, const char* name, Raster* picture) {
  FeClumpObject* o = Get(slot);
  if (o == nullptr || o->model == nullptr || name == nullptr || picture == nullptr) return;
  // A texture name holds fewer than RwTextureNameLength characters, so a longer one could not be
  // stored whole and matched again.
  if (std::strlen(name) >= size_t(RwTextureNameLength)) return;
  Texture* carrier = nullptr;
  // Looks for a carrier of this name and makes one in the first empty place. Places fill from the
  // front, so the search can end there. When all are taken by other names the model stays
  // unchanged.
  for (Texture*& t : pictureTextures) {
    if (t != nullptr && std::strcmp(t->name, name) == 0) carrier = t;
    if (carrier != nullptr) break;
    if (t == nullptr) {
      t = RwTextureMake(picture);
      if (t != nullptr) RwTextureNameAssign(t, name);
      carrier = t;
      break;
    }
  }
  if (carrier == nullptr) return;
  // Models that already use this carrier show the new picture as well. The raster it held before
  // is not freed here.
  carrier->raster = picture;
  TextureByName(slot, name, carrier);
}

void FeListMan::Clear(int list) {
  FeList* l = Get(list);
  if (l == nullptr) return;
  // The rows are freed first, while the list still holds its old row count. The list itself stays
  // allocated and can be filled again.
  RowsFree(*l);
  l->rows = 0;
  l->selected = l->top = 0;
}

// Resets highlightShown alone; the rows, the selection and the top row stay.
void FeListMan::ScrollBarClear(int list) {
  if (FeList* l = Get(list)) l->highlightShown = 0;
}
