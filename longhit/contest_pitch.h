// The batting practice every entrant of the contest faces: one strike zone whatever his
// height, the batter boxes on his side of the plate and the same pitch every time, so that
// a batter who has seen a few pitches knows when the next one comes.
#pragma once

#include "core/vector_math.h"

class CBallManager;

namespace contest_pitch {

constexpr float kZoneWidth = 1.5f;
constexpr float kZoneHeight = 2.3333f;
constexpr float kSpeedMph = 75.0f;
constexpr float kBreak = 1.0f;
constexpr float kLeadTime = 1.5f;  // seconds of heads-up before the pitch reaches the zone
constexpr float kGloveShort = 1.47f;  // feet in front of the catcher where the pitch ends

inline Vec3 ZoneCentre() { return Vec3{0.0f, 3.0f, 63.0f}; }
inline Vec3 Release() { return Vec3{0.0f, 6.0f, 0.0f}; }

// The contest's strike zone.
void StrikeZoneSet(CBallManager* bm);
// The four batter boxes (three beside the batter and the wide one in front of him): x
// positive for a batter whose batting-side flag is 0, negative otherwise.
void BatterBoxesSet(CBallManager* bm, int positiveX);
// The pitch from the pitcher's hand at the zone's centre, ending short of the catcher at
// catcherZ, with its heads-up lead time.
void PitchSet(CBallManager* bm, float catcherZ);

}  // namespace contest_pitch
