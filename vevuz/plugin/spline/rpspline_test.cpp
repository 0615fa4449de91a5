/*
 * Checks the spline plugin on a running engine: splines are made from known points, evaluated at
 * the parameters where those points must lie, and compared within a tolerance. Further tests cover
 * directions and the errors posted for refused input.
 */
#include "vevuz/plugin/spline/rpspline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "vevuz/src/rwtest_engine.h"

namespace {

class SplineTest : public rwtest::RunningEngineTest {
 protected:
  void RegisterPlugins() override { ASSERT_TRUE(RpSplineInstall()); }
  // Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
  // If the evaluation fails, the zero vector comes back and the test goes on.
  static Vector3 At(const RpSplineObj* s, float u, int32_t mode = rpSPLINEPATHSMOOTH, Vector3* dir = nullptr) {
    Vector3 p{};
    EXPECT_NE(RpSplineEvaluate(s, mode, &p, dir, u), nullptr);
    return p;
  }
};

void ExpectNear(const Vector3& a, const Vector3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

TEST_F(SplineTest, AnOpenSplinePassesItsPoints) {
  const Vector3 p[4] = {{0, 0, 0}, {10, 5, 0}, {20, -5, 3}, {30, 0, 9}};
  RpSplineObj* s = RpSplineMake(4, rpSPLINETYPEOPENLOOPBSPLINE, p);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->numCtrlPoints, 6);
  EXPECT_EQ(RpSplinePointCountGet(s), 4);
  ExpectNear(At(s, 0), p[0], "u = 0");
  // Four open points make three segments of equal parameter length, so point i lies at i / 3.
  ExpectNear(At(s, 1.0f / 3), p[1], "u = 1/3");
  ExpectNear(At(s, 2.0f / 3), p[2], "u = 2/3");
  ExpectNear(At(s, 1), p[3], "u = 1");
  ExpectNear(At(s, 1.25f), At(s, 0.25f), "u = 1.25 is 0.25");
  ExpectNear(At(s, -0.25f), At(s, 0.25f), "u = -0.25 is 0.25");
  // Eased ends: 0.25 goes to 0.125, 0.5 stays.
  ExpectNear(At(s, 0.25f, rpSPLINEPATHNICEENDS), At(s, 0.125f), "mode 11 at 0.25");
  ExpectNear(At(s, 0.5f, rpSPLINEPATHNICEENDS), At(s, 0.5f), "mode 11 at 0.5");
  Vector3 p2{};
  RwErrorGet(nullptr);
  // 12 is neither path mode. The null direction is allowed and is not what gets refused.
  EXPECT_EQ(RpSplineEvaluate(s, 12, &p2, nullptr, 0.5f), nullptr);
  EXPECT_EQ(rwtest::TakeError().pluginId, rwID_SPLINEPLUGIN);
  EXPECT_TRUE(RpSplineFree(s));
}

TEST_F(SplineTest, LongerAndClosedSplines) {
  // Points on a circle: a closed loop passes each at u = i / n, exactly up to ten points
  // and within a little beyond (solved over ten-point windows).
  for (int n : {6, 12}) {
    std::vector<Vector3> ring(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      const float a = 6.2831853f * float(i) / float(n);
      ring[size_t(i)] = {10 * std::cos(a), 0, 10 * std::sin(a)};
    }
    RpSplineObj* loop = RpSplineMake(n, rpSPLINETYPECLOSEDLOOPBSPLINE, ring.data());
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(RpSplinePointCountGet(loop), n);
    // With twelve points each control point is solved from only ten of them, so the loop misses
    // its points slightly. The looser bound is 0.05 on a circle of radius 10.
    const float within = n <= 10 ? 1e-3f : 0.05f;
    for (int i = 0; i < n; ++i) {
      Vector3 q = At(loop, float(i) / float(n));
      EXPECT_NEAR(q.x, ring[size_t(i)].x, within) << n << " " << i;
      EXPECT_NEAR(q.z, ring[size_t(i)].z, within) << n << " " << i;
    }
    ExpectNear(At(loop, 1), At(loop, 0), "closed: 1 is 0");
    RpSplineFree(loop);
  }
  // Points on a line: a constant direction; one point repeated: (0, 1, 0).
  const Vector3 line[5] = {{0, 0, 0}, {1, 2, 0}, {2, 4, 0}, {3, 6, 0}, {4, 8, 0}};
  RpSplineObj* s = RpSplineMake(5, rpSPLINETYPEOPENLOOPBSPLINE, line);
  // Stays away from 0 and 1, where an open spline's derivative is zero and the direction would be
  // the fallback. The step (1, 2, 0) has length sqrt(5).
  for (float u : {0.1f, 0.5f, 0.9f}) {
    Vector3 d{};
    At(s, u, rpSPLINEPATHSMOOTH, &d);
    EXPECT_NEAR(d.x, 1 / std::sqrt(5.0f), 1e-4f) << u;
    EXPECT_NEAR(d.y, 2 / std::sqrt(5.0f), 1e-4f) << u;
  }
  RpSplineFree(s);
  const Vector3 same[4] = {};  // every control point the same
  s = RpSplineMake(4, rpSPLINETYPEOPENLOOPBSPLINE, same);
  Vector3 d{};
  At(s, 0.5f, rpSPLINEPATHSMOOTH, &d);
  // An exact comparison works because the fallback is assigned, not computed. d started at zero,
  // so the 1 must come from the call.
  EXPECT_EQ(d.y, 1.0f);
  RpSplineFree(s);
}

TEST_F(SplineTest, Refusals) {
  const Vector3 p[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  // The first two cases are one point short of the minimum, 4 for open and 3 for closed. The third
  // has enough points for a loop but an unknown kind, which is checked before the points and posts
  // the plugin's own error.
  struct Case {
    int32_t n, kind;
    ErrorRecord error;
  } cases[] = {
      {3, rpSPLINETYPEOPENLOOPBSPLINE, {RwCoreId, RwErrBadArgument}},
      {2, rpSPLINETYPECLOSEDLOOPBSPLINE, {RwCoreId, RwErrBadArgument}},
      {3, 3, {rwID_SPLINEPLUGIN, rpSPLINEERRBADTYPE}},
  };
  for (const Case& c : cases) {
    RwErrorGet(nullptr);
    EXPECT_EQ(RpSplineMake(c.n, c.kind, p), nullptr) << c.n << " " << c.kind;
    ErrorRecord e = rwtest::TakeError();
    // Core codes are kept without an id.
    EXPECT_EQ(e.pluginId, c.error.pluginId == RwCoreId ? 0 : c.error.pluginId);
    EXPECT_EQ(e.code, c.error.code);
  }
}

}  // namespace
