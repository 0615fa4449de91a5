// Dust, dirt and wear raised by a player's hands, knees and feet: a scrape over the
// infield dirt throws a dust puff and a dirt clump, a wrist or foot rising or dropping
// through its set height lifts a clump, scrapes and runners near the bases wear the
// field, and a slide or dive stains the uniform.
#pragma once

#include <cstdint>

#include "core/vector_math.h"

struct ZorPlayerInfo;

// The tracked points in their order: bones 7, 9, 16, 18, 12, 14, 20 and 22.
enum TrackedPoint { kLElb, kLWrst, kLKnee, kLFoot, kRElb, kRWrst, kRKnee, kRFoot, kTrackedPoints };

// The page "Player " values.
struct GroundTuning {
  static int enablePtx;
  static float wearRootTrackHeight, wearRootPtxSize, grassVel, clumpSize, clumpLifetime, clumpLiftTol,
      clumpLiftScaleVel, clumpSlideClamp, clumpSlideScaleVel, puffSize, gloveLength;
  static float height[kTrackedPoints], puffSlideMinMag[kTrackedPoints], clumpSlideMinMag[kTrackedPoints],
      puffMultiplier[kTrackedPoints];
  static const char* const kPointNames[kTrackedPoints];
};

// Where the effects go: the dust puffs, the dirt clumps and the field wear of the scene.
class GroundEmitters {
 public:
  virtual ~GroundEmitters() = default;
  virtual void Puff(const Vec3& origin, const Vec3& direction, int flag, float opacity, float size);
  virtual void Clump(const Vec3& origin, const Vec3& velocity, int flag, float lifetime);
  virtual void Wear(int base, const Vec3& position, const Vec3& direction, int slide, float size);
  virtual int WearOn();
  virtual float Random();  // [0, 1)
};

// One player's points: the current positions (in his bone matrix copy) and the previous ones.
struct GroundTrack {
  const Vec3* point[kTrackedPoints] = {};
  const Vec3* root = nullptr;
  Vec3 previous[kTrackedPoints] = {};
  Vec3 previousRoot = {};
  // The previous positions become the current ones (when the player binds his bones).
  void Reset();
};

struct GroundFrame {
  float dt;                 // 0 (a pause) does nothing
  int role;                 // equipment role, -1 none
  int levelOfDetail;        // lift-off clumps only at levels 0 and 1
  const uint32_t* surface;  // the stadium's surface map, or null
  int noGrassStain;         // the stadium's flag
};

// The first base 0-3 within 15 feet of the position, or -1.
int BaseIndexNear(const Vec3& p);

// One frame of effects for one player (the caller checks the frame flags).
void GroundEffectsUpdate(GroundTrack* track, ZorPlayerInfo* info, const GroundFrame& frame, GroundEmitters* out);
