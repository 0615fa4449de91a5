#include "scene/fireworks.h"

#include <gtest/gtest.h>

#include "core/event_man.h"
#include "platform/rand.h"

namespace {

int s_sounds[6];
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
    SetUp();
    Start(c.word0);
    EXPECT_EQ(Fireworks::active, c.fireworks ? 1 : 0) << c.word0;
    for (int i = 0; i < 19; ++i) Fireworks::Update(0.1f);
    EXPECT_EQ(InUse(), 0) << "nothing before two seconds";
    Fireworks::Update(0.1f);
    EXPECT_EQ(InUse(), c.fireworks ? 1 : 0) << c.word0;
    EXPECT_EQ(s_sounds[0], c.fireworks ? 1 : 0) << "a launch is heard";
    if (c.fireworks) { EXPECT_NEAR(Fireworks::launchers[0].shell.position[0], 10.0f, 5.0f) << "launched from the point"; }
  }
}

TEST_F(FireworksTest, AtMostFiveLaunchersAndEventOneTwelveLetsShellsFinish) {
  Start(0);
  int most = 0;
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
  EXPECT_EQ(steps, 10);
}

}  // namespace
