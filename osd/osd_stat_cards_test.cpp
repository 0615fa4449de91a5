// The match-up stat cards and the pitch count behind them, the replay banner, and the
// batter introduction's listener, against a scripted match: the count by events 49 and 52
// per fielding pitcher, the L1 shortcut of the pitcher's turn and the cards' lines, the
// close when the controller lets go, the banner's curves and its done word.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/event_man.h"
#include "core/game_events.h"
#include "core/league_data.h"
#include "core/player_record.h"
#include "core/team_record.h"
#include "osd/fe_clump_man.h"
#include "osd/osd_graphics.h"
#include "osd/osd_panels.h"
#include "osd/osd_test_screens.h"

namespace {

constexpr int kL1 = 0x4, kCross = 0x40;

class StatCards : public fetest::OverlayScreens {
 protected:
  void SetUp() override {
    fetest::OverlayScreens::SetUp();
    if (HasFatalFailure()) return;
    fetest::ColdLeague();
    // The away club bats, the home club fields.
    starter_ = fetest::GamePlayer(1, 0, "Starter", {}, {{22, 3}, {15, 2}, {25, 80}}, 0);
    reliever_ = fetest::GamePlayer(1, 1, "Reliever", {}, {}, -1);
    fetest::GamePlayer(0, 0, "Leadoff", {{1, 2}, {11, 1}}, {}, 0);
    batter_ = fetest::GamePlayer(0, 1, "Second", {{1, 3}, {11, 2}}, {}, 1);
    EventMan::Subscribe(EVENT_PITCH_THROWN, OSDGraphics::PitchCountHandler, 0, 2);
    EventMan::Subscribe(EVENT_PITCH_RESULT, OSDGraphics::PitchCountHandler, 0, 2);
    world_.battingSide = 0;
    world_.battingOrder = 1;
    world_.batter = batter_;
    world_.connected[0] = world_.connected[1] = 1;
  }
  static void Pitch(int strike) {
    const int32_t word = 0;
    EventMan::Post(EVENT_PITCH_THROWN, &word, 0, sizeof word);
    const PitchResultEvent e{{0, 0, 0, 0}, strike};
    EventMan::Post(EVENT_PITCH_RESULT, &e, 0, sizeof e);
  }
  std::vector<std::string> Strings() {
    std::vector<std::string> out;
    const OsdStatCards& S = OsdStatCardsGet();
    for (int i = 0; i < S.stringCount; ++i) out.push_back(PlainTextOf(S.strings[i]));
    return out;
  }
  int starter_ = -1, reliever_ = -1, batter_ = -1;
};

TEST_F(StatCards, ThePitchCountFollowsTheFieldingPitcher) {
  for (int strike : {1, 0, 0, 1, 1}) Pitch(strike);
  const OsdPitchCount& home = OsdPitchCountGet(1);
  EXPECT_EQ(home.pitcher, starter_);
  EXPECT_EQ(home.pitches, 5);
  EXPECT_EQ(home.strikes, 3);
  EXPECT_EQ(home.balls, 2);
  EXPECT_EQ(OsdPitchCountGet(0).pitches, 0) << "the batting side's count is not touched";
  // A new pitcher starts his own count.
  Roster& r = LowMem_GameTeam(1)->roster;
  int index = -1;
  for (int n = 0; n < Roster::kPlaces; ++n)
    if (r.PlayerAt(n) == reliever_) index = n;
  ASSERT_GT(index, 0);
  r.SwapIndices(0, index);
  Pitch(0);
  EXPECT_EQ(home.pitcher, reliever_);
  EXPECT_EQ(home.pitches, 1);
  EXPECT_EQ(home.strikes, 0);
  EXPECT_EQ(home.balls, 1);
}

TEST_F(StatCards, LOneInThePitchersTurnOpensThemUntilTheControllerLetsGo) {
  const struct {
    const char* what;
    int directorState, fieldingByController, pad, button;
    bool opens;
  } cases[] = {
      {"L1 on the fielding controller in the pitcher's turn", 7, 1, 1, kL1, true},
      {"not in the pitch selection", 8, 1, 1, kL1, false},
      {"not when the computer fields", 7, 0, 1, kL1, false},
      {"not on the batting controller", 7, 1, 0, kL1, false},
      {"not with another button", 7, 1, 1, kCross, false},
  };
  for (const auto& c : cases) {
    OSDGraphics::Reset();
    world_.directorState = c.directorState;
    world_.defenseCpu = c.fieldingByController;
    world_.fieldingPad = 1;
    world_.pressed[c.pad] = c.button;
    Frame();
    world_.pressed[c.pad] = 0;
    EXPECT_EQ(OSDGraphics::screen == OSD_SCREEN_STAT_CARDS, c.opens) << c.what;
    EXPECT_EQ(OSDGraphics::pauseWord, c.opens ? 1 : 0) << c.what;
  }
  // The last case did not open them: open them for the batter in the box.
  OSDGraphics::Reset();
  Frames(30);  // the first case left its cards up: what is live now stays
  const int boxes = boxes_.LiveCount(), clumps = clumps_->LiveCount();
  for (int strike : {1, 1, 0}) Pitch(strike);
  world_.directorState = 7;
  world_.defenseCpu = 1;
  world_.held[1] = kL1;
  world_.pressed[1] = kL1;
  Frame();
  world_.pressed[1] = 0;
  ASSERT_EQ(OSDGraphics::screen, OSD_SCREEN_STAT_CARDS);
  const OsdStatCards& S = OsdStatCardsGet();
  EXPECT_EQ(S.batter, batter_);
  EXPECT_EQ(S.pitcher, starter_);
  const std::vector<std::string> lines = Strings();
  for (const char* expected : {"BATTER", "PITCHER", "J. Second", "J. Starter", "Today2 for 3", "K3", "H2", "Strikes2",
                               "Balls1", "Pitch Count3", "Stamina"}) {
    bool found = false;
    for (const std::string& l : lines) found = found || l == expected;
    EXPECT_TRUE(found) << expected;
  }
  EXPECT_EQ(sliders_.sliders[S.meter].value, 80);
  // Held, they stay; let go, they close and play goes on with the panels back.
  Frames(40);
  EXPECT_EQ(S.state, 0);
  EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_STAT_CARDS);
  world_.held[1] = 0;
  for (int f = 0; f < 40 && OSDGraphics::screen == OSD_SCREEN_STAT_CARDS; ++f) Frame();
  EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_IN_PLAY);
  EXPECT_EQ(OSDGraphics::pauseWord, 0);
  EXPECT_EQ(OSDGraphics::allHidden, 0);
  Frames(20);
  EXPECT_EQ(boxes_.LiveCount(), boxes);
  EXPECT_EQ(clumps_->LiveCount(), clumps);
}

TEST_F(StatCards, TheReplayBannerNeverRepeatsItsCurveAndLetsTheReplayStartWhenGrown) {
  int previous = 0;  // as at start: the first banner never takes curve 0
  for (int n = 0; n < 12; ++n) {
    int done = 0;
    OSDGraphics::ReplayBannerShow(&done, 7);
    const OsdReplayBanner& B = OsdReplayBannerGet();
    EXPECT_NE(B.previousPath, previous) << n;
    previous = B.previousPath;
    ASSERT_NE(clumps_->Get(B.clump), nullptr);
    int frames = 0;
    while (done == 0 && frames < 100) Frame(), ++frames;
    EXPECT_EQ(done, 7);
    EXPECT_GE(frames, 39);
    EXPECT_LE(frames, 41);
    Frames(6);
    EXPECT_EQ(clumps_->LiveCount(), 0) << "the ball goes at the end of its curve";
  }
}

TEST_F(StatCards, AnIntroductionOfAnotherBatterGoesWhenTheBatterStepsIn) {
  OSDGraphics::BatterIntroShow(0);
  const int32_t side = 0;
  EventMan::Subscribe(EVENT_BATTER_IN_BOX, OSDGraphics::BatterIntroHandler, 0, 2);
  EventMan::Post(EVENT_BATTER_IN_BOX, &side, 0, sizeof side);
  EXPECT_EQ(OSDGraphics::panels.batterIntro, 1) << "his own introduction stays";
  world_.batter = starter_;
  EventMan::Post(EVENT_BATTER_IN_BOX, &side, 0, sizeof side);
  EXPECT_EQ(OSDGraphics::panels.batterIntro, 0);
}

}  // namespace
