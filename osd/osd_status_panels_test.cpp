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
  // The live strings standing on a line of the screen.
  std::vector<int> StringsOnLine(float y) {
    std::vector<int> found;
    for (int s = 0; s < FeFontEngine::kStrings; ++s)
      if (fonts_.Live(s) && fonts_.strings[s].mover.y == y) found.push_back(s);
    return found;
  }
  // The one string on the line; -1 when none or more.
  int StringOnLine(float y) {
    const std::vector<int> found = StringsOnLine(y);
    return found.size() == 1 ? found[0] : -1;
  }
  // The pitcher's panel's lines from the top (number and name, pitches, their buttons, the
  // label) and the batter's legend's (number and name, POWER, label).
  static constexpr float kStatusLines[4] = {234, 209, 181, 151}, kGuessLines[3] = {78, 51, 24};
  std::vector<int> PanelStrings(const float* lines, int n) {
    std::vector<int> found;
    for (int i = 0; i < n; ++i)
      for (const int s : StringsOnLine(lines[i])) found.push_back(s);
    return found;
  }
  // The strings under a defence card's label: its two rows.
  int CardRow(const char* label, int row) {
    const int l = StringOf(label);
    if (l < 0) return -1;
    return StringAt(fonts_.strings[l].mover.x, fonts_.strings[l].mover.y - (row == 0 ? 28.0f : 50.0f));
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
    // The panels' backs: the pitcher's model 5, the batter's model 7.
    EXPECT_FLOAT_EQ(ClumpX(ClumpOf(5)), c.restX) << c.what;
    EXPECT_FLOAT_EQ(ClumpX(ClumpOf(7)), c.restX) << c.what;
    EXPECT_EQ(OSDGraphics::PlayerStatusHiddenBool(), c.hidden ? 1 : 0) << c.what;
    const std::vector<int> status = PanelStrings(kStatusLines, 4), guess = PanelStrings(kGuessLines, 3);
    ASSERT_EQ(status.size(), 4u) << c.what;
    ASSERT_EQ(guess.size(), 4u) << c.what;
    for (int s : status) EXPECT_EQ(Hidden(s), c.hidden) << c.what;
    for (int s : guess) EXPECT_FALSE(Hidden(s)) << c.what;
    EXPECT_EQ(PlainTextOf(StringOnLine(234)), "47J. Hurler") << c.what;
    EXPECT_EQ(PlainTextOf(StringOnLine(209)), "FBCBSLCH") << c.what;
    EXPECT_GE(StringOf("J. Slugger"), 0) << c.what;
    EXPECT_GE(StringOf("12"), 0) << c.what;
    const std::vector<int> meters = SlidersInUse();
    ASSERT_EQ(meters.size(), 1u);
    EXPECT_EQ(sliders_.sliders[meters[0]].value, 64) << "the stamina of the day";
    EXPECT_EQ((sliders_.sliders[meters[0]].flags & FeSlider::kHidden) != 0, c.hidden) << c.what;
    OSDGraphics::PlayerStatusHide();
    OSDGraphics::GuessPitchHide();
    Frames(10);
  }
}

TEST_F(StatusPanels, ThePitchoutLegendAndThePowerText) {
  OSDGraphics::PlayerStatusShow(0, pitcher_, 1);
  OSDGraphics::PitchoutLegendShow();
  EXPECT_EQ(TextOf(StringOnLine(151)), "^b7^+^b0^ Pitchout");
  EXPECT_EQ(fonts_.strings[StringOnLine(209)].colourCode, 5);
  // The legend reads the guess word when it comes up, then follows event 100, both ways.
  world_.pitchGuess = 1;
  OSDGraphics::GuessPitchShow(batter_, 0);
  const int power = StringOnLine(51);
  EXPECT_EQ(PlainTextOf(power), " POWER ON");
  EXPECT_NE(TextOf(power).find("^c53^"), std::string::npos) << "a light red";
  for (const int32_t word : {0, 1, 0}) {
    EventMan::Post(EVENT_POWER_SWING, &word, 0, sizeof word);
    EXPECT_EQ(PlainTextOf(power), word ? " POWER ON" : " POWER OFF");
  }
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
  EXPECT_EQ(PlainTextOf(StringOnLine(234)), "47J. Hurler");
  EXPECT_EQ(AlphaOf(StringOnLine(234)), 255);
  EXPECT_FLOAT_EQ(ClumpX(ClumpOf(5)), 0);
  const int reliever = fetest::GamePlayer(1, 1, "Fireman", {}, {}, -1);
  LowMem_Player(reliever)->b[PlayerRecord::kUniform] = 50;
  OSDGraphics::AllHide(1);
  Frames(10);
  world_.pitcher = reliever;
  world_.panelSide = 1;
  OSDGraphics::AllHide(0);
  Frames(10);
  // Rebuilt for the reliever on the right: one name line, his; the panel's back at the edge.
  EXPECT_EQ(PlainTextOf(StringOnLine(234)), "50J. Fireman");
  EXPECT_EQ(AlphaOf(StringOnLine(234)), 255);
  EXPECT_EQ(ClumpsOf(5).size(), 1u);
  EXPECT_FLOAT_EQ(ClumpX(ClumpOf(5)), 640);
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
    // Cards a case left open are put away (and their words freed) by the overlay's hide.
    OSDGraphics::AllHide(1);
    for (int f = 0; f < 40; ++f) CardFrame();
    OSDGraphics::AllHide(0);
    OSDGraphics::Reset();
    world_.alignment[1][0] = world_.alignment[1][1] = world_.alignment[1][2] = world_.alignment[1][3] = 0;
    world_.alignmentsApplied[1] = 0;
    for (const Step& s : c.steps) {
      CardFrame(s.pressed);
      for (int f = 1; f < s.frames; ++f) CardFrame();
    }
    EXPECT_EQ(world_.alignmentsApplied[1], c.applied) << c.what;
    for (int w = 0; w < 4; ++w) EXPECT_EQ(world_.alignment[1][w], c.words[w]) << c.what << " word " << w;
    for (int card = 0; card < 2; ++card) {
      EXPECT_EQ(OSDGraphics::DefenceCardOpenBool(card), c.states[card] == 2 ? 1 : 0) << c.what << " card " << card;
      EXPECT_EQ(OSDGraphics::DefenceCardIdleBool(card), c.states[card] == 0 ? 1 : 0) << c.what << " card " << card;
    }
  }
  // The last case left both cards open: the INFIELD card active and lit, the OUTFIELD
  // card's words greyed.
  EXPECT_EQ(TextOf(CardRow("INFIELD", 0)), "^c0^Normal");
  EXPECT_EQ(TextOf(CardRow("INFIELD", 1)), "^c4^Shift Left");
  EXPECT_EQ(TextOf(CardRow("OUTFIELD", 0)), "^c5^Normal");
  // The overlay's hide closes open cards without applying.
  OSDGraphics::AllHide(1);
  for (int f = 0; f < 40; ++f) CardFrame();
  for (int card = 0; card < 2; ++card) EXPECT_EQ(OSDGraphics::DefenceCardIdleBool(card), 1) << card;
  EXPECT_EQ(StringOf("OUTFIELD"), -1);
  EXPECT_EQ(StringOf("INFIELD"), -1);
  EXPECT_EQ(world_.alignmentsApplied[1], 0);
  EXPECT_EQ(OSDGraphics::DefenceCardsControl(0, 1, 0), 0);
}

}  // namespace
