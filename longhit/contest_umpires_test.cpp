/*
 * Drives the umpires with scripted event sequences and checks both their own state and what
 * reaches the figures. One test covers the signal after each kind of pitch, the other the placing
 * and fades around a round. Both also check that index 0, the plate umpire, is left alone.
 */
#include "longhit/contest_umpires.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records calls without acting on them: a fade stores its target but leaves alpha as it was, so
// AlphaGet keeps answering 0 here.
struct Figures : public ContestUmpireBodies {
  void PosSet(int u, float x, float, float z, float heading) override { placed.push_back({float(u), x, z, heading}); }
  int AlphaGet(int u) override { return alpha[u]; }
  void FadeStart(int u, int to, float seconds) override { fadedTo[u] = {float(to), seconds}; }
  void SignalSet(int u, int signal) override { signalled[u] = signal; }
  std::vector<std::vector<float>> placed;
  int alpha[4] = {0, 0, 0, 0};
  std::vector<float> fadedTo[4];
  int signalled[4] = {0, 0, 0, 0};
};

TEST(ContestUmpires, EverySwingGetsTheJudgesSignal) {
  struct Case {
    const char* what;
    std::vector<std::vector<int32_t>> events;  // event, then its payload's words
    int signal;
  };
  // In the swing and miss, 52 already gives 14 and the later 69 finds no result bit, so 14 stands.
  const Case cases[] = {
      {"a pitch taken", {{49}, {52}}, 0},
      {"a swing and a miss", {{49}, {33}, {52}, {69}}, 14},
      {"a home run", {{49}, {33}, {37, 0, 1}, {69}}, 13},
      {"a ball in the park", {{49}, {33}, {37, 0, 0}, {69}}, 14},
      {"the next pitch forgets the last swing", {{49}, {33}, {49}, {52}}, 0},
  };
  for (const Case& c : cases) {
    ContestUmpires umps;
    Figures figures;
    // The first number is the event and the rest its payload: {37, 0, 1} passes the words 0 and 1,
    // a home run, while {49} passes null.
    for (const auto& e : c.events) umps.OnEvent(e[0], e.size() > 1 ? e.data() + 1 : nullptr, &figures);
    for (int u = 1; u <= 3; ++u) {
      EXPECT_EQ(umps.pending[u], c.signal) << c.what << " umpire " << u;
      EXPECT_EQ(figures.signalled[u], c.signal) << c.what << ": the figure is given the signal, umpire " << u;
    }
    EXPECT_EQ(umps.pending[0], 0) << c.what;
    EXPECT_EQ(figures.signalled[0], 0) << c.what;
  }
}

TEST(ContestUmpires, TheJudgesTakeTheOutfieldEachRoundAndLeaveAtTheEnd) {
  ContestUmpires umps;
  Figures figures;
  umps.OnEvent(17, nullptr, &figures);  // the end before any round: they were never shown
  EXPECT_EQ(umps.fades[2].from, 0.0f);
  EXPECT_EQ(umps.fades[2].to, 0.0f);
  umps.OnEvent(14, nullptr, &figures);
  ASSERT_EQ(figures.placed.size(), 3u);
  // Vector equality is exact, so the expected heading is built with the same float factor the code
  // uses.
  EXPECT_EQ(figures.placed[0], (std::vector<float>{1, 180, -125, -45 * 0.017453292f}));
  EXPECT_EQ(figures.placed[1], (std::vector<float>{2, -10, -200, 0}));
  EXPECT_EQ(figures.placed[2], (std::vector<float>{3, -180, -125, 45 * 0.017453292f}));
  for (int u = 1; u <= 3; ++u) {
    EXPECT_EQ(umps.fades[u].to, 255.0f);
    EXPECT_EQ(umps.fades[u].duration, 1.0f);
    EXPECT_EQ(umps.fades[u].active, 1);
    EXPECT_EQ(figures.fadedTo[u], (std::vector<float>{255, 1.0f})) << "umpire " << u;
  }
  EXPECT_TRUE(figures.fadedTo[0].empty());
  EXPECT_EQ(umps.fades[0].active, 0);  // the plate umpire is never shown
  EXPECT_EQ(ContestUmpires::BaseSituationGet(), 0);
}

}  // namespace
