#include "models/ground_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "models/zor_player_info.h"
#include "platform/rand.h"

namespace {

struct Emitted {
  char kind;  // 'p' puff, 'c' clump, 'w' wear
  Vec3 at, dir;
  float value;  // opacity, lifetime or size
  int extra;    // wear: base * 10 + slide
};

class Recorder : public GroundEmitters {
 public:
  void Puff(const Vec3& o, const Vec3& d, int, float opacity, float) override { log.push_back({'p', o, d, opacity, 0}); }
  void Clump(const Vec3& o, const Vec3& v, int, float life) override { log.push_back({'c', o, v, life, 0}); }
  void Wear(int base, const Vec3& p, const Vec3& d, int slide, float size) override {
    log.push_back({'w', p, d, size, base * 10 + slide});
  }
  int WearOn() override { return 1; }
  float Random() override { return 0.0f; }
  int Count(char k) const {
    int n = 0;
    for (const Emitted& e : log) n += e.kind == k;
    return n;
  }
  const Emitted* First(char k) const {
    for (const Emitted& e : log)
      if (e.kind == k) return &e;
    return nullptr;
  }
  std::vector<Emitted> log;
};

// A player in left field (far from the bases and the mound), every point high in the air.
class GroundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dirt_.assign(256 * 8, 0xFFFFFFFFu);
    grass_.assign(256 * 8, 0u);
    for (int i = 0; i < kTrackedPoints; ++i) {
      now_[i] = {-120, 5, -120};
      track_.point[i] = &now_[i];
    }
    root_ = {-120, 3, -120};
    track_.root = &root_;
    track_.Reset();
  }
  void Step(int role, const uint32_t* map, float dt = 1.0f / 60, int lod = 0, int noGrass = 0) {
    GroundFrame f{dt, role, lod, map, noGrass};
    GroundEffectsUpdate(&track_, &info_, f, &out_);
  }
  std::vector<uint32_t> dirt_, grass_;
  Vec3 now_[kTrackedPoints];
  Vec3 root_;
  GroundTrack track_;
  ZorPlayerInfo info_;
  Recorder out_;
};

TEST_F(GroundTest, AScrapingFootPuffsByHowFarItMoved) {
  struct Case {
    float s;        // squared move of the right foot along x
    int puffs;
    float opacity;
  };
  const Case cases[] = {{0.49f, 1, 0.94f}, {0.0201f, 1, 0.07f}, {0.5f, 0, 0}, {0.01f, 0, 0}};
  for (const Case& c : cases) {
    SetUp();
    now_[kRFoot].y = track_.previous[kRFoot].y = 0.1f;
    now_[kRFoot].x += std::sqrt(c.s);
    Step(0, dirt_.data());
    EXPECT_EQ(out_.Count('p'), c.puffs) << c.s;
    if (c.puffs) {
      EXPECT_NEAR(out_.First('p')->value, c.opacity, 1e-5) << c.s;
      EXPECT_FLOAT_EQ(out_.First('p')->at.x, -120.0f);  // from the previous position
    }
    EXPECT_FLOAT_EQ(track_.previous[kRFoot].x, now_[kRFoot].x) << "the point moves on in every case";
    out_.log.clear();
  }
}

TEST_F(GroundTest, TheGloveWristScrapesHigherThanABattersWrist) {
  struct Case {
    int role;
    int throwsLeft;
    int puffs;
    float originY;
  };
  // The left wrist at 1.3 feet, moved 0.3 feet.
  const Case cases[] = {{0, 0, 1, 1.3f - 0.6f}, {3, 0, 0, 0}, {0, 1, 0, 0}, {2, 0, 1, 0.7f}};
  for (const Case& c : cases) {
    SetUp();
    info_.throwsLeft = c.throwsLeft;
    now_[kLWrst].y = track_.previous[kLWrst].y = 1.3f;
    now_[kLWrst].z += 0.3f;
    Step(c.role, dirt_.data());
    ASSERT_EQ(out_.Count('p'), c.puffs) << c.role << " " << c.throwsLeft;
    if (c.puffs) {
      EXPECT_NEAR(out_.First('p')->at.y, c.originY, 1e-5);
    }
    out_.log.clear();
  }
}

TEST_F(GroundTest, CrossingItsHeightLiftsAClumpOffTheDirt) {
  now_[kLFoot].y = 0.1f;  // came down through 0.2 feet, 4.9 feet in one frame
  Step(0, dirt_.data());
  ASSERT_EQ(out_.Count('c'), 1);
  EXPECT_NEAR(out_.First('c')->at.y, 0.0f, 1e-6);
  EXPECT_NEAR(out_.First('c')->dir.y, -4.9f * 30.0f, 1e-3);
  // At the lowest level of detail, or over grass, nothing lifts.
  SetUp();
  now_[kLFoot].y = 0.1f;
  Step(0, dirt_.data(), 1.0f / 60, 2);
  SetUp();
  now_[kLFoot].y = 0.1f;
  Step(0, grass_.data());
  EXPECT_EQ(out_.Count('c'), 1);
}

TEST_F(GroundTest, SlideStainsWaitForALowRootAndFollowTheSurface) {
  struct Case {
    const uint32_t* map;
    float rootX;
    int noGrass;
    int dirt, grass;
  };
  SetUp();
  const Case cases[] = {{dirt_.data(), -120, 0, 89, 0},
                        {grass_.data(), -120, 0, 0, 89},
                        {grass_.data(), -120, 1, 0, 0},
                        {dirt_.data(), -300, 0, 0, 0}};  // off the map: no surface
  for (const Case& c : cases) {
    SetUp();
    info_.dirt = info_.grass = 0;
    info_.slideStainPending = 1;
    Step(4, c.map, 1.0f / 60, 0, c.noGrass);
    EXPECT_EQ(info_.slideStainPending, 1) << "the root is still 3 feet up";
    root_ = {c.rootX, 0.5f, -120};
    Step(4, c.map, 1.0f / 60, 0, c.noGrass);
    EXPECT_EQ(info_.slideStainPending, 0);
    EXPECT_EQ(info_.dirt, c.dirt) << c.rootX;
    EXPECT_EQ(info_.grass, c.grass) << c.rootX;
  }
}

TEST_F(GroundTest, RunnersWearTheBasePathsAndAPauseDoesNothing) {
  // A runner sliding into second base (0, 0, -63.6).
  root_ = {0, 0.5f, -60};
  track_.Reset();
  root_ = {0, 0.4f, -62};
  Step(4, dirt_.data());
  ASSERT_EQ(out_.Count('w'), 1);
  EXPECT_EQ(out_.First('w')->extra, 2 * 10 + 1);
  EXPECT_FLOAT_EQ(out_.First('w')->value, 4.1f);
  EXPECT_EQ(BaseIndexNear({0, 0, 0}), -1);
  EXPECT_EQ(BaseIndexNear({62, 0, 5}), 1);
  out_.log.clear();
  root_ = {0, 0.3f, -63};
  now_[kRFoot] = {1, 0.1f, 1};
  Step(4, dirt_.data(), 0.0f);
  EXPECT_TRUE(out_.log.empty());
  EXPECT_FLOAT_EQ(track_.previousRoot.z, -62.0f);
}

}  // namespace

namespace {

// The puffs are made only while a frame is drawn: their sizes never draw from the platform
// generator, which the match reads, so drawing frames leaves the game as it would be without.
TEST(GroundEmittersRandom, DrawsInRangeAndLeavesThePlatformGeneratorAlone) {
  GroundEmitters emitters;
  plat::SRand(123);
  const int32_t expected = plat::Rand();
  plat::SRand(123);
  float low = 1.0f, high = 0.0f;
  for (int i = 0; i < 1000; ++i) {
    const float r = emitters.Random();
    low = std::min(low, r);
    high = std::max(high, r);
  }
  EXPECT_GE(low, 0.0f);
  EXPECT_LT(high, 1.0f);
  EXPECT_GT(high - low, 0.9f);
  EXPECT_EQ(plat::Rand(), expected);
}

}  // namespace
