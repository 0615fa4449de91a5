// How a contest swing that meets the ball sends it: the horizontal and vertical angles
// and the launch factor, from where the ball crossed the hitting zone, the swing's timing
// and the entrant's power. Batting practice sends more balls in the air, and harder for a
// stronger hitter, than a swing in a ball game.
#pragma once

// A uniform draw from a to b.
using ContestDraw = float (*)(float a, float b, void* user);

struct ContestSwing {
  float across;      // the ball's place across the hitting zone
  float zoneLeft;    // the zone's edges across
  float zoneRight;
  float ballSize;
  int sideFlag;      // the batter's side flag of the contact
  float timing;      // 0 to 1 through the timing window
  int power;         // the entrant's power rating
  float cap;         // the contact record's launch cap
};

struct ContestHit {
  float horizontal;  // degrees
  float vertical;    // degrees
  float launch;
};

// The power rating's weight: 40 weighs 0.7 and 100 weighs 1.0, on a line through both
// (not clamped).
float ContestPowerFactor(int power);

// 0 when the ball is outside the zone (widened by the ball's size on both sides, the right
// edge itself excluded); else 1 with the hit.
int ContestHitResult(const ContestSwing& swing, ContestDraw draw, void* user, ContestHit* out);
