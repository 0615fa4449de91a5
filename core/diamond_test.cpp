#include "core/diamond.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float B = Field::kBaseDistance;

TEST(Diamond, PointsAndSharedConstants) {
  const float want[5][3] = {{0, 0, 4.14f}, {B, 0, 0}, {0, 0, -B}, {-B, 0, 0}, {0, 0, B}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(Field::Points[i].x, want[i][0]) << i;
    EXPECT_FLOAT_EQ(Field::Points[i].z, want[i][2]) << i;
    EXPECT_EQ(Field::Points[i].w, 0.0f);
  }
  EXPECT_EQ(Field::BasePoint(0), &Field::Points[Field::kHome]);
  EXPECT_EQ(Field::BasePoint(2), &Field::Points[Field::kSecond]);
  EXPECT_EQ(Field::BasePoint(4), nullptr);
  EXPECT_EQ(Field::BasePoint(-1), nullptr);
  Matrix4 id;
  Matrix4Identity(&id);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(kMatrix4Identity.m[i], id.m[i]);
  EXPECT_EQ(kVecUnitX.x + kVecUnitY.y + kVecUnitZ.z, 3.0f);
  EXPECT_EQ(kVecZero.x + kVecZero.y + kVecZero.z, 0.0f);
}

TEST(Diamond, BaseQueries) {
  struct Case {
    Vec3 p;
    int within2, next, nearest;
  } cases[] = {
      {{B, 0, 0}, 1, 2, 1},                 // on first: heading to second
      {{0, 0, -B}, 2, 3, 2},
      {{-B, 0, 0}, 3, 0, 3},
      {{0, 0, B}, 0, 1, 0},                 // home: heading to first
      {{B - 1.9f, 0, 0}, 1, 2, 1},          // within 2 feet
      {{B - 2.01f, 0, 0}, -1, 2, 1},        // just beyond 2 feet; quarter x > 0, z <= 0
      {{30, 0, -30}, -1, 2, 1},             // between first and second (tie goes to first)
      {{30, 0, 30}, -1, 1, 1},              // home side, x > 0: first
      {{-30, 0, 30}, -1, 0, 3},             // home side, x <= 0: home (tie third/home goes to third)
      {{-30, 0, -30}, -1, 3, 2},            // second-base side, x <= 0: third (tie second/third: second)
      {{0, 0, 0}, -1, 3, 1},                // the centre: all equal, first wins; z = 0 is second side
      {{B, 1.9f, 0}, 1, 2, 1},              // 3-D distance for BaseWithin
      {{B, 2.5f, 0}, -1, 2, 1},             // too high for BaseWithin, nearest ignores height
      {{0, 0, 50}, -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y << "," << c.p.z);
    EXPECT_EQ(Field::BaseWithin(&c.p, 2.0f), c.within2);
    EXPECT_EQ(Field::NextBase(&c.p), c.next);
    EXPECT_EQ(Field::NearestBase(&c.p), c.nearest);
  }
  Vec3 p = {B, 0, 0};
  EXPECT_EQ(Field::BaseWithin(&p, 0.0f), -1);
  // With a radius that reaches every base, the order first, second, third, home decides.
  Vec3 centre = {0, 0, 0};
  EXPECT_EQ(Field::BaseWithin(&centre, 100.0f), 1);
}

TEST(Diamond, FairTerritoryAndNearDiamond) {
  struct Case {
    Vec3 p;
    int fair, near;
  } cases[] = {
      {{0, 0, 0}, 1, 1},
      {{0, 0, -300}, 1, 0},
      {{-B, 0, 0}, 1, 1},                // third base: on the left-field line, 45 degrees exactly
      {{B, 0, 0}, 1, 1},                 // first base: the right-field line
      {{-100, 5, B - 100}, 1, 1},        // on the line further out; height does not matter
      {{-101, 0, B - 100}, 0, 1},        // just foul
      {{0, 0, B}, 0, 1},                 // home plate itself: no direction
      {{0, 0, B + 10}, 0, 1},            // behind home
      {{120, 0, 0}, 0, 0},               // exactly 120 feet is not near
      {{119.9f, 0, 0}, 0, 1},
      {{0, 119.9f, 0}, 1, 1},            // near uses the 3-D length
      {{0, 120, 0}, 1, 0},               // fair by its ground direction, but 120 feet away
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y << "," << c.p.z);
    EXPECT_EQ(Field::InFairWedge(&c.p), c.fair);
    EXPECT_EQ(Field::NearDiamond(&c.p), c.near);
  }
}

TEST(Diamond, MoundHeightAndNormal) {
  const float H = Field::kMoundHeight;
  struct Case {
    Vec3 p;
    float height;
    bool flat;  // normal straight up
  } cases[] = {
      {{0, 0, 2.14f}, H, true},               // plateau centre
      {{0, 0, 3.14f}, H, true},               // the plateau's front edge, inclusive
      {{2.5f, 0, 1.5f}, H, true},             // on the side edge
      {{0, 5, 2.14f}, H, true},               // the point's height is ignored
      {{0, 0, 4.14f}, H * 0.9f, false},       // one foot past the edge, a tenth of the way
      {{0, 0, 8.64f}, H * 0.45f, false},      // halfway and a bit: 5.5 of 10 feet
      {{0, 0, 13.14f}, 0.0f, false},          // on the rim: 9 feet from the centre
      {{0, 0, 13.5f}, 0.0f, true},            // beyond the rim
      {{20, 0, 0}, 0.0f, true},
      {{0, 0, -4.86f}, 0.0f, false},          // towards second, on the rim
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y << "," << c.p.z);
    Vec3 n = {9, 9, 9};
    EXPECT_NEAR(Field::MoundHeight(&c.p, &n), c.height, 1e-4);
    EXPECT_NEAR(n.x * n.x + n.y * n.y + n.z * n.z, 1.0f, 1e-4);
    EXPECT_GT(n.y, 0.0f);
    if (c.flat) {
      EXPECT_EQ(n.x, 0.0f);
      EXPECT_EQ(n.y, 1.0f);
      EXPECT_EQ(n.z, 0.0f);
    }
    EXPECT_NEAR(Field::MoundHeight(&c.p, nullptr), c.height, 1e-4);
  }
  // On the home-plate side the slope leans towards home: the normal tilts to +z.
  Vec3 p = {0, 0, 6.14f}, n;
  float h = Field::MoundHeight(&p, &n);
  EXPECT_NEAR(h, H * 0.7f, 1e-4);
  EXPECT_EQ(n.x, 0.0f);
  EXPECT_GT(n.z, 0.0f);
  float len = std::sqrt(h * h * 100.0f + 100.0f * 100.0f);  // n = (0, 10^2, h 10) before normalising
  EXPECT_NEAR(n.y, 100.0f / len, 1e-5);
  EXPECT_NEAR(n.z, h * 10.0f / len, 1e-5);
}

TEST(Diamond, OnMound) {
  struct Case {
    Vec3 p;
    int on;
  } cases[] = {
      {{0, 0, 4.14f}, 1}, {{9.16f, 7, 4.14f}, 1}, {{9.17f, 0, 4.14f}, 0}, {{0, 0, 4.14f - 9.2f}, 0}};
  for (const Case& c : cases) EXPECT_EQ(Field::OnMound(&c.p), c.on) << c.p.x << "," << c.p.z;
}

TEST(Diamond, PlateauEdgePoint) {
  Vec3 c = {0, 0, 2.14f};
  struct Case {
    Vec3 p;
    int ok;
    Vec3 out;
  } cases[] = {
      {{0, 0, 30}, 1, {0, 0, 3.14f}},         // straight towards home: the front edge
      {{-10, 0, 2.14f}, 1, {-2.5f, 0, 2.14f}},  // sideways: the side edge
      {{10, 0, 12.14f}, 1, {1, 0, 3.14f}},      // 45 degrees: the front edge first
      {{0, 0, 2.14f}, 0, {7, 7, 7}},            // no direction
      {{0, 5, 2.14f}, 0, {7, 7, 7}},            // straight up: no ground direction
  };
  for (const Case& k : cases) {
    Vec3 out = {7, 7, 7};
    EXPECT_EQ(Field::PlateauEdgePoint(&out, &k.p, &c), k.ok);
    EXPECT_NEAR(out.x, k.out.x, 1e-4);
    EXPECT_NEAR(out.y, k.out.y, 1e-4);
    EXPECT_NEAR(out.z, k.out.z, 1e-4);
  }
}

}  // namespace
