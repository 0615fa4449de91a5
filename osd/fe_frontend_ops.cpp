// Widget operations that the front end's screens call and the match overlay does not
// (except the wobble, which the overlay's header ball has too).
#include <cstdint>

#include "osd/fe_clump_man.h"
#include "osd/fe_pools.h"

namespace {
constexpr float kBarX = 9, kBarWidth = 302 - 9;
}  // namespace

void FeClumpMan::WobbleParamsSet(int slot, int grow, int echoSpan, int echoes, float s0, float s1, float s2) {
  PulseStart(slot, grow, echoSpan, echoes, s0, s1, s2);
}

void FeClumpMan::WobbleStart(int slot, int grow, int echoSpan, int echoes, float s0, float s1, float s2) {
  PulseStart(slot, grow, echoSpan, echoes, s0, s1, s2);
}

void FeClumpMan::WobbleStop(int slot) { PulseStop(slot); }

void FeClumpMan::SwingSet(int slot, int on) {
  FeClumpObject* o = Get(slot);
  if (o == nullptr) return;
  if (on) {
    o->flags |= FeClumpObject::kSwing;
    return;
  }
  o->flags &= ~uint32_t(FeClumpObject::kSwing | FeClumpObject::kSwingUp);
  o->mover.flags &= ~uint32_t(FeMover::kRotatingX | FeMover::kRotatingY | FeMover::kRotatingZ | FeMover::kMoving);
  o->mover.angle[1] = 180.0f;
}

void FeClumpMan::TrailModeSet(int slot, int mode) {
  FeClumpObject* o = Get(slot);
  if (o == nullptr) return;
  if (mode == 0) o->trailStop = 0;
  else if (mode == 1) o->trailStop = 1;
  else o->flags &= ~uint32_t(FeClumpObject::kTrail);
}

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

void FeRodMan::PosGet(int rod, float* x, float* y) const {
  if (rod < 0 || rod >= kRods) return;
  *x = rods[rod].mover.x;
  *y = rods[rod].mover.y;
}

void FeRodMan::RodPartPosGet(int rod, int bar, float* x, float* y) const {
  if (rod < 0 || rod >= kRods || bar < 0 || bar > 2) return;
  const FeRod& r = rods[rod];
  const FeRodPanel& p = r.panels[bar];
  if (!(p.flags & FeRodPanel::kVisible)) return;
  *x = r.mover.x + p.x + 23;
  *y = (p.flags & FeRodPanel::kHanging) ? r.mover.y - p.y : r.mover.y + p.y + p.height;
}
