/*
 * Turns raw baseball values such as scores, averages, pitch positions and batted-ball measurements
 * into small integer codes. The functions share no mutable state and can be called in any order;
 * the two distance classifiers and PitchLocationFlags also write a second result through a
 * pointer, which must be valid. Several return -2 when no code fits, while others fall back to 0,
 * so callers can't use one test for failure. The bits built by PitchLocationFlags are the ones
 * PitchLocationCode reads.
 */
#include "src/Audio/pxp_codes.h"

#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstdlib>

namespace pxp {

int CapAt(int n, int cap) { return n < cap ? n : cap; }
// 10 is never returned: 9 stays 9, while 10 and up become 11. Cap10 has the same threshold but
// returns 10.
int Cap11(int n) { return n < 10 ? n : 11; }
int Cap10(int n) { return n < 10 ? n : 10; }
int Cap51(int n) { return n <= 50 ? n : 51; }
int Cap101(int n) { return n <= 100 ? n : 101; }
int Cap151(int n) { return n <= 150 ? n : 151; }

// Negative margins move above 100 so that both signs fit in one non-negative range: 5 stays 5, -5
// becomes 105 and -20 becomes 120.
int MarginCode(int d) {
  if (d >= 0 && d <= 20) return d;
  if (d >= -20 && d < 0) return 100 - d;
  return -2;
}

// The order decides overlaps: 12-11 gives 2 although the difference is 1, and 1-1 gives 3 for the
// same reason. A difference of 2 to 7 that reaches the end has no code, so 5-9 gives -2.
int ScoreStateCode(int h, int a) {
  if (h >= 10 && a >= 10) return 2;
  if (h < 2) return 3;
  const int diff = std::abs(h - a);
  if (diff <= 1) return 0;
  if (diff >= 8) return 1;
  return -2;
}

// Side 1 has a code only when home trails. Other values of battingSide tell home ahead (1) from
// home behind (0). A tie gives -2 in both cases.
int LeadCode(int battingSide, int home, int away) {
  if (battingSide == 1) return home < away ? 1 : -2;
  if (away < home) return 1;
  if (away > home) return 0;
  return -2;
}

// Bases 0 and 4 share bit 8. Each result is a separate bit, so several bases can be combined in
// one mask.
int BaseBit(int base) {
  switch (base) {
    case 0:
    case 4: return 8;
    case 1: return 1;
    case 2: return 2;
    case 3: return 4;
    default: return 0;
  }
}

int WallCode(float carry, float wall) {
  // How far past the wall the ball carried: a home run that just cleared it is 2, one that
  // left the park by 40 feet or more 0. A ball held in the park is short of the wall: 2.
  const float gap = carry - wall;
  if (gap < 20.0f) return 2;
  if (gap < 40.0f) return 1;
  return 0;
}

// Only the horizontal bits count here; the vertical bits 1, 2, 16 and 32 are ignored, so a pitch
// that is merely high or low gives 1.
int PitchLocationCode(int flags) {
  if (flags & (4 | 64)) return 0;
  if (flags & (8 | 128)) return 2;
  return 1;
}

int GameTypeCode(int t) {
  static const int kCodes[9] = {0, 3, 0, 4, 1, 0, 0, 2, 0};
  // Code 0 is also a regular table entry, so only the printed message marks a type outside 0 to 8.
  if (t >= 0 && t <= 8) return kCodes[t];
  std::printf("PlayByPlay: Unhandled gameType\n");
  return 0;
}

int EraClass(int games, float era) {
  if (games < 2) return -2;
  struct Band {
    float below;
    int code;
  };
  // Bounds must stay in ascending order because the first one above the value wins. The codes
  // don't ascend: 3.6 skips the 3.5 band, falls below 3.8 and gives 4. A value equal to a bound
  // belongs to the next band.
  static const Band kBands[] = {{0.8f, 0}, {1.0f, 8},  {1.8f, 1},  {2.0f, 11}, {2.8f, 12}, {3.0f, 13}, {3.5f, 2},
                                {3.8f, 4}, {4.0f, 5},  {4.8f, 3},  {5.0f, 6},  {5.5f, 7}};
  for (const Band& b : kBands) {
    if (era < b.below) return b.code;
  }
  return 9;
}

namespace {
struct Band {
  double bound;
  int code;
  bool below;  // "below the bound" instead of "up to it"
};
// The code of the first band that holds x, or -1.
template <size_t N>
int FirstBand(const Band (&bands)[N], double x) {
  for (const Band& b : bands) {
    if (b.below ? x < b.bound : x <= b.bound) return b.code;
  }
  return -1;
}
}  // namespace

int BattingAverageClass(float average) {
  // The bounds are compared in double precision, the exact values in single precision.
  static const Band kLow[] = {{0.110, 10, false}, {0.120, 11, false}, {0.130, 12, false}, {0.140, 13, false},
                              {0.150, 14, false}, {0.160, 15, false}, {0.170, 16, false}, {0.180, 17, false},
                              {0.190, 18, false}, {0.200, 19, true}};
  static const Band kMid[] = {{0.210, 3, false},  {0.220, 4, false},  {0.230, 5, false}, {0.240, 6, false},
                              {0.250, 7, false},  {0.260, 8, false},  {0.270, 9, false}, {0.280, 20, false},
                              {0.290, 21, false}, {0.300, 30, true}};
  static const Band kHigh[] = {{0.310, 23, false}, {0.320, 24, false}, {0.330, 25, false}, {0.340, 26, false},
                               {0.350, 27, false}, {0.360, 28, false}, {0.370, 29, false}, {0.380, 31, false},
                               {0.390, 32, false}, {0.400, 40, true}};
  static const Band kTop[] = {{0.410, 42, false}, {0.420, 43, false}, {0.430, 44, false}, {0.440, 33, false},
                              {0.450, 34, false}, {0.460, 35, false}, {0.470, 36, false}, {0.480, 37, false},
                              {0.490, 38, false}, {0.500, 39, true}};
  // Widening to double affects the edges: 0.310f becomes slightly more than 0.310, misses that
  // band and gets 24. Likewise 0.300f lies just above 0.300, so it passes kMid and is picked up by
  // the exact test that returns 22.
  const double x = average;
  if (x < 0.100) return 0;
  if (average == 0.100f) return 1;
  int code = FirstBand(kLow, x);
  if (code >= 0) return code;
  if (average == 0.200f) return 2;
  if ((code = FirstBand(kMid, x)) >= 0) return code;
  if (average == 0.300f) return 22;
  if ((code = FirstBand(kHigh, x)) >= 0) return code;
  if (average == 0.400f) return 41;
  code = FirstBand(kTop, x);
  // Averages of .500 and up match no band and share code 0 with those below .100.
  return code >= 0 ? code : 0;
}

int PitchSpeechCode(int kind) {
  static const int kCodes[8] = {0, 1, 3, 2, 8, 7, 4, 5};
  return (kind >= 0 && kind <= 7) ? kCodes[kind] : -2;
}

// The codes depend on who made each out and, with two throws, on f as well; with one throw f is
// not consulted. For example, two throws with f 4, o1.fielder 3 and o2.fielder 2 give 3.
int DoublePlayCode(int occupied, int throws, int f, const OutRecord& o1, const OutRecord& o2) {
  if (occupied != 2) return -2;
  if (throws == 1) {
    if (o1.throwsMade == 0 && o2.fielder == 2) {
      if (o1.fielder == 3) return 11;
      if (o1.fielder == 4) return 5;
      if (o1.fielder == 5) return 12;
    }
    return -2;
  }
  if (throws != 2) return -2;
  if (o2.fielder == 0) return (f == 2 && o1.fielder == 5) ? 0 : -2;
  if (o2.fielder != 2) return -2;
  switch (f) {
    case 0:
      if (o1.fielder == 3) return 6;
      if (o1.fielder == 4) return 7;
      if (o1.fielder == 5) return 9;
      if (o1.fielder == 1) return 8;
      return -2;
    case 2: return o1.fielder == 5 ? 1 : -2;
    case 3: return o1.fielder == 5 ? 2 : -2;
    case 4:
      if (o1.fielder == 5) return 4;
      if (o1.fielder == 3) return 3;
      return -2;
    case 5: return o1.fielder == 3 ? 10 : -2;
    default: return -2;
  }
}

// The type is chosen first, since the hardHit threshold depends on it. A bunt returns early and
// keeps the BallClass defaults for the other fields.
BallClass HitType(bool bunting, float b, float c, bool caught, int kind, float flightValue) {
  BallClass r;
  if (bunting) {
    r.hitType = 4;
    return r;
  }
  // Kinds 6 to 8 bypass the flightValue test. An uncaught ball with c 10 and b 65 is type 2 for
  // kind 7 but type 5 for kind 3.
  const bool kind68 = kind >= 6 && kind <= 8;
  if (caught) {
    if (c <= 6.0f) r.hitType = 5;
    else if (c <= 22.0f && b >= 60.0f) r.hitType = 2;
    else r.hitType = kind68 ? 3 : (flightValue < 15.0f ? 5 : 3);
  } else {
    if (c <= -35.0f && b >= 50.0f) r.hitType = 1;
    else if (c <= 6.0f) r.hitType = 0;
    else if (kind68) r.hitType = (c <= 22.0f && b >= 60.0f) ? 2 : 3;
    else if (c <= 22.0f) r.hitType = 5;
    else r.hitType = flightValue < 15.0f ? 5 : 3;
  }
  switch (r.hitType) {
    case 2: r.hardHit = b >= 84.0f; break;
    case 3:
      r.hardHit = b >= 90.0f;
      // flight is set for type 3 alone; other types keep its default.
      r.flight = flightValue <= 50.0f;
      break;
    default: r.hardHit = b >= 70.0f; break;
  }
  return r;
}

// Between 5 and 85 the classes are 16 wide, and class 3 (37 to 53) is centred on 45. Anything
// below 5 gives 6, and 85 or more gives 0.
int DirectionClass(float g) {
  if (g < 5.0f) return 6;
  if (g < 21.0f) return 5;
  if (g < 37.0f) return 4;
  if (g < 53.0f) return 3;
  if (g < 69.0f) return 2;
  if (g < 85.0f) return 1;
  return 0;
}

int DistanceClass(bool homeRun, float carry, float wall, float m, int* shallow) {
  *shallow = 0;
  if (homeRun) return 4;
  // Closeness to the wall is tested before the fractions, so 0 means deepest, not shortest. With
  // wall 400 and m 100, a carry of 385 gives 0, 330 gives 3, 250 gives 2, 180 gives 1, and 140
  // gives 1 with shallow set.
  if (wall - carry <= 15.0f) return 0;
  if (carry - m < 0.16f * (wall - m)) {
    *shallow = 1;
    return 1;
  }
  if (carry - m < 0.33f * (wall - m)) return 1;
  return carry - m < 0.75f * (wall - m) ? 2 : 3;
}

int NearFoulDistanceClass(float g, float carry, float wall, float m, int* shallow) {
  *shallow = 0;
  // Only the two 5-wide strips just outside 0 to 90 are handled, both ends included; elsewhere the
  // result is -2 and shallow stays 0.
  if (!((g >= -5.0f && g <= 0.0f) || (g >= 90.0f && g <= 95.0f))) return -2;
  if (wall - carry <= 15.0f) return 0;
  if (carry - m < 0.16f) {
    *shallow = 1;
    return 1;
  }
  if (carry - m < 0.33f * (wall - m)) return 1;
  return carry - m < 0.66f * (wall - m) ? 2 : 3;
}

int PitchLocationFlags(float a, float b, float x0, float y0, float left, float right, float bottom, float top,
                       int batterFlag, int* side) {
  // Each value is half the distance from the centre to an edge, so the near limit lies halfway to
  // the edge and the far limit one and a half times as far out as the edge. With x0 0 and right
  // 10, the limits are 5 and 15.
  const float up = (top - y0) / 2, down = (y0 - bottom) / 2, plus = (right - x0) / 2, minus = (x0 - left) / 2;
  int flags = 0;
  // Far limits are tested first because a far pitch also passes the near test; at most one
  // vertical bit is set.
  if (b > y0 + 3 * up) flags = 16;
  else if (b > y0 + up) flags = 1;
  else if (b < y0 - 3 * down) flags = 32;
  else if (b < y0 - down) flags = 2;
  *side = 0;
  // batterFlag mirrors the sides: with limits 5 and 15, a = 6 gives bit 4 and side 512 when it is
  // set, but bit 8 and side 1024 when it is zero. At most one horizontal bit is added, so the sum
  // never carries into another bit.
  if (batterFlag) {
    if (a > x0 + 3 * plus) flags += 64, *side = 512;
    else if (a > x0 + plus) flags += 4, *side = 512;
    else if (a < x0 - 3 * minus) flags += 128, *side = 1024;
    else if (a < x0 - minus) flags += 8, *side = 1024;
  } else {
    if (a < x0 - 3 * minus) flags += 64, *side = 512;
    else if (a < x0 - minus) flags += 4, *side = 512;
    else if (a > x0 + 3 * plus) flags += 128, *side = 1024;
    else if (a > x0 + plus) flags += 8, *side = 1024;
  }
  return flags;
}

}  // namespace pxp
