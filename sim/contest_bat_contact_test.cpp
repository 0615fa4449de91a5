#include "sim/contest_bat_contact.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Draws that give back fixed points of each range (0 its start, 1 its end), in turn.
struct Script {
  std::vector<float> at;
  size_t next = 0;
  static float Draw(float a, float b, void* user) {
    Script* s = static_cast<Script*>(user);
    const float t = s->at[s->next++ % s->at.size()];
    return a + (b - a) * t;
  }
};

// A small generator of the console runtime's kind, for many swings.
struct Lcg {
  uint32_t seed = 12345;
  static float Draw(float a, float b, void* user) {
    Lcg* g = static_cast<Lcg*>(user);
    g->seed = g->seed * 1103515245u + 12345u;
    return a + (b - a) * float((g->seed >> 1) & 0x7FFFFFFF) / 2147483648.0f;
  }
};

ContestSwing Swing(int power, float cap = 2.0f) { return ContestSwing{0.0f, -1.0f, 1.0f, 0.1f, 0, 0.5f, power, cap}; }

TEST(ContestBatContact, PowerWeighsTheLaunchFromSevenTenthsToOne) {
  struct Case {
    int power;
    float factor;
  };
  for (const Case c : {Case{40, 0.7f}, Case{70, 0.85f}, Case{100, 1.0f}, Case{20, 0.6f}}) {
    EXPECT_NEAR(ContestPowerFactor(c.power), c.factor, 1e-5f) << c.power;
    // A ball sent at 11.8 degrees with the middle draw (1.0 of 0.9..1.15) launches at the
    // power's weight alone.
    Script s{{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.4f}};
    s.at[1] = s.at[2] = s.at[3] = s.at[4] = s.at[5] = (11.8f + 67.5f) / 180.0f;
    ContestHit hit{};
    ASSERT_EQ(ContestHitResult(Swing(c.power), Script::Draw, &s, &hit), 1);
    EXPECT_NEAR(hit.vertical, 11.8f, 1e-3f);
    EXPECT_NEAR(hit.launch, c.factor, 1e-4f) << c.power;
  }
}

TEST(ContestBatContact, TheLaunchStaysBetweenATenthAndTheCap) {
  Lcg g;
  for (float cap : {0.5f, 1.0f, 3.0f}) {
    for (int power : {0, 40, 100, 250}) {
      for (int i = 0; i < 500; ++i) {
        ContestHit hit{};
        ASSERT_EQ(ContestHitResult(Swing(power, cap), Lcg::Draw, &g, &hit), 1);
        EXPECT_GE(hit.launch, 0.1f);
        EXPECT_LE(hit.launch, 0.99f * cap + 1e-6f);
      }
    }
  }
}

TEST(ContestBatContact, TheZoneAndTheTimingDecideWhereItGoes) {
  // Outside the zone, widened by the ball's size, there is no contact.
  struct Place {
    float across;
    int contact;
  };
  for (const Place p : {Place{-1.1f, 1}, Place{-1.11f, 0}, Place{1.09f, 1}, Place{1.1f, 0}}) {
    ContestSwing s = Swing(70);
    s.across = p.across;
    Lcg g;
    ContestHit hit{};
    EXPECT_EQ(ContestHitResult(s, Lcg::Draw, &g, &hit), p.contact) << p.across;
  }
  // The middle draw of -15..15 is 0: an early swing (timing 0) moves the ball 45 degrees
  // one way for one side and the other way for the other.
  for (int side : {0, 1}) {
    ContestSwing s = Swing(70);
    s.sideFlag = side;
    s.timing = 0.0f;
    Script script{{0.5f}};
    ContestHit hit{};
    ASSERT_EQ(ContestHitResult(s, Script::Draw, &script, &hit), 1);
    EXPECT_FLOAT_EQ(hit.horizontal, side ? 45.0f : -45.0f);
  }
  // A ground ball's five draws are drawn again; the second mean stands whatever its sign.
  Script low{{0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.5f}};
  ContestHit hit{};
  ASSERT_EQ(ContestHitResult(Swing(70), Script::Draw, &low, &hit), 1);
  EXPECT_NEAR(hit.vertical, -67.5f + 18.0f, 1e-3f);
}

}  // namespace
