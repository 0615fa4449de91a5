/*
 * Checks the fireworks from two sides. The first fixture drives them through events and fixed time
 * steps, with a subscriber counting the sounds they post; the second fills one launcher by hand
 * and looks at what Render sends to a recording device. The launchers are static and shared by the
 * tests, so both fixtures clear them before each test.
 */
#include "scene/fireworks.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/event_man.h"
#include "platform/rand.h"
#include "scene/model_layer.h"
#include "vevuz/src/pipe/p2/p2test_device.h"

namespace {

int s_sounds[6];
// The payload starts with the kind, so reading its first word is enough to count launches (0)
// apart from the burst kinds.
int Sound(int, const void* payload, uint64_t) {
  const int32_t kind = *static_cast<const int32_t*>(payload);
  if (kind >= 0 && kind < 6) ++s_sounds[kind];
  return 0;
}

class FireworksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EventMan::Init();
    for (Fireworks::Launcher& l : Fireworks::launchers) l = Fireworks::Launcher{};
    Fireworks::Init();
    EventMan::Subscribe(108, Sound, 0, 2);
    for (int& s : s_sounds) s = 0;
    // A fixed seed makes the random launch times and burst shapes repeat from run to run.
    plat::SRand(5);
  }
  static void Start(int word0) {
    const struct {
      int32_t word0;
      float x, y, z;
    } payload{word0, 10, 40, -300};
    EventMan::Post(111, &payload, 0);
  }
  static int InUse() {
    int n = 0;
    for (const Fireworks::Launcher& l : Fireworks::launchers) n += l.inUse;
    return n;
  }
};

TEST_F(FireworksTest, EventOneElevenStartsLaunchesTwoSecondsLaterUnlessWordZeroIsOne) {
  struct Case {
    int word0;
    bool fireworks;
  } cases[] = {{1, false}, {0, true}, {2, true}};
  for (const Case& c : cases) {
    // Runs the set-up again for each case, so that the launchers, active flag and sound counts of
    // the case before do not carry over.
    SetUp();
    Start(c.word0);
    EXPECT_EQ(Fireworks::active, c.fireworks ? 1 : 0) << c.word0;
    // Nineteen steps of 0.1 leave about 0.1 of the two-second timer; the twentieth uses it up.
    for (int i = 0; i < 19; ++i) Fireworks::Update(0.1f);
    EXPECT_EQ(InUse(), 0) << "nothing before two seconds";
    Fireworks::Update(0.1f);
    EXPECT_EQ(InUse(), c.fireworks ? 1 : 0) << c.word0;
    EXPECT_EQ(s_sounds[0], c.fireworks ? 1 : 0) << "a launch is heard";
    // The new shell has already moved one step. At a sideways speed of 50 that is (50 + 47.5) / 2
    // * 0.1 = 4.875, just inside the tolerance of 5.
    if (c.fireworks) { EXPECT_NEAR(Fireworks::launchers[0].shell.position[0], 10.0f, 5.0f) << "launched from the point"; }
  }
}

TEST_F(FireworksTest, AtMostFiveLaunchersAndEventOneTwelveLetsShellsFinish) {
  Start(0);
  int most = 0;
  // Twenty seconds at 30 steps a second, long enough for several launches to overlap.
  for (int i = 0; i < 600; ++i) {
    Fireworks::Update(1.0f / 30);
    most = std::max(most, InUse());
  }
  EXPECT_LE(most, 5);
  EXPECT_GE(most, 2);
  EXPECT_GT(s_sounds[1] + s_sounds[2] + s_sounds[3] + s_sounds[4], 0) << "bursts are heard";
  ASSERT_GT(InUse(), 0);
  EventMan::Post(112, nullptr, 0, 0);
  EXPECT_EQ(Fireworks::active, 0);
  // What is in the air bursts and fades; nothing new goes up.
  const int launches = s_sounds[0];
  // The step limit makes the test fail instead of hanging if a launcher is never released.
  for (int i = 0; i < 30 * 20 && InUse() > 0; ++i) Fireworks::Update(1.0f / 30);
  EXPECT_EQ(InUse(), 0);
  EXPECT_EQ(s_sounds[0], launches);
}

TEST_F(FireworksTest, ARingLeavesNoTrailButItsSparksStillFadeOut) {
  Fireworks::Particle p{};
  p.velocity[1] = 10;
  const uint8_t colour[4] = {200, 100, 50, 255};
  float before[3];
  EXPECT_FALSE(Fireworks::ParticleStep(&p, colour, true, 0, 0.1f, before));
  EXPECT_EQ(p.trailLength, 0);
  EXPECT_FLOAT_EQ(before[1], 10.0f);
  EXPECT_FLOAT_EQ(p.velocity[1], (10.0f - 0.9f) * 0.95f);
  // A spray records its trail, and the trail fades 25 a step.
  EXPECT_TRUE(Fireworks::ParticleStep(&p, colour, true, 1, 0.1f, before));
  EXPECT_EQ(p.trailLength, 1);
  EXPECT_EQ(p.trailColour[0][3], 230);
  int steps = 1;
  while (Fireworks::ParticleStep(&p, colour, false, 1, 0.1f, before)) ++steps;
  // The first call left 230; nine more calls bring it to 5 and still return true, and the next one
  // clears it and returns false.
  EXPECT_EQ(steps, 10);
}

// A rising shell in front of the recording device's camera (camera space is world space):
// one triangle for its head, drawn with the states sparks need, which are left in place.
class FireworksDrawTest : public p2test::DeviceTest {
 protected:
  void SetUp() override {
    p2test::DeviceTest::SetUp();
    for (Fireworks::Launcher& l : Fireworks::launchers) l = Fireworks::Launcher{};
  }
  void TearDown() override {
    // Clears the launchers again so that the hand-made shell is not left for a later test.
    for (Fireworks::Launcher& l : Fireworks::launchers) l = Fireworks::Launcher{};
    p2test::DeviceTest::TearDown();
  }
};

TEST_F(FireworksDrawTest, AShellHeadIsOneTriangleDrawnWithTheSparkStates) {
  Fireworks::Launcher& l = Fireworks::launchers[2];
  l.inUse = 1;
  l.state = 1;
  const uint8_t white[4] = {255, 255, 255, 255};
  std::memcpy(l.current, white, 4);
  // At depth 10 this lands on 640 * 5 / 10 = 320 and 448 * 4 / 10 = 179.2, with legs of 250 / 10 =
  // 25.
  const float at[3] = {5, 4, 10};
  std::memcpy(l.shell.position, at, sizeof at);
  p2test::Rec().puts.clear();
  Fireworks::Render(&camera);
  ASSERT_EQ(p2test::Rec().prims.size(), 1u);
  EXPECT_EQ(p2test::Rec().prims[0].vertices.size(), 3u);
  const std::vector<std::pair<int32_t, intptr_t>> want = {{8, 0}, {6, 1}, {7, 2},  {9, 2},  {1, 0}, {2, 1},
                                                          {5, 0}, {12, 1}, {10, 5}, {11, 6}, {14, 0}};
  EXPECT_EQ(p2test::Rec().puts, want);
  // The head's legs are 250 / depth pixels long from (640 x / z, 448 y / z).
  const Im2DVertex* v = reinterpret_cast<const Im2DVertex*>(p2test::Rec().prims[0].vertices.data());
  EXPECT_FLOAT_EQ(v[0].x, 320.0f - 25.0f);
  EXPECT_FLOAT_EQ(v[1].x, 320.0f + 25.0f);
  EXPECT_FLOAT_EQ(v[2].y, 179.2f + 25.0f);
  // Nothing in use, nothing drawn and no state touched.
  l.inUse = 0;
  p2test::Rec().puts.clear();
  Fireworks::Render(&camera);
  EXPECT_TRUE(p2test::Rec().puts.empty());
  // The recorded draws were not cleared, so a count still at 1 means the second render added none.
  EXPECT_EQ(p2test::Rec().prims.size(), 1u);
}

}  // namespace
