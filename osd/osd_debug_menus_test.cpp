// The overlay's tuning pages on a match set up as the program's: the lines' limits, the
// set-outs switch, runners put on and taken off the bases through the registered lines, and
// the automatic-hit lines bound to the ball manager.
#include "osd/osd_debug_menus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "core/debug_menu.h"
#include "core/league_data.h"
#include "osd/osd_graphics.h"
#include "osd/overlay_world_fixture.h"
#include "sim/match_test_fixture.h"

namespace {

// The pages built afresh on the program's root, and their lines found by page and label.
class DebugPages : public match_test::MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    world_.settings[5] = 3;
    OverlayWorldSet(&world_);
    DebugMenu_CreateRoot(&g_DebugMenuRoot, kDebugMenuRootTitle);
    OSDGraphics::DebugMenusInit();
  }
  void TearDown() override { OverlayWorldSet(nullptr); }

  static DebugMenuItem* Line(const char* page, const char* label) {
    for (DebugMenu* p = g_DebugMenuRoot.next; p != &g_DebugMenuRoot; p = p->next) {
      if (std::strcmp(p->title.label, page) != 0) continue;
      for (DebugMenuItem* l = p->title.next; l != &p->title; l = l->next)
        if (std::strcmp(l->label, label) == 0) return l;
    }
    ADD_FAILURE() << page << " / " << label << " is not registered";
    return nullptr;
  }
  // The menu choosing (or changing) a line: its callback.
  static void Choose(const char* page, const char* label) {
    if (DebugMenuItem* l = Line(page, label); l != nullptr && l->callback != nullptr) l->callback(l->user);
  }
  // The batting side's runners: slot -> base-path index.
  std::map<int, int> Runners() {
    std::map<int, int> out;
    for (const CBPlayer& s : Offense()->slots)
      if (s.role == ROLE_RUNNER) out[s.index] = s.runner.basePathIndex;
    return out;
  }

  OverlayWorldDefault world_;
};

TEST(OsdDebugPages, TheLinesKeepTheirValuesInRange) {
  OverlayWorldDefault world;
  world.settings[5] = 3;
  OverlayWorldSet(&world);
  using namespace OsdDebugMenus;
  const struct {
    int OsdDebugPages::*value;
    void (*clamp)(void*);
    int set, kept;
  } lines[] = {
      {&OsdDebugPages::balls, BallsClamp, 4, 3},      {&OsdDebugPages::balls, BallsClamp, -1, 0},
      {&OsdDebugPages::strikes, StrikesClamp, 3, 2},  {&OsdDebugPages::outs, OutsClamp, 3, 2},
      {&OsdDebugPages::innings, InningsClamp, 0, 1},  {&OsdDebugPages::innings, InningsClamp, 4, 3},
      {&OsdDebugPages::innings, InningsClamp, 2, 2},  {&OsdDebugPages::awayScore, ScoresClamp, -1, 0},
      {&OsdDebugPages::homeScore, ScoresClamp, -2, 0}, {&OsdDebugPages::nextBatter, NextBatterClamp, 9, 8},
  };
  for (const auto& l : lines) {
    OsdDebugPages p;
    p.*l.value = l.set;
    l.clamp(&p);
    EXPECT_EQ(p.*l.value, l.kept) << l.set;
  }
  OverlayWorldSet(nullptr);
}

// Choosing Set Outs State again and again switches the scorer's counting of outs off and on;
// while it is off an out leaves the outs at 0.
TEST_F(DebugPages, SetOutsStateAlternatesTheScorersCountingOfOuts) {
  CScorer& s = g_playBall.scorer;
  ASSERT_EQ(s.outsCounted, 1);
  for (int want : {0, 1, 0}) {
    Choose("EDIT CSCORER", "Set Outs State");
    EXPECT_EQ(s.outsCounted, want);
    EXPECT_EQ(*Line("EDIT CSCORER", "Set Outs State")->stepValue, want);
  }
}

// SET SCORER puts the page's count, inning and score into the scorer, and the count panel
// reads the scorer's runs: the score set here, and a run in the frame the scorer counts it
// (before any statistics event has booked it on the line score).
TEST_F(DebugPages, SetScorerScoresAreWhatTheCountPanelReads) {
  OverlayWorldSet(nullptr);  // the program's own reading of the match
  LineScore::Clear();
  CScorer& s = g_playBall.scorer;
  // The page's values as its lines are stepped to them.
  const std::pair<const char*, int> values[] = {{"Balls", 3}, {"Strikes", 1}, {"Outs", 2},
                                                {"Innings", 3}, {"Away Score", 2}, {"Home Score", 5}};
  for (const auto& [label, value] : values) *Line("EDIT CSCORER", label)->stepValue = value;
  const int half = s.halfInning & 1;
  Choose("EDIT CSCORER", "SET SCORER");
  EXPECT_EQ(s.balls, 3);
  EXPECT_EQ(s.strikes, 1);
  EXPECT_EQ(s.outs, 2);
  EXPECT_EQ(s.halfInning, 4 + half);
  OverlayWorld* w = OverlayWorldGet();
  EXPECT_EQ(w->RunsGet(0), 2);
  EXPECT_EQ(w->RunsGet(1), 5);
  const int batting = w->BattingSideGet();
  const int before = w->RunsGet(batting);
  s.RunScore(3);
  EXPECT_EQ(w->RunsGet(batting), before + 1);
  EXPECT_EQ(w->RunsGet(1 - batting), batting == 0 ? 5 : 2);
}

// A runner is put on a free base from the batters before the one at the plate (the latest
// first, round from the first place to the ninth), skipping whoever runs or bats; an
// occupied base (a runner on it or on his way from it) takes nobody; taking a runner off
// marks every runner on that base as leaving (-1) and does nothing on an empty base.
TEST_F(DebugPages, RunnersArePutOnAndTakenOffTheBases) {
  CTeam* t = Offense();
  for (CBPlayer& s : t->slots) s.role = ROLE_FIELDER;
  t->battingOrderPosition = 2;  // the fixture's order: place p bats slot p
  t->slots[2].BatterStart();
  const char* const kPage = "BASE RUNNER IN PATH";
  const struct {
    const char* line;
    std::map<int, int> runners;  // afterwards
  } steps[] = {
      {"Place Runner on First", {{1, 1}}},
      {"Place Runner on First", {{1, 1}}},
      {"Place Runner on Second", {{0, 3}, {1, 1}}},
      {"Place Runner on Third", {{0, 3}, {1, 1}, {8, 5}}},
      {"Take Runner off Second", {{0, -1}, {1, 1}, {8, 5}}},
      {"Take Runner off Second", {{0, -1}, {1, 1}, {8, 5}}},
      {"Place Runner on Second", {{0, -1}, {1, 1}, {7, 3}, {8, 5}}},
      {"Take Runner off Third", {{0, -1}, {1, 1}, {7, 3}, {8, -1}}},
  };
  for (const auto& s : steps) {
    Choose(kPage, s.line);
    EXPECT_EQ(Runners(), s.runners) << s.line;
  }
  EXPECT_EQ(t->slots[2].role, ROLE_BATTER);
  EXPECT_EQ(t->slots[7].runner.runState, 17);

  // A runner on his way from first still holds it; taking him off takes him too.
  t->slots[1].runner.basePathIndex = 2;
  Choose(kPage, "Place Runner on First");
  EXPECT_EQ(t->slots[6].role, ROLE_FIELDER);
  Choose(kPage, "Take Runner off First");
  EXPECT_EQ(t->slots[1].runner.basePathIndex, -1);
}

// The AUTO HIT lines edit the ball manager: a kind above 0 sets up that test launch at once,
// any other kind is 0; the vectors, switches and launch floats are its own fields.
TEST_F(DebugPages, AutoHitSetsUpTheTestLaunchesAndEditsTheBallManager) {
  CBallManager& b = g_ballManager;
  BatContact& c = b.batContact;
  const char* const kPage = "AUTO HIT";
  ASSERT_NE(Line(kPage, "TWEEKABLE HIT"), nullptr);
  for (auto [kind, want] : {std::pair{5, 5}, {-3, 0}, {12, 12}, {0, 0}}) {
    c.presetKind = kind;
    Choose(kPage, "Auto Hit");
    EXPECT_EQ(c.presetKind, want) << kind;
    if (want > 0) {
      const Vec3 v = BatContact::PresetVelocity(want);
      EXPECT_EQ(std::memcmp(&c.launchVelocity, &v, sizeof v), 0) << kind;
    }
  }
  const struct {
    const char* label;
    const void* field;
    float step;
  } floats[] = {{"Hit Loc Vec x: ", &c.contactMatrix.m[12], 0.1f}, {"Hit Loc Vec z: ", &c.contactMatrix.m[14], 0.1f},
                {"Collision Vec y: ", &c.launchVelocity.y, 1},      {"Hit Azimuth", &b.launchHorizontal, 1},
                {"Hit Incline", &b.launchVertical, 1},              {"Hit Speed", &b.launchSpeed, 1},
                {"Small - Hit Azimuth", &b.launchHorizontal, 0.01f}, {"Small - Hit Speed", &b.launchSpeed, 0.01f}};
  for (const auto& f : floats) {
    const DebugMenuItem* l = Line(kPage, f.label);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->floatValue, f.field) << f.label;
    EXPECT_FLOAT_EQ(l->floatStep, f.step) << f.label;
  }
  const std::pair<const char*, const void*> toggles[] = {
      {"Tweekable On", &b.fixedLaunch}, {"Pick Tweekable At Random", &b.randomLaunch}, {"Print Ball MPH", &b.speedPrint}};
  for (auto [label, flag] : toggles) {
    const DebugMenuItem* l = Line(kPage, label);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->flag, flag) << label;
  }
}

}  // namespace
