// The draft driven by the pads: the team select hands over its clubs, a user hands his club
// to the computer, the computer drafts the league one pick a frame and Cross accepts; a
// pick the points do not cover is refused; leaving early writes nothing.
#include "frontend/franchise/draft_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "core/league_data.h"
#include "core/team_record.h"
#include "frontend/franchise/draft_select.h"
#include "frontend/franchise/franchise_fixture.h"
#include "frontend/season/team_tables.h"
#include "osd/fe_box.h"
#include "osd/fe_library.h"
#include "osd/fe_test_plates.h"

namespace {

constexpr uint32_t kCircle = 0x20, kCross = 0x40, kTriangle = 0x10, kL1 = 0x04, kR1 = 0x08, kRight = 0x2000;

class DraftPads : public franchisefix::Pages {
 protected:
  void SetUp() override {
    franchisefix::Pages::SetUp();
    LeagueSet(5);
    draft_ = dynamic_cast<DraftScreen*>(manager_->Screen(12));
    select_ = dynamic_cast<DraftSelTeamScreen*>(manager_->Screen(49));
    ASSERT_NE(draft_, nullptr);
    ASSERT_NE(select_, nullptr);
    tableA_.assign(reinterpret_cast<uint8_t*>(LowMem_TeamA(0)),
                   reinterpret_cast<uint8_t*>(LowMem_TeamA(0)) + 35 * sizeof(TeamRecord));
    tableB_.assign(reinterpret_cast<uint8_t*>(LowMem_TeamB(0)),
                   reinterpret_cast<uint8_t*>(LowMem_TeamB(0)) + 35 * sizeof(TeamRecord));
  }
  bool TableA() const { return std::memcmp(tableA_.data(), LowMem_TeamA(0), tableA_.size()) == 0; }
  bool TableB() const { return std::memcmp(tableB_.data(), LowMem_TeamB(0), tableB_.size()) == 0; }
  DraftScreen* draft_ = nullptr;
  DraftSelTeamScreen* select_ = nullptr;
  std::vector<uint8_t> tableA_, tableB_;
};

TEST_F(DraftPads, TheSelectKeepsTheClubsApartAndNeverSelectsUserOnesControl) {
  select_->previousScreen = 3;
  ASSERT_EQ(UntilState(select_, 3), 3);
  EXPECT_EQ(select_->club[0], 29);
  EXPECT_EQ(select_->club[1], 10);
  // User 1 steps onto user 2's club: he passes over it.
  for (int k = 0; k < 19; ++k) Step(select_, kL1);
  EXPECT_EQ(select_->club[0], 9);
  Step(select_, kR1);
  EXPECT_EQ(select_->club[0], 11);
  // Down from the club row in user 1's column skips his control row.
  Step(select_, kFeDown);
  EXPECT_EQ(select_->row, 2);
  Step(select_, kFeUp);
  EXPECT_EQ(select_->row, 0);
  // Random clubs: four draws, never the same club.
  Step(select_, kCircle);
  for (int i = 0; i < 40 && select_->state == 2; ++i) {
    Step(select_);
    EXPECT_NE(select_->club[0], select_->club[1]);
  }
  EXPECT_EQ(select_->state, 3);
  // User 2 on the computer: the draft gets user 1's club only.
  EXPECT_EQ(select_->control[1], 2);
  const int code = Leave(select_, kCross);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(select_->NextScreen(code), 12);
  EXPECT_EQ(draft_->draft.userClub[0], select_->club[0]);
  EXPECT_EQ(draft_->draft.userClub[1], -1);
  EXPECT_EQ(draft_->draft.seasonFlag, 0);
  // With controller 2 playing, his club goes along.
  select_->control[1] = 1;
  select_->NextScreen(1);
  EXPECT_EQ(draft_->draft.userClub[1], select_->club[1]);
}

// The logo of the user whose club row is selected faces front and wobbles; every other logo
// spins, and a logo made anew for a stepped club takes up its part.
TEST_F(DraftPads, TheSelectedClubsLogoWobblesAndTheOtherSpins) {
  franchisefix::Clumps scoped;
  FeClumpMan& clumps = scoped.man;
  select_->previousScreen = 3;
  ASSERT_EQ(UntilState(select_, 3), 3);
  const auto wobbles = [&](int user) {
    const FeClumpObject* o = clumps.Get(select_->Logo(user));
    return o != nullptr && (o->flags & FeClumpObject::kPulse) != 0;
  };
  const auto spins = [&](int user) {
    const FeClumpObject* o = clumps.Get(select_->Logo(user));
    return o != nullptr && (o->mover.flags & FeMover::kRotatingY) != 0 && !(o->flags & FeClumpObject::kPulse);
  };
  struct Case {
    uint32_t press;
    int row, column;
    bool wobbles[2];
  } const cases[] = {
      {0, 0, 0, {true, false}},          // on the club row of user 1
      {kRight, 0, 1, {false, true}},     // over to user 2
      {kR1, 0, 1, {false, true}},        // his club stepped: the new logo wobbles
      {kFeDown, 1, 1, {false, false}},   // his control row: both spin
      {kRight, 1, 1, {false, false}},    // user 1 has no control row: the column stays
      {kFeUp, 0, 1, {false, true}},
  };
  for (const Case& c : cases) {
    Step(select_, c.press);
    ASSERT_EQ(select_->row, c.row) << c.press;
    ASSERT_EQ(select_->column, c.column) << c.press;
    for (int u = 0; u < 2; ++u) {
      EXPECT_EQ(wobbles(u), c.wobbles[u]) << "press " << c.press << " user " << u;
      EXPECT_EQ(spins(u), !c.wobbles[u]) << "press " << c.press << " user " << u;
    }
  }
}

TEST_F(DraftPads, AUserHandsHisClubToTheComputerWhichDraftsTheLeagueOnePickAFrame) {
  Draft& d = draft_->draft;
  d.seasonFlag = 0;
  d.userClub[0] = 11;
  d.userClub[1] = -1;
  draft_->previousScreen = 49;
  ASSERT_EQ(UntilState(draft_, 5), 5) << "the order view";
  // The rod across the top faded in before the order view, and stays for the whole draft.
  const int rod = draft_->Rod();
  ASSERT_GE(rod, 0);
  EXPECT_EQ(rods_->rods[rod].mover.alpha[0], 255);
  Step(draft_, kCross);
  ASSERT_EQ(UntilState(draft_, 4, 400), 4) << "user 1's first turn";
  EXPECT_EQ(draft_->Rod(), rod);
  EXPECT_EQ(d.PickingClub(), 11);
  const int before = d.round * 30 + d.pick;
  EXPECT_EQ(before, [&] {
    for (int k = 0; k < 30; ++k)
      if (d.board->order[k] == 11) return k;
    return -1;
  }());
  char line[128];
  draft_->PointsLine(line);
  EXPECT_NE(std::strstr(line, "^c9^Pts: ^c19^14000"), nullptr) << line;
  // Every colour run of the points line and of the ticker's picks reads on the rod's dark
  // bars over the lightest backdrop.
  char ticker[128];
  draft_->TickerItem(ticker);
  for (const char* text : {static_cast<const char*>(line), static_cast<const char*>(ticker)})
    for (const int code : fetest::LetterColours(text, 0)) EXPECT_GE(fetest::RatioOnBox(*palette_, code), 4.5) << text;
  Step(draft_, kCircle);
  EXPECT_EQ(d.board->controller[11], 0);
  // One pick a frame from here to the end.
  int frames = 0;
  while (!d.complete && frames < 1000) {
    const int made = d.round * 30 + d.pick;
    Step(draft_);
    ++frames;
    if (!d.complete) {
      EXPECT_EQ(d.round * 30 + d.pick, made + 1);
    }
    // The shown category's list follows the computer's picks from it.
    if (frames == 300) {
      const FeList* l = lists_->Get(0);
      ASSERT_NE(l, nullptr);
      EXPECT_EQ(l->rows, d.board->categories[draft_->category].count);
    }
  }
  EXPECT_EQ(frames, 750 - before);
  EXPECT_EQ(d.clubShown, 11);
  ASSERT_EQ(UntilState(draft_, 15), 15) << "the rosters view";
  Step(draft_, kCross);
  EXPECT_EQ(draft_->lastMessage, 18);
  const int code = Leave(draft_, 0, kCross);
  EXPECT_EQ(code, -1);
  EXPECT_EQ(draft_->NextScreen(code), 3);
  EXPECT_EQ(draft_->Rod(), -1);
  Widgets();
  EXPECT_EQ(LiveRods(), 0) << "the rod faded out with the page and was let go";

  std::set<int> ids;
  for (int club = 0; club < 30; ++club) {
    const Roster& r = LowMem_TeamA(club)->roster;
    EXPECT_EQ(r.Count(0) + r.Count(1) + r.Count(2) + r.Count(3), 25) << club;
    EXPECT_EQ(r.Count(4), 0) << club;
    for (int g = 0; g < 4; ++g)
      for (int i = 0; i < r.Count(g); ++i) {
        const int id = r.PlayerInGroup(g, i);
        EXPECT_TRUE(ids.insert(id).second) << id;
        EXPECT_NE(id, 864);
        EXPECT_NE(LowMem_Player(id)->FirstName()[0], '\0') << id;
      }
  }
  EXPECT_EQ(ids.size(), 750u);
  EXPECT_TRUE(TableB());
}

TEST_F(DraftPads, APlayerDearerThanTheUsersPointsIsRefusedAndLeavingEarlyWritesNothing) {
  Draft& d = draft_->draft;
  d.seasonFlag = 0;
  d.userClub[0] = 11;
  d.userClub[1] = -1;
  draft_->previousScreen = 49;
  UntilState(draft_, 5);
  Step(draft_, kCross);
  ASSERT_EQ(UntilState(draft_, 4, 400), 4);
  d.board->points[11] = PlayerSalary(d.board->categories[0].ids[0]) - 1;
  Step(draft_, kCross);
  EXPECT_EQ(draft_->lastMessage, 17);
  EXPECT_EQ(d.board->picks[11][0], -1);
  // OK gives the turn back with a full pick time.
  Step(draft_, 0, kCross);
  EXPECT_EQ(draft_->state, 3);
  Step(draft_);
  EXPECT_EQ(draft_->state, 4);
  EXPECT_EQ(d.timer, d.timerOption[0]);
  // Right shows the relievers; Cross takes the best one the points cover.
  Step(draft_, kRight);
  EXPECT_EQ(draft_->category, 1);
  d.board->points[11] = 25000;
  const int reliever = d.board->categories[1].ids[0];
  Step(draft_, kCross);
  EXPECT_EQ(d.board->picks[11][0], reliever);
  // Back to the order, then quit the draft: both tables stay as they were.
  ASSERT_EQ(UntilState(draft_, 4, 400), 4);
  Step(draft_, kTriangle);
  EXPECT_LT(d.timer, 0) << "the timer is paused";
  ASSERT_EQ(UntilState(draft_, 5), 5);
  Step(draft_, kTriangle);
  EXPECT_EQ(draft_->lastMessage, 15);
  EXPECT_EQ(Leave(draft_, 0, kTriangle), -1);
  EXPECT_TRUE(TableA());
  EXPECT_TRUE(TableB());
}

TEST_F(DraftPads, FromTheSeasonSetUpTheDraftTakesTheLeaguesUsersAndLevels) {
  SettingSet(kSettingUser1Club, 7);
  SettingSet(kSettingUser2Club, 255);
  SettingSet(11, 0);  // user 1's level: the longest pick time, the most points
  SettingSet(12, 2);
  draft_->previousScreen = 20;
  Step(draft_);
  const Draft& d = draft_->draft;
  EXPECT_EQ(d.seasonFlag, 1);
  EXPECT_EQ(d.userClub[0], 7);
  EXPECT_EQ(d.userClub[1], -1);
  EXPECT_EQ(d.timerOption[0], 45 * 60);
  EXPECT_EQ(d.board->points[7], 18000);
  EXPECT_EQ(draft_->NextScreen(-1), 20);
}

}  // namespace

namespace {

// Each view's panel is opaque (through a translucent one the stands and the scoreboard made
// part of a row's ground light and part dark) and reaches up to the view's top texts: the
// board's club name and points line and the rosters view's points total (which stood on the
// sky above the panel); the ticker's band has no edge to run through the ticker's capitals.
TEST_F(DraftPads, EachViewsPanelIsOpaqueUnderItsTexts) {
  FeBoxMan boxes;
  g_feBoxMan = &boxes;
  Draft& d = draft_->draft;
  d.seasonFlag = 0;
  d.userClub[0] = 11;
  d.userClub[1] = -1;
  draft_->previousScreen = 49;
  auto panelTop = [&](const char* view) {
    const FeBox* panel = boxes.Get(draft_->Panel());
    EXPECT_NE(panel, nullptr) << view;
    if (panel == nullptr) return 0.0f;
    EXPECT_EQ(panel->shade, 255.0f) << view;
    return panel->y + panel->h;
  };
  ASSERT_EQ(UntilState(draft_, 5), 5) << "the order view";
  panelTop("order");
  Step(draft_, kCross);
  ASSERT_EQ(UntilState(draft_, 4, 400), 4) << "the board";
  EXPECT_GE(panelTop("board"), 325.0f + float(FeFontEngine::FontHeightGet(1))) << "the club's name";
  const FeBox* band = boxes.Get(draft_->Band());
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->edgeKind, 0);
  Step(draft_, 0x80);  // Square: the rosters view of the user's club
  ASSERT_EQ(UntilState(draft_, 15), 15) << "the rosters view";
  EXPECT_GE(panelTop("rosters"), 325.0f + float(FeFontEngine::FontHeightGet(0))) << "the points total";
  g_feBoxMan = nullptr;
}

}  // namespace
