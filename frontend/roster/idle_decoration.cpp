/*
 * Keeps one small model turning on the screen with a trail, and sends it along a curve whenever it
 * has come to rest. Create needs the clump manager to exist already; Step then polls the model's
 * mover flags to see when the next sweep may start.
 */
#include "frontend/roster/idle_decoration.h"

#include "osd/fe_clump_man.h"
#include "osd/fe_library.h"
#include "osd/fe_mover.h"

FeIdleDecoration* g_feIdleDecoration = nullptr;

namespace {

constexpr float kPath[4][3] = {{94, 0, 0}, {45, 120, 0}, {93, 340, 0}, {223, 465, 0}};
constexpr int kSweepFrames = 100;

}  // namespace

void FeIdleDecoration::Create() {
  FeClumpMan* c = g_feClumpMan;
  if (!c) return;
  slot = c->Add(kModel, 0, 90, 224, 299, 0.12f);
  if (slot < 0) return;
  c->LightingSet(slot, 0);
  c->RotateStart(slot, 2, 1, 0, 1, nullptr, 0, 4, 0, 0);
  c->TrailStart(slot, 40, 0, 1, 20);
}

int FeIdleDecoration::NextDelay() {
  seed = seed * 1664525u + 1013904223u;
  // The low bits of a generator of this kind repeat in short cycles, so the draw uses the upper
  // half: 0 to 29, plus 120.
  return int((seed >> 16) % 30u) + 120;
}

void FeIdleDecoration::Step() {
  FeClumpMan* c = g_feClumpMan;
  FeClumpObject* o = c ? c->Get(slot) : nullptr;
  // The sweep's move and shrink run together; either under way means it has not come to rest.
  if (!o || (o->mover.flags & (FeMover::kMoving | FeMover::kSpline | FeMover::kScaling))) return;
  const int delay = NextDelay();
  c->SplineMoveStart(slot, kPath, kSweepFrames, delay, nullptr, 0, 0);
  c->ScaleStart(slot, kSweepFrames, delay, nullptr, 0, 0, 45, 30);
  ++sweeps;
}
