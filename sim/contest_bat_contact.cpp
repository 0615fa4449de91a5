#include "sim/contest_bat_contact.h"

#include <cmath>

namespace {

float MeanOfFive(float a, float b, ContestDraw draw, void* user) {
  float sum = 0.0f;
  for (int i = 0; i < 5; ++i) sum += draw(a, b, user);
  return sum / 5.0f;
}

}  // namespace

float ContestPowerFactor(int power) { return 0.7f + (float(power) - 40.0f) * (0.3f / 60.0f); }

int ContestHitResult(const ContestSwing& s, ContestDraw draw, void* user, ContestHit* out) {
  if (!(s.across >= s.zoneLeft - s.ballSize && s.across < s.zoneRight + s.ballSize)) return 0;
  // Early swings pull the ball, late ones push it, by the batter's side.
  float h = draw(-15.0f, 15.0f, user);
  const float lead = s.timing * 90.0f - 45.0f;
  h = s.sideFlag ? h - lead : h + lead;
  // A ball beaten into the ground gets one more chance to rise.
  float v = MeanOfFive(-67.5f, 112.5f, draw, user);
  if (v < 0.0f) v = MeanOfFive(-67.5f, 112.5f, draw, user);
  float d = std::fabs(v - 11.8f);
  if (d > 90.0f) d = 90.0f;
  const bool low = v < 0.0f;
  const float k = low ? 0.9f : 0.3f, m = low ? 0.1f : 0.7f;
  float launch = ((90.0f - d) / 90.0f * k + m) * ContestPowerFactor(s.power) * draw(0.9f, 1.15f, user);
  if (launch > 0.99f * s.cap) launch = 0.99f * s.cap;
  if (launch < 0.1f) launch = 0.1f;
  out->horizontal = h;
  out->vertical = v;
  out->launch = launch;
  return 1;
}
