/*
 * Drives the challenge screens through the manager with simulated pad presses, one frame at a
 * time, and checks the screen reached, the texts shown and the shared ChallengeState. A screen
 * ignores presses while it moves in or out, so the tests let frames pass after each change before
 * pressing again. Screens live on between visits, and the cases reset whatever would carry over.
 */
#include "frontend/teamsel/blc_screens.h"

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/team_record.h"
#include "frontend/season/settings_defaults.h"
#include "frontend/teamsel/teamsel_fixture.h"

namespace {

constexpr uint32_t kL1 = 0x0004, kR1 = 0x0008, kContinue = 0x0020, kRight = 0x2000;
constexpr int kMenu = 55, kTourney = 56, kSingle = 57, kOptions = 58, kPreGame = 59;

class Challenge : public teamselfix::Fixture {
 protected:
  // The set-up is shared state, so it is put back to its defaults for each test; later checks on
  // untouched places rely on that.
  void SetUp() override {
    Fixture::SetUp();
    BlcDefaultsSet();
  }
  // Switches screens directly and sets the way back by hand. The 50 frames outlast the opening,
  // which takes one frame to build and 46 to count down.
  void Open(int id, int from) {
    manager_->Screen(id)->previousScreen = from;
    manager_->currentScreen = id;
    Settle(50);
  }
  // Presses once, then waits for the exit countdown. The limit of 100 frames makes a screen that
  // never leaves fail its test instead of hanging it.
  void LeaveWith(int id, uint32_t press) {
    Frame(press);
    for (int i = 0; i < 100 && manager_->currentScreen == id; ++i) Frame();
  }
};

TEST_F(Challenge, MenusLeadByTheChosenItem) {
  struct Case {
    int screen, downs;
    uint32_t press;
    int want;
  } cases[] = {
      {kMenu, 0, kFeConfirm, kTourney},     {kMenu, 1, kFeConfirm, kSingle},   {kMenu, 0, kFeBack, kScreenTop},
      {kPreGame, 0, kFeConfirm, kScreenTop}, {kPreGame, 1, kFeConfirm, kScreenStadsel},
      {kPreGame, 2, kFeConfirm, kOptions},   {kPreGame, 3, kFeConfirm, kScreenTop},
  };
  for (const Case& c : cases) {
    // The menus remember their item, so without this a case would start where the previous one
    // stopped.
    static_cast<BlcItemsScreen*>(manager_->Screen(c.screen))->item = 0;
    Open(c.screen, kScreenTop);
    // Three downs on the three-item menu go 1, 2, 0, which is why the last case ends on the first
    // item again.
    for (int i = 0; i < c.downs; ++i) Frame(kFeDown);
    LeaveWith(c.screen, c.press);
    EXPECT_EQ(manager_->currentScreen, c.want) << "screen " << c.screen << " downs " << c.downs;
    // Open replaces the current screen without letting it leave, so its state is reset here to
    // have it built afresh next time.
    manager_->Current()->state = 0;
  }
}

TEST_F(Challenge, TheSetUpAndTheBracketStartFromTheDefaults) {
  ChallengeState* c = ChallengeStateGet();
  // Spoils some fields first; otherwise the checks would pass even if the constructor set nothing.
  c->order[5] = 40;
  c->sides[2] = 0;
  c->values[0] = 4;
  c->values[4] = 1;
  BlcOptionsScreen options;  // made at the front end's start: the set-up's defaults
  const int32_t wantOrder[8] = {0, 1, 2, 3, 4, 5, 6, 7}, wantSides[8] = {0, 1, 2, 1, 0, 2, 0, 1};
  const int32_t wantValues[5] = {9, 3, 0, 0, 0};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(c->order[i], wantOrder[i]) << i;
    EXPECT_EQ(c->sides[i], wantSides[i]) << i;
  }
  for (int i = 0; i < 5; ++i) EXPECT_EQ(c->values[i], wantValues[i]) << i;
  BlcTourneyScreen bracket;
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(bracket.order[i], wantOrder[i]) << i;
    EXPECT_EQ(bracket.controllers[i], wantSides[i]) << i;
  }
}

TEST_F(Challenge, OptionsStepAndWrap) {
  Open(kOptions, kPreGame);
  Frame(kR1);  // innings 9 -> 1
  EXPECT_EQ(ChallengeStateGet()->values[0], 1);
  Frame(kFeDown);
  for (int i = 0; i < 3; ++i) Frame(kL1);  // outs 3 -> 2 -> 1 -> 3
  EXPECT_EQ(ChallengeStateGet()->values[1], 3);
  Frame(kFeDown);
  Frame(kFeDown);
  // Eight steps through eight pitch types make a full turn, so the wrap from 7 to 0 is covered.
  for (int i = 0; i < 8; ++i) Frame(kR1);  // pitch type round to 0
  EXPECT_EQ(ChallengeStateGet()->values[3], 0);
  Frame(kFeDown);
  // Two more downs lead from row 3 to row 5, whose value is setting 43.
  Frame(kFeDown);
  const int before = Setting(43);
  Frame(kR1);
  EXPECT_EQ(Setting(43), before ? 0 : 1);
  auto* options = static_cast<BlcOptionsScreen*>(manager_->Screen(kOptions));
  const std::string shown = RowText(options->list, 5);
  EXPECT_NE(shown.find("Controller 2 Vibration"), std::string::npos) << shown;
  EXPECT_NE(shown.find(before ? "Off" : "On"), std::string::npos) << shown;
  EXPECT_NE(RowText(options->list, 3).find("Fast Ball"), std::string::npos) << RowText(options->list, 3);
  LeaveWith(kOptions, kFeBack);
  EXPECT_EQ(manager_->currentScreen, kPreGame);
}

// The bracket names its places in full; the one-on-one sides by the initial and the last
// name, and a player without a first name by his last name alone.
TEST_F(Challenge, PlayersAreNamedInTheirScreensStyles) {
  // Player 1 is the default entrant of place 1, so his name shows in texts[1].
  PlayerRecord* p = LowMem_Player(1);
  ASSERT_NE(p, nullptr);
  PlayerRecord::FirstNameSet(p->NameBlock(), "Ann");
  PlayerRecord::LastNameSet(p->NameBlock(), "Tillery");
  auto* bracket = static_cast<BlcTourneyScreen*>(manager_->Screen(kTourney));
  Open(kTourney, kMenu);
  const std::string place = Text(bracket->texts[1]);
  EXPECT_NE(place.find("Ann Tillery"), std::string::npos) << place;
  LeaveWith(kTourney, kFeBack);
  manager_->Current()->state = 0;

  auto* one = static_cast<BlcSingleUserScreen*>(manager_->Screen(kSingle));
  Open(kSingle, kMenu);
  const int shown = one->sides[0].candidates[one->sides[0].index];
  PlayerRecord* q = LowMem_Player(shown);
  ASSERT_NE(q, nullptr);
  PlayerRecord::FirstNameSet(q->NameBlock(), "Bo");
  PlayerRecord::LastNameSet(q->NameBlock(), "Quill");
  // The name is read from the record again in each input frame, so one frame is enough to show the
  // change.
  Frame();
  EXPECT_EQ(Text(one->sides[0].name), "B. Quill");
  PlayerRecord::FirstNameSet(q->NameBlock(), "");
  Frame();
  EXPECT_EQ(Text(one->sides[0].name), "Quill");
}

TEST_F(Challenge, BracketDoneCopiesTheEightPlaces) {
  auto* t = static_cast<BlcTourneyScreen*>(manager_->Screen(kTourney));
  Open(kTourney, kMenu);
  // Down from "DONE" goes to row 0; right from "DONE" to row 1.
  Frame(kFeUp);
  EXPECT_EQ(t->row, 2);
  Frame(kFeDown);
  EXPECT_EQ(t->row, 0);
  Frame(kFeUp);
  Frame(kRight);
  EXPECT_EQ(t->row, 1);
  // Pair 1's second place: controller up, then a player of club 0's roster.
  Frame(kFeConfirm);
  // Opening a pair sets the counter to 5, which takes 6 frames; the roster panel's 45 takes 46.
  Settle(6);
  Frame(kFeDown);
  // Place 3 has controller 1 by default, so one step up gives the 2 checked at the end.
  Frame(kR1);
  Frame(kFeConfirm);
  Settle(46);
  Frame(kFeConfirm);
  // The panel opens with its first row selected, so confirming at once takes candidate 0.
  const int chosen = t->candidates[0];
  EXPECT_EQ(t->order[3], chosen);
  Frame(kFeBack);
  Settle(46);
  Frame(kFeBack);
  Settle(6);
  // Row 1 was the edited pair's row, so one down reaches DONE.
  Frame(kFeDown);
  LeaveWith(kTourney, kFeConfirm);
  EXPECT_EQ(manager_->currentScreen, kPreGame);
  const ChallengeState* c = ChallengeStateGet();
  EXPECT_EQ(c->order[3], chosen);
  EXPECT_EQ(c->sides[3], 2);
  EXPECT_EQ(c->order[0], 0);
  EXPECT_EQ(c->values[4], 0);
}

TEST_F(Challenge, OneOnOneWritesTwoPlacesAndAClubWithoutHittersStaysEmpty) {
  auto* one = static_cast<BlcSingleUserScreen*>(manager_->Screen(kSingle));
  // Club 28 has no one on its roster: stepping its candidates does nothing.
  TeamTable_Use(TeamTableId::kA);
  TeamRecord* empty = TeamTable_Get(28);
  empty->roster.GroupsEmpty(false);
  Open(kSingle, kMenu);
  Frame(kL1);  // side 0: club 29 -> 28
  EXPECT_EQ(one->sides[0].club, 28);
  EXPECT_EQ(one->sides[0].count, 0);
  Frame(kFeDown);
  Frame(kFeUp);
  EXPECT_EQ(one->sides[0].index, 0);
  EXPECT_EQ(Text(one->sides[0].name), "");
  // Changing the club rebuilds the list at index 0, so the single down that follows selects
  // candidate 1.
  Frame(kR1);  // back to 29
  Frame(kFeDown);
  const int player = one->sides[0].candidates[1];
  for (int i = 0; i < 3; ++i) Frame(kContinue);  // three steps: back to controller 1
  EXPECT_EQ(one->sides[0].controller, 0);
  // A fourth press moves side 0 off its starting value, so the 1 checked below must come from the
  // presses.
  Frame(kContinue);
  LeaveWith(kSingle, kFeConfirm);
  EXPECT_EQ(manager_->currentScreen, kPreGame);
  const ChallengeState* c = ChallengeStateGet();
  EXPECT_EQ(c->order[0], player);
  EXPECT_EQ(c->sides[0], 1);
  // Side 1 was never touched, so its first hitter is recorded.
  EXPECT_EQ(c->order[1], one->sides[1].candidates[0]);
  EXPECT_EQ(c->order[2], 2);  // only places 0 and 1
  EXPECT_EQ(c->values[4], 1);
}

}  // namespace
