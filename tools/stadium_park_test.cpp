#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "tools/sample_stadium.h"
#include "tools/stadium_park.h"

namespace {

struct V3 {
  double x, y, z;
};
V3 Sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 At(const park::CrowdCorner& c) { return {c.x, c.y, c.z}; }

// The angle (degrees) between the line along which a triangle's u stays the same (a
// figure's upright) and the triangle's steepest slope (upright in the stands).
double LeanDegrees(const std::array<park::CrowdCorner, 3>& t) {
  const V3 e1 = Sub(At(t[1]), At(t[0])), e2 = Sub(At(t[2]), At(t[0]));
  const double du1 = t[1].u - t[0].u, du2 = t[2].u - t[0].u;
  const double a11 = Dot(e1, e1), a12 = Dot(e1, e2), a22 = Dot(e2, e2), det = a11 * a22 - a12 * a12;
  const double x = (du1 * a22 - du2 * a12) / det, y = (du2 * a11 - du1 * a12) / det;
  const V3 gradient{x * e1.x + y * e2.x, x * e1.y + y * e2.y, x * e1.z + y * e2.z};
  const V3 n = Cross(e1, e2);
  const V3 upright = Cross(n, gradient);
  const V3 slope{-n.x * n.y / Dot(n, n), 1 - n.y * n.y / Dot(n, n), -n.z * n.y / Dot(n, n)};
  const double c = std::fabs(Dot(upright, slope)) / std::sqrt(Dot(upright, upright) * Dot(slope, slope));
  return std::acos(std::min(1.0, c)) * 180.0 / 3.14159265358979;
}

// The spectators stand upright in their rows: on every triangle of the stands, foul side
// and outfield, a figure's upright keeps close to the slope (the long foul stands once
// leaned them by a third of a right angle, drawn as diagonal smears close up), the rows
// run one per 4.4 ft of rise, and a figure keeps its width along the wall.
TEST(CrowdStands, TheRowsOfSpectatorsStandUprightAndKeepTheirWidth) {
  for (const auto& [foul, outfield] : {std::pair{true, false}, std::pair{false, true}, std::pair{true, true}}) {
    SCOPED_TRACE(foul ? (outfield ? "both" : "foul side") : "outfield");
    const auto stands = park::CrowdStands(foul, outfield);
    ASSERT_FALSE(stands.empty());
    double worst = 0;
    for (const auto& t : stands) {
      worst = std::max(worst, LeanDegrees(t));
      for (const park::CrowdCorner& c : t)
        EXPECT_NEAR(c.v, (kSampleWallHeight + kSampleStandsRise - c.y) / 4.4f, 1e-4);
      // Along the front edge (the wall's top) a repeat of ten figures spans 14 to 20 ft.
      for (int k = 0; k < 3; ++k) {
        const park::CrowdCorner &p = t[size_t(k)], &q = t[size_t((k + 1) % 3)];
        if (std::fabs(p.y - kSampleWallHeight) > 0.01f || std::fabs(q.y - kSampleWallHeight) > 0.01f) continue;
        const double feetPerRepeat = std::hypot(p.x - q.x, p.z - q.z) / std::fabs(p.u - q.u);
        EXPECT_GT(feetPerRepeat, 14.0);
        EXPECT_LT(feetPerRepeat, 20.0);
      }
    }
    EXPECT_LT(worst, 12.0) << "the most leaning triangle";
  }
}

// Along the wall's top the picture has no seam: every triangle that reaches a front corner
// reads the same u there (give or take the 96 repeats round the park).
TEST(CrowdStands, TheFrontEdgeReadsOneUAtEachCorner) {
  std::map<std::pair<long, long>, float> seen;
  int shared = 0;
  for (const auto& t : park::CrowdStands(true, true))
    for (const park::CrowdCorner& c : t) {
      if (std::fabs(c.y - kSampleWallHeight) > 0.01f) continue;
      const std::pair<long, long> key{std::lround(c.x * 100), std::lround(c.z * 100)};
      const auto [it, fresh] = seen.emplace(key, c.u);
      if (fresh) continue;
      ++shared;
      const float d = std::fmod(std::fabs(it->second - c.u) + 0.001f, 96.0f);
      EXPECT_LT(d, 0.002f) << "front corner at x " << c.x << " z " << c.z << ": u " << it->second << " and " << c.u;
    }
  EXPECT_GT(shared, 20);
}

}  // namespace
