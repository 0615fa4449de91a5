// Paths: normals, miters and lengths as points are appended, shutting, rounded
// rectangles, sub-paths, flattening and the 0x1A1 chunk.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "vevuz/src/plcore/babinary.h"
#include "vevuz/src/plcore/bastream.h"
#include "vevuz/tool/2d/rt2d.h"
#include "vevuz/tool/2d/rt2dtest.h"

namespace {

using rt2dtest::Toolkit;

// Copies the points of one sub-path only, not those reached through next. The copy is a snapshot,
// so it stays readable after later appends or after the path is freed.
std::vector<Rt2dPathPoint> Points(const Rt2dPathObj* s) {
  const Rt2dPathPoint* p = Rt2dPathPoints(s);
  return std::vector<Rt2dPathPoint>(p, p + Rt2dPathPointCount(s));
}

// The first segment runs (3, 4) with length 5, so its direction is (0.6, 0.8) and its normal (dy,
// -dx) is (0.8, -0.6). The repeated point has no direction to normalise and must leave the running
// length at 5.
TEST_F(Toolkit, AZeroLengthSegmentGetsAZeroNormalAndAddsNoLength) {
  Rt2dPathObj* p = Rt2dPathMake();
  Rt2dPathStartAt(p, 0, 0);
  Rt2dPathLineAppend(p, 3, 4);
  Rt2dPathLineAppend(p, 3, 4);
  const auto pts = Points(p);
  ASSERT_EQ(pts.size(), 3u);
  EXPECT_EQ(pts[2].nx, 0.0f);
  EXPECT_EQ(pts[2].ny, 0.0f);
  EXPECT_EQ(pts[2].length, 5.0f);
  EXPECT_FLOAT_EQ(pts[0].nx, 0.8f) << "the start point takes the first segment's normal";
  EXPECT_FLOAT_EQ(pts[0].ny, -0.6f);
  Rt2dPathFree(p);
}

// Offsetting a corner by w times its miter keeps both edges at distance w.
TEST_F(Toolkit, ACornerOffsetAlongItsMiterStaysAtTheWidthFromBothEdges) {
  // The fixed seed repeats the sequence, so a trial and corner named in a failure can be reached
  // again.
  std::mt19937 rng(29);
  std::uniform_real_distribution<float> coord(-100, 100);
  for (int trial = 0; trial < 50; ++trial) {
    Rt2dPathObj* p = Rt2dPathMake();
    Rt2dPathStartAt(p, coord(rng), coord(rng));
    for (int k = 0; k < 5; ++k) Rt2dPathLineAppend(p, coord(rng), coord(rng));
    const auto pts = Points(p);
    // Only interior points have an edge on both sides.
    for (size_t i = 1; i + 1 < pts.size(); ++i) {
      const Rt2dPathPoint &a = pts[i - 1], &c = pts[i], &b = pts[i + 1];
      // Sharp turns have huge miters; keep to corners a band can turn.
      const float ux = c.x - a.x, uy = c.y - a.y, vx = b.x - c.x, vy = b.y - c.y;
      const float cosTurn = (ux * vx + uy * vy) / (std::hypot(ux, uy) * std::hypot(vx, vy));
      // At a cosine of -0.8 the half-turn's cosine is sqrt(0.1), about 0.316, so the miter is
      // about 3.16 long and the offset point lies about 7.9 from the corner.
      if (cosTurn < -0.8f) continue;
      const float w = 2.5f;
      const float ox = c.x + w * c.nx, oy = c.y + w * c.ny;
      auto distance = [&](const Rt2dPathPoint& p0, const Rt2dPathPoint& p1) {
        const float dx = p1.x - p0.x, dy = p1.y - p0.y;
        // The cross product over the edge's length is the distance to the edge's infinite line, so
        // it holds even where the offset point falls beyond the edge's end.
        return std::fabs((ox - p0.x) * dy - (oy - p0.y) * dx) / std::hypot(dx, dy);
      };
      EXPECT_NEAR(distance(a, c), w, 1e-2) << "trial " << trial << " corner " << i;
      EXPECT_NEAR(distance(c, b), w, 1e-2) << "trial " << trial << " corner " << i;
    }
    Rt2dPathFree(p);
  }
}

TEST_F(Toolkit, ShuttingAddsAClosingPointOnlyWhenTheEndsDiffer) {
  Rt2dPathObj* p = Rt2dPathMake();
  Rt2dPathStartAt(p, 0, 0);
  Rt2dPathLineAppend(p, 10, 0);
  Rt2dPathLineAppend(p, 10, 10);
  // This line already returns to the start, so shutting must leave the count at 4.
  Rt2dPathLineAppend(p, 0, 0);
  Rt2dPathShut(p);
  EXPECT_EQ(Rt2dPathPointCount(p), 4);
  EXPECT_EQ(p->closed, 1);
  const auto pts = Points(p);
  // The first and last points coincide, so they must share one normal for the outline to meet
  // itself.
  EXPECT_EQ(pts[0].nx, pts[3].nx);
  EXPECT_EQ(pts[0].ny, pts[3].ny);
  Rt2dPathClear(p);
  Rt2dPathRectAdd(p, 0, 0, 10, 10);
  EXPECT_EQ(Rt2dPathPointCount(p), 5) << "start, three corners, closing point";
  Rt2dPathFree(p);
}

TEST_F(Toolkit, RoundedRectanglesOfNoRadiusAndOfFullyRoundEnds) {
  Rt2dPathObj* p = Rt2dPathMake();
  Rt2dPathRoundRectAdd(p, 0, 0, 40, 20, 0);
  EXPECT_EQ(Rt2dPathPointCount(p), 5);
  Rt2dPathClear(p);
  // w = 2r: the curves meet at the top and bottom with no straight edge between them.
  Rt2dPathRoundRectAdd(p, 0, 0, 20, 40, 10);
  const auto pts = Points(p);
  // One start, three points for each of the four curves (two controls and an end) and one for each
  // straight side make 15. The second curve ends at index 7 and the third begins at 8.
  ASSERT_EQ(pts.size(), 1u + 3 + 1 + 3 + 3 + 1 + 3);
  EXPECT_EQ(pts[1].kind, Rt2dPointCurve) << "no straight top";
  EXPECT_EQ(pts[8].kind, Rt2dPointCurve) << "no straight bottom";
  // The last curve lands on the start, so no closing point is added.
  EXPECT_EQ(pts.back().x, pts.front().x);
  EXPECT_EQ(pts.back().y, pts.front().y);
  EXPECT_EQ(p->flat, 0);
  Rt2dPathFree(p);
}

TEST_F(Toolkit, ASecondStartOpensASubPathAndLeavesAOnePointOneBehind) {
  Rt2dPathObj* p = Rt2dPathMake();
  Rt2dPathStartAt(p, 1, 1);
  EXPECT_EQ(Rt2dPathPointCount(p), 1);
  EXPECT_EQ(p->next, nullptr);
  Rt2dPathStartAt(p, 5, 5);
  ASSERT_NE(p->next, nullptr);
  EXPECT_EQ(Rt2dPathPointCount(p), 1);
  // Appends go to current, while p stays the head of the list.
  EXPECT_EQ(p->current, p->next);
  Rt2dPathLineAppend(p, 6, 5);
  EXPECT_EQ(Rt2dPathPointCount(p->next), 2);
  // The one-point sub-path is the head, so the test continues with the returned path.
  p = Rt2dPathSinglesRemove(p);
  EXPECT_EQ(Rt2dPathPointCount(p), 2);
  EXPECT_EQ(p->next, nullptr);
  Rt2dPathFree(p);
}

// Mended: an append with no start point starts the sub-path instead of reading before it.
TEST_F(Toolkit, AnAppendWithNoStartPointStartsTheSubPath) {
  Rt2dPathObj* p = Rt2dPathMake();
  Rt2dPathLineAppend(p, 4, 2);
  // The line's point became the start, so the curve's three points bring the count to 4.
  Rt2dPathCurveAppend(p, 5, 5, 6, 6, 7, 7);
  const auto pts = Points(p);
  ASSERT_EQ(pts.size(), 4u);
  EXPECT_EQ(pts[0].kind, Rt2dPointStart);
  EXPECT_EQ(pts[0].x, 4.0f);
  Rt2dPathFree(p);
}

TEST_F(Toolkit, ACurveFlattensToAtMost128Segments) {
  struct Case {
    float p[8];
    size_t most;
    size_t least;
  };
  // The second curve's midpoint is (150, 0), exactly on its chord. A flatness test that looked
  // only there would take it for straight, which the minimum of 8 catches.
  const Case cases[] = {
      {{0, 0, 50, 0, 50, 0, 0, 0}, 128, 2},  // a zero chord always splits
      {{0, 0, 100, 300, 200, -300, 300, 0}, 128, 8},
      {{0, 0, 1, 0, 2, 0, 3, 0}, 1, 1},  // already straight
  };
  for (const Case& c : cases) {
    Rt2dPathObj* p = Rt2dPathMake();
    Rt2dPathStartAt(p, c.p[0], c.p[1]);
    Rt2dPathCurveAppend(p, c.p[2], c.p[3], c.p[4], c.p[5], c.p[6], c.p[7]);
    Rt2dPathCurvesFlatten(p);
    // Once flat, each point after the start ends one segment.
    const size_t segments = size_t(Rt2dPathPointCount(p)) - 1;
    EXPECT_LE(segments, c.most);
    EXPECT_GE(segments, c.least);
    EXPECT_EQ(p->flat, 1);
    Rt2dPathFree(p);
  }
}

// Mended: flattening into a sub-path read from a stream grows its plain array first.
TEST_F(Toolkit, FlatteningAPlainArraySubPathGrowsIt) {
  Rt2dPathObj* p = Rt2dPathMake();
  Rt2dPathStartAt(p, 0, 0);
  Rt2dPathCurveAppend(p, 100, 300, 200, -300, 300, 0);
  // Locking replaces the growable array, marked by a count of -1, with a plain one of exactly four
  // points.
  Rt2dPathPointsLock(p);
  ASSERT_EQ(p->count, 4);
  Rt2dPathCurvesFlatten(p);
  EXPECT_GT(Rt2dPathPointCount(p), 8);
  // The points are fetched again because growing may have moved them. The curve's end must survive
  // flattening.
  EXPECT_EQ(Rt2dPathPoints(p)[Rt2dPathPointCount(p) - 1].x, 300.0f);
  Rt2dPathFree(p);
}

TEST_F(Toolkit, PathChunksRoundTripAndAnotherVersionGivesAnEmptyPath) {
  Rt2dPathObj* p = Rt2dPathMake();
  Rt2dPathRectAdd(p, 1, 2, 3, 4);
  Rt2dPathStartAt(p, 9, 9);
  Rt2dPathLineAppend(p, 10, 12);
  std::vector<uint8_t> bytes = rt2dtest::Written([&](Stream* out) { return Rt2dPathChunkWrite(p, out) != nullptr; });
  ASSERT_EQ(bytes.size(), size_t(Rt2dPathStreamSize(p)));
  // Gives null both when no path chunk is found and when its body fails to read. The caller owns a
  // returned path.
  auto read = [&](std::vector<uint8_t>& b) {
    Stream* s = rt2dtest::Reader(b);
    uint32_t length, version;
    Rt2dPathObj* q = RwStreamChunkSeek(s, Rt2dChunkPath, &length, &version) ? Rt2dPathChunkRead(s) : nullptr;
    RwStreamUnbind(s, nullptr);
    return q;
  };
  Rt2dPathObj* q = read(bytes);
  ASSERT_NE(q, nullptr);
  ASSERT_NE(q->next, nullptr);
  EXPECT_EQ(Points(q).size(), 5u);
  EXPECT_EQ(q->closed, 1);
  EXPECT_EQ(Points(q->next).size(), 2u);
  EXPECT_EQ(Points(q->next)[1].y, 12.0f);
  Rt2dPathFree(q);
  // Version word 2.
  std::vector<uint8_t> other = bytes;
  const uint32_t two = 2;
  // The chunk header fills the first 12 bytes, so this overwrites the first word of the body.
  std::memcpy(other.data() + 12, &two, 4);
  q = read(other);
  ASSERT_NE(q, nullptr) << "not a failure";
  EXPECT_EQ(Rt2dPathPointCount(q), 0);
  Rt2dPathFree(q);
  // A count that runs past the stream is a failure, not an overrun.
  std::vector<uint8_t> lying = bytes;
  const uint32_t huge = 1000000;
  std::memcpy(lying.data() + 16, &huge, 4);
  // The header is untouched and still found, so the null comes from reading the body, and there is
  // no path to free.
  EXPECT_EQ(read(lying), nullptr);
  Rt2dPathFree(p);
}

}  // namespace
