/*
 * Hands the ball manager the contest's fixed strike zone, batter boxes and pitch. StrikeZoneSet
 * must come before PitchSet, which aims at the zone centre stored in the manager.
 */
#include "longhit/contest_pitch.h"

#include "sim/ball_manager.h"

namespace contest_pitch {
namespace {

struct Box {
  Vec3 centre;  // for a batter at negative x
  float width, height;
};
constexpr Box kBoxes[3] = {
    {{-2.8f, 4.8f, 61.5f}, 0.8f, 2.0f},
    {{-3.2f, 3.3f, 61.5f}, 1.0f, 1.3f},
    {{-2.5f, 1.5f, 61.5f}, 0.5f, 2.5f},
};
constexpr Box kWideBox = {{-2.2f, 3.5f, 58.0f}, 2.0f, 6.0f};

}  // namespace

void StrikeZoneSet(CBallManager* bm) { bm->StrikeZoneSet(ZoneCentre(), kZoneWidth, kZoneHeight); }

void BatterBoxesSet(CBallManager* bm, int positiveX) {
  // The boxes are listed at negative x, so positiveX flips them: -2.8 becomes 2.8.
  const float mirror = positiveX ? -1.0f : 1.0f;
  auto placed = [mirror](const Box& b) { return Vec3{b.centre.x * mirror, b.centre.y, b.centre.z}; };
  // Without this the previous batter's boxes would remain.
  bm->BodyWindowsClear();
  for (const Box& b : kBoxes) bm->BodyWindowAdd(placed(b), b.width, b.height);
  bm->InsideWindowSet(placed(kWideBox), kWideBox.width, kWideBox.height);
}

void PitchSet(CBallManager* bm, float catcherZ) {
  const Vec3 target = bm->strikeZone.centre;
  // A catcher at 69.8 ends the pitch at 68.33.
  bm->PitchSetup(Release(), target, Vec3{target.x, target.y, catcherZ - kGloveShort}, 0, 0, kSpeedMph, kBreak);
  bm->headsUp = kLeadTime;
}

}  // namespace contest_pitch
