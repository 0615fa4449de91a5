/*
 * Compares a player's tracked bone positions with those kept from the previous step and turns the
 * differences into puffs, clumps, field wear and uniform stains. GroundEffectsUpdate makes the
 * decisions and hands the results to a GroundEmitters object, whose virtual methods forward to the
 * scene and can be overridden to record them. GroundTrack carries the state between steps, so
 * Reset has to run once the points are bound; otherwise the first step would measure a jump from
 * stale positions.
 */
#include "models/ground_effects.h"

#include <cstdint>
#include <initializer_list>

#include "core/diamond.h"
#include "models/zor_player_info.h"
#include "platform/settings.h"
#include "scene/ball_object.h"
#include "scene/particles.h"

int GroundTuning::enablePtx = 1;
float GroundTuning::wearRootTrackHeight = 1.0f;
float GroundTuning::wearRootPtxSize = 4.1f;
float GroundTuning::grassVel = 1.0f;
float GroundTuning::clumpSize = 100.0f;
float GroundTuning::clumpLifetime = 1.5f;
// Compared with a squared distance, as are clumpSlideClamp and the two MinMag tables: 0.05 stands
// for a move of about 0.22 feet in one step.
float GroundTuning::clumpLiftTol = 0.05f;
float GroundTuning::clumpLiftScaleVel = 30.0f;
float GroundTuning::clumpSlideClamp = 0.5f;
float GroundTuning::clumpSlideScaleVel = 30.0f;
float GroundTuning::puffSize = 1000.0f;
float GroundTuning::gloveLength = 0.6f;
float GroundTuning::height[kTrackedPoints] = {0.7f, 1.4f, 0.7f, 0.2f, 0.7f, 0.75f, 0.7f, 0.2f};
float GroundTuning::puffSlideMinMag[kTrackedPoints] = {0, 0.01f, 0, 0.02f, 0, 0.01f, 0, 0.02f};
float GroundTuning::clumpSlideMinMag[kTrackedPoints] = {0.03f, 0.01f, 0.03f, 0.04f, 0.03f, 0.03f, 0.03f, 0.04f};
float GroundTuning::puffMultiplier[kTrackedPoints] = {0.8f, 0.8f, 0.9f, 1.0f, 0.8f, 0.8f, 0.9f, 1.0f};
const char* const GroundTuning::kPointNames[kTrackedPoints] = {"L_Elb", "L_Wrst", "L_Knee", "L_Foot",
                                                               "R_Elb", "R_Wrst", "R_Knee", "R_Foot"};

namespace {

constexpr float kClumpDrop = 0.1f;

Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Scale(const Vec3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float LengthSq(const Vec3& a) { return a.x * a.x + a.y * a.y + a.z * a.z; }
float DistanceSq(const Vec3& a, const Vec4& b) {
  float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace

void GroundEmitters::Puff(const Vec3& origin, const Vec3& direction, int flag, float opacity, float size) {
  PTXPuff::Instance()->Emit(origin, direction, flag, opacity, size);
}
void GroundEmitters::Clump(const Vec3& origin, const Vec3& velocity, int flag, float lifetime) {
  PTXClump::Instance()->Emit(origin, velocity, flag, lifetime);
}
void GroundEmitters::Wear(int base, const Vec3& position, const Vec3& direction, int slide, float size) {
  FieldWear::Instance()->Add(base, position, direction, slide, size, 1.0f);
}
int GroundEmitters::WearOn() { return FieldWear::enabled; }
// The players' ground effects are made while a frame is drawn, and only the frames someone
// sees are drawn: the puffs' sizes come from a generator of their own (the runtime library's
// formula, seeded by the host), so that drawing a frame never moves the match's draws from the
// platform generator and a game plays the same drawn or not.
float GroundEmitters::Random() {
  // Seeded on the first call and shared by all emitters from then on; the unsigned arithmetic
  // wraps modulo 2^32.
  static uint32_t state = plat::Seed();
  state = state * 1103515245u + 12345u;
  return float(state & 0x7FFFFFFFu) * (1.0f / 2147483648.0f);
}

void GroundTrack::Reset() {
  for (int i = 0; i < kTrackedPoints; ++i)
    if (point[i]) previous[i] = *point[i];
  if (root) previousRoot = *root;
}

int BaseIndexNear(const Vec3& p) {
  for (int b = 0; b < 4; ++b)
    if (DistanceSq(p, *Field::BasePoint(b)) < 225.0f) return b;
  return -1;
}

void GroundEffectsUpdate(GroundTrack* t, ZorPlayerInfo* info, const GroundFrame& f, GroundEmitters* out) {
  using T = GroundTuning;
  // Returning here leaves the previous positions alone, so the first step after a pause measures
  // from where the player was before it.
  if (!T::enablePtx || f.dt == 0.0f || !t->root) return;
  for (const Vec3* p : t->point)
    if (!p) return;
  const Vec3& root = *t->root;

  // A pending slide stain waits until the root is low enough.
  if (info && info->slideStainPending && root.y < T::wearRootTrackHeight) {
    int surface = SurfaceMapKind(f.surface, root.x, root.z);
    if (surface == 1) {
      info->AddDirt(0.35f);
    } else if (surface == 0 && !f.noGrassStain) {
      info->AddGrass(0.35f);
    }
    // Cleared whatever the surface was: a slide that ends off the map, or on grass that leaves no
    // stain, still uses up its request.
    info->slideStainPending = 0;
  }

  // On the mound every threshold rises by its height.
  const Vec3& lFoot = *t->point[kLFoot];
  // 20.25 is 4.5 feet squared; farther from the mound g is 0.
  float g = DistanceSq(lFoot, Field::Points[Field::kMound]) < 20.25f ? Field::MoundHeight(&lFoot, nullptr) : 0.0f;

  if (f.levelOfDetail == 0 || f.levelOfDetail == 1) {
    for (int i : {kLWrst, kLFoot, kRWrst, kRFoot}) {
      const Vec3 &cur = *t->point[i], &prev = t->previous[i];
      float h = T::height[i] + g;
      bool crossed = (prev.y > h && cur.y < h) || (prev.y < h && cur.y > h);
      if (!crossed) continue;
      // A left foot falling from 5 to 0.1 feet passes its 0.2: the squared move of 24.01 exceeds
      // 0.05, and the clump's vertical velocity is -4.9 * 30 = -147.
      Vec3 d = Sub(cur, prev);
      if (LengthSq(d) > T::clumpLiftTol && SurfaceMapKind(f.surface, cur.x, cur.z) == 1)
        out->Clump({cur.x, cur.y - kClumpDrop, cur.z}, Scale(d, T::clumpLiftScaleVel), 0, T::clumpLifetime);
    }
  }

  const bool fieldingRole = f.role <= 2;
  const int glove = info && info->throwsLeft ? kRWrst : kLWrst;
  for (int i = 0; i < kTrackedPoints; ++i) {
    const Vec3 cur = *t->point[i];
    Vec3& prev = t->previous[i];
    float m = T::height[i];
    bool isGlove = false;
    if (i == kLWrst || i == kRWrst) {
      isGlove = fieldingRole && i == glove;
      // The two wrist heights serve here as glove and other hand, not left and right: a fielder's
      // glove wrist at 1.3 feet is under 1.4 and scrapes, while his other wrist has to drop below
      // 0.75.
      m = isGlove ? T::height[kLWrst] : T::height[kRWrst];
    }
    if (cur.y < m + g) {
      Vec3 d = Sub(cur, prev);
      float s = LengthSq(d);
      // The upper bound leaves out moves of about 0.71 feet or more; it is also the divisor that
      // scales the opacity below.
      if (s < T::clumpSlideClamp && SurfaceMapKind(f.surface, cur.x, cur.z) == 1) {
        if (g == 0.0f && s > T::clumpSlideMinMag[i])
          out->Clump({cur.x, cur.y - kClumpDrop, cur.z}, Scale(d, T::clumpSlideScaleVel), 0, T::clumpLifetime);
        if (s > T::puffSlideMinMag[i]) {
          // A foot with s = 0.49 gets (0.49 - 0.02) / 0.5 * 1.0 = 0.94, and one barely over its
          // minimum is raised to 0.07.
          float opacity = (s - T::puffSlideMinMag[i]) / T::clumpSlideClamp * T::puffMultiplier[i];
          opacity = opacity < 0.07f ? 0.07f : opacity > 1.0f ? 1.0f : opacity;
          Vec3 origin = prev;
          if (isGlove) origin.y -= T::gloveLength;
          out->Puff(origin, d, 0, opacity, T::puffSize + 200.0f * out->Random());
          int base = out->WearOn() ? BaseIndexNear(origin) : -1;
          if (base >= 0) {
            int slide = f.role == kRoleRunner && root.y < T::wearRootTrackHeight;
            out->Wear(base, origin, d, slide, i == kRKnee ? 1.0f : 0.5f);
          }
        }
      }
    }
    // Runs for points above their height too, so that the next move spans a single step.
    prev = cur;
  }

  if (f.role == kRoleRunner && out->WearOn() && t->previousRoot.y < T::wearRootTrackHeight &&
      root.y < T::wearRootTrackHeight) {
    int base = BaseIndexNear(root);
    if (base >= 0) out->Wear(base, root, Sub(root, t->previousRoot), 1, T::wearRootPtxSize);
  }
  // Updated last because the wear direction above is measured from the old value.
  t->previousRoot = root;
}
