// The panels of the pitcher's turn against a scripted match: the player-status panel and
// the Guess Pitch legend by batting view and by who plays (Pitcher Cam puts them left and
// hides the status panel when the computer plays both clubs), their rebuild for another
// pitcher, the POWER text following event 100, and the defence cards driven by a scripted
// controller (open, close and apply, the idle close, the hide, the wrap of the words).
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/event_man.h"
#include "core/game_events.h"
#include "core/league_data.h"
#include "core/player_record.h"
#include "core/team_record.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_font.h"
#include "osd/osd_graphics.h"
#include "osd/osd_panels.h"
#include "osd/osd_test_screens.h"

namespace {

constexpr int kR1 = 0x8, kR2 = 0x2, kUp = 0x1000, kRight = 0x2000, kLeft = 0x8000;

class StatusPanels : public fetest::OverlayScreens {
 protected:
  void SetUp() override {
    fetest::OverlayScreens::SetUp();
    if (HasFatalFailure()) return;
    fetest::ColdLeague();
    pitcher_ = fetest::GamePlayer(1, 0, "Hurler", {}, {{25, 64}}, -1);
    PlayerRecord* p = LowMem_Player(pitcher_);
    p->b[PlayerRecord::kUniform] = 47;
    const int kinds[4] = {0, 2, 3, 6};  // FB CB SL CH
    for (int k = 0; k < 4; ++k) p->b[PlayerRecord::kPitches + 4 * k] = uint8_t(kinds[k]);
    batter_ = fetest::GamePlayer(0, 0, "Slugger", {}, {}, 0);
    LowMem_Player(batter_)->b[PlayerRecord::kUniform] = 12;
    world_.pitcher = pitcher_;
    world_.batter = batter_;
    EventMan::Subscribe(EVENT_POWER_SWING, OSDGraphics::PowerEventHandler, 0, 2);
  }
  float ClumpX(int c) {
    const FeClumpObject* o = clumps_->Get(c);
    return o != nullptr ? o->mover.x : -9999;
  }
  // One frame of the pitcher's turn: the fielding controller's buttons to the cards.
  void CardFrame(int pressed = 0) {
    OSDGraphics::DefenceCardsControl(pressed, 1, 0);
    Frame();
  }
  int pitcher_ = -1, batter_ = -1;
};

TEST_F(StatusPanels, PitcherCamPutsThePanelsLeftAndHidesTheStatusWhenTheComputerPlaysBoth) {
  const struct {
    const char* what;
    int view, offenseController, defenseController, side;
    float restX;  // where the panel pieces come to rest
    bool hidden;
  } cases[] = {
      {"broadcast view, right", 0, 0, 0, 1, 640, false},
      {"broadcast view, left", 0, 1, 0, 0, 0, false},
      {"Pitcher Cam, the computer plays both", 4, 0, 0, 1, 0, true},
      {"Pitcher Cam, a controller fields", 4, 0, 1, 1, 0, false},
      {"Pitcher Cam, a controller bats", 4, 1, 0, 1, 0, false},
  };
  for (const auto& c : cases) {
    OSDGraphics::Reset();
    world_.settings[9] = uint8_t(c.view);
    world_.offenseCpu = c.offenseController;  // true when a controller plays the side
    world_.defenseCpu = c.defenseController;
    OSDGraphics::PlayerStatusShow(c.side, pitcher_, 1);
    OSDGraphics::GuessPitchShow(batter_, c.side);
    Frames(20);
    const OsdPlayerStatus& P = OsdPlayerStatusGet();
    const OsdGuessPitch& G = OsdGuessPitchGet();
    EXPECT_FLOAT_EQ(ClumpX(P.clumps[0]), c.restX) << c.what;
    EXPECT_FLOAT_EQ(ClumpX(G.clumps[0]), c.restX) << c.what;
    EXPECT_EQ(OSDGraphics::PlayerStatusHiddenBool(), c.hidden ? 1 : 0) << c.what;
    for (int s : P.strings) EXPECT_EQ(Hidden(s), c.hidden) << c.what;
    for (int s : G.strings) EXPECT_FALSE(Hidden(s)) << c.what;
    EXPECT_EQ(PlainTextOf(P.strings[0]), "47J. Hurler") << c.what;
    EXPECT_EQ(PlainTextOf(P.strings[1]), "FBCBSLCH") << c.what;
    EXPECT_EQ(PlainTextOf(G.strings[1]), "J. Slugger") << c.what;
    EXPECT_EQ(PlainTextOf(G.strings[2]), "12") << c.what;
    ASSERT_GE(P.meter, 0);
    EXPECT_EQ(sliders_.sliders[P.meter].value, 64) << "the stamina of the day";
  }
}

TEST_F(StatusPanels, ThePitchoutLegendAndThePowerText) {
  OSDGraphics::PlayerStatusShow(0, pitcher_, 1);
  OSDGraphics::PitchoutLegendShow();
  const OsdPlayerStatus& P = OsdPlayerStatusGet();
  EXPECT_EQ(TextOf(P.strings[3]), "^b7^+^b0^ Pitchout");
  EXPECT_EQ(fonts_.strings[P.strings[1]].colourCode, 5);
  // The legend reads the guess word when it comes up, then follows event 100.
  world_.pitchGuess = 1;
  OSDGraphics::GuessPitchShow(batter_, 0);
  const OsdGuessPitch& G = OsdGuessPitchGet();
  EXPECT_EQ(PlainTextOf(G.strings[0]), " POWER ON");
  EXPECT_NE(TextOf(G.strings[0]).find("^c53^"), std::string::npos) << "a light red";
  const int32_t off = 0;
  EventMan::Post(EVENT_POWER_SWING, &off, 0, sizeof off);
  EXPECT_EQ(PlainTextOf(G.strings[0]), " POWER OFF");
  EXPECT_EQ(G.power, 0);
}

// The pitcher's panel and the batter's legend on either side, with POWER on and off: every
// text reads where it stands, each on one backdrop (the number and name on their band, the
// pitches and labels on the panel).
TEST_F(StatusPanels, TheirTextsReadWhereTheyStand) {
  for (int side : {0, 1})
    for (int power : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "side " << side << ", power " << power);
      world_.pitchGuess = power;
      OSDGraphics::PlayerStatusShow(side, pitcher_, 1);
      OSDGraphics::GuessPitchShow(batter_, side);
      Frames(20);
      std::set<std::string> read;
      for (const auto& r : Readings()) {
        read.insert(r.note.text);
        EXPECT_GE(r.ratio, 4.5) << r.note.text;
        EXPECT_FALSE(r.cut) << r.note.text;
        EXPECT_FALSE(r.outside) << r.note.text;
      }
      // (A note's text starts at its first letter.)
      for (const char* text : {"47 | J. Hurler", "FB | CB | SL | CH", "Player Status", "J. Slugger", "12",
                               "Guess Pitch ", power ? "POWER ON" : "POWER OFF"})
        EXPECT_EQ(read.count(text), 1u) << text;
      OSDGraphics::PlayerStatusHide();
      OSDGraphics::GuessPitchHide();
      Frames(10);
    }
}

TEST_F(StatusPanels, FadingBackInRebuildsForAnotherPitcherOrSide) {
  OSDGraphics::PlayerStatusShow(0, pitcher_, 1);
  Frames(10);
  OSDGraphics::AllHide(1);
  Frames(10);
  OSDGraphics::AllHide(0);  // same pitcher, same side: the same widgets come back
  Frames(10);
  EXPECT_EQ(PlainTextOf(OsdPlayerStatusGet().strings[0]), "47J. Hurler");
  EXPECT_EQ(AlphaOf(OsdPlayerStatusGet().strings[0]), 255);
  const int reliever = fetest::GamePlayer(1, 1, "Fireman", {}, {}, -1);
  LowMem_Player(reliever)->b[PlayerRecord::kUniform] = 50;
  OSDGraphics::AllHide(1);
  Frames(10);
  world_.pitcher = reliever;
  world_.panelSide = 1;
  OSDGraphics::AllHide(0);
  Frames(10);
  const OsdPlayerStatus& P = OsdPlayerStatusGet();
  EXPECT_EQ(P.pitcher, reliever);
  EXPECT_EQ(P.side, 1);
  EXPECT_EQ(PlainTextOf(P.strings[0]), "50J. Fireman");
  EXPECT_FLOAT_EQ(ClumpX(P.clumps[0]), 640);
}

TEST_F(StatusPanels, TheDefenceCardsSetTheAlignment) {
  struct Step {
    int pressed, frames;
  };
  const struct {
    const char* what;
    std::vector<Step> steps;
    int applied;           // alignments applied to the fielding side (1)
    int words[4];          // the side's words after
    int states[2];         // OUTFIELD, INFIELD card states after
  } cases[] = {
      {"R1 opens the OUTFIELD card, R1 on the open active card closes and applies",
       {{kR1, 30}, {kR1, 40}}, 1, {0, 0, 0, 0}, {0, 0}},
      {"left alone for 90 frames it closes and applies", {{kR1, 30}, {0, 130}}, 1, {0, 0, 0, 0}, {0, 0}},
      {"not before", {{kR1, 30}, {0, 60}}, 0, {0, 0, 0, 0}, {2, 0}},
      {"Right on the OUTFIELD depth at Deep wraps to Normal", {{kR1, 30}, {kRight, 1}, {kRight, 1}, {kRight, 1}, {kR1, 40}},
       1, {0, 0, 0, 0}, {0, 0}},
      {"Left on the INFIELD alignment at Normal wraps to Bunt Defense, Up to the shift",
       {{kR2, 30}, {kLeft, 1}, {kUp, 1}, {kRight, 1}, {kR2, 40}}, 1, {5, 1, 0, 0}, {0, 0}},
      {"R2 while the OUTFIELD card is open takes the d-pad from it", {{kR1, 30}, {kR2, 30}, {kUp, 1}, {kRight, 1}},
       0, {0, 1, 0, 0}, {2, 2}},
  };
  for (const auto& c : cases) {
    OSDGraphics::Reset();
    world_.alignment[1][0] = world_.alignment[1][1] = world_.alignment[1][2] = world_.alignment[1][3] = 0;
    world_.alignmentsApplied[1] = 0;
    for (const Step& s : c.steps) {
      CardFrame(s.pressed);
      for (int f = 1; f < s.frames; ++f) CardFrame();
    }
    EXPECT_EQ(world_.alignmentsApplied[1], c.applied) << c.what;
    for (int w = 0; w < 4; ++w) EXPECT_EQ(world_.alignment[1][w], c.words[w]) << c.what << " word " << w;
    EXPECT_EQ(OsdDefenceCardGet(0).state, c.states[0]) << c.what;
    EXPECT_EQ(OsdDefenceCardGet(1).state, c.states[1]) << c.what;
  }
  // The last case left both cards open: the INFIELD card active and lit, the OUTFIELD
  // card's words greyed.
  EXPECT_EQ(TextOf(OsdDefenceCardGet(1).lines[0]), "^c0^Normal");
  EXPECT_EQ(TextOf(OsdDefenceCardGet(1).lines[1]), "^c4^Shift Left");
  EXPECT_EQ(TextOf(OsdDefenceCardGet(0).lines[0]), "^c5^Normal");
  // The overlay's hide closes open cards without applying.
  OSDGraphics::AllHide(1);
  for (int f = 0; f < 40; ++f) CardFrame();
  EXPECT_EQ(OsdDefenceCardGet(0).state, 0);
  EXPECT_EQ(OsdDefenceCardGet(1).state, 0);
  EXPECT_EQ(world_.alignmentsApplied[1], 0);
  EXPECT_EQ(OSDGraphics::DefenceCardsControl(0, 1, 0), 0);
}

}  // namespace
