// The statistics screen: the clubs of the competition, the rows' columns and colours, and the
// order kept while the column moves until Cross or Square sorts again.
// (Named season_* so that it runs after the schedule-file tests of this program.)
#include "frontend/season/stats_screen.h"

#include <string>

#include "core/player_record.h"
#include "frontend/season/playoff_seeding.h"
#include "frontend/season/season_fixture.h"
#include "frontend/shell/fe_test_widgets.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_format.h"
#include "osd/fe_pools.h"

namespace {

class Stats : public fescreens::Fixture {
 protected:
  void SetUp() override {
    fescreens::Fixture::SetUp();
    seasonfix::NewSeason(9, 2);
    TeamTable_Use(TeamTableId::kB);
    PlayerStats::SetSelect(1);
    screen = static_cast<StatsScreen*>(manager_->Screen(27));
    screen->column = 0;
  }
  void Enter() {
    screen->previousScreen = 7;
    manager_->currentScreen = 27;
    for (int i = 0; i < 80 && screen->state != 2; ++i) Frame();
    ASSERT_EQ(screen->state, 2);
  }
  std::string Row(int row, int selected = 0) {
    char text[128];
    screen->source.FormatLine(row, 0, text, selected);
    return text;
  }
  StatsScreen* screen = nullptr;
};

TEST_F(Stats, TheCompetitionsClubsFollowTheGameMode) {
  const int pairs[4][2] = {{3, 4}, {1, 2}, {20, 21}, {17, 15}};
  PlayoffTreeFirstRoundWrite(pairs);
  PlayoffSeries::FieldSet(6, 1, 4);
  PlayoffSeries::FieldSet(6, 2, 21);
  struct Case {
    int mode, user1, user2, clubs, first, shown;
  };
  const Case cases[] = {
      {2, 12, 255, 30, 0, 12},  // a season: every club, user 1's first
      {2, 255, 255, 30, 0, 0},
      {6, 20, 255, 8, -1, 20},  // the playoffs: the first round's eight clubs
      {7, 9, 15, 8, -1, 15},    // user 1 out, user 2's club
      {6, 9, 15, 8, -1, -1},    // a second user counts only in his modes
      {8, 4, 255, 2, 4, 4},     // the final alone
  };
  for (const Case& c : cases) {
    SettingSet(kSettingGameMode, c.mode);
    SettingSet(kSettingUser1Club, c.user1);
    SettingSet(kSettingUser2Club, c.user2);
    screen->CompetitionBuild();
    EXPECT_EQ(screen->clubCount, c.clubs) << c.mode;
    if (c.first >= 0) {
      EXPECT_EQ(screen->clubs[0], c.first) << c.mode;
    }
    EXPECT_EQ(screen->club, c.shown >= 0 ? c.shown : screen->clubs[0]) << c.mode;
  }
  SettingSet(kSettingGameMode, 6);
  screen->CompetitionBuild();
  int seen[30] = {};
  for (int i = 0; i < screen->clubCount; ++i) ++seen[screen->clubs[i]];
  for (int club : {1, 2, 3, 4, 15, 17, 20, 21}) EXPECT_EQ(seen[club], 1) << club;
}

// The club's model comes in at scale 0, grows to 4 over 8 frames after 16 and turns; on
// leaving it shrinks away and its slot is freed.
TEST_F(Stats, TheClubsModelGrowsInAndTurns) {
  FeClumpMan clumps(nullptr, nullptr, 1, 0, 0.5f);
  g_feClumpMan = &clumps;
  Enter();
  const int slot = screen->clubModel;
  ASSERT_GE(slot, 0);
  const FeMover& m = clumps.slots[slot].mover;
  EXPECT_EQ(m.scaleX, 0.0f);
  EXPECT_EQ(m.scaleZ, 1.0f) << "a model of no depth is not seen";
  const float before = m.angle[1];
  for (int frame = 1; frame <= 24; ++frame) {
    clumps.Render(0);
    if (frame == 16) {
      EXPECT_EQ(m.scaleX, 0.0f) << "grown before its delay";
    }
    if (frame == 20) {
      EXPECT_GT(m.scaleX, 0.0f);
      EXPECT_LT(m.scaleX, 4.0f);
    }
  }
  EXPECT_EQ(m.scaleX, 4.0f);
  EXPECT_EQ(m.scaleY, 4.0f);
  EXPECT_GT(m.angle[1], before) << "the club's model stands still";
  // L1 shows another club's model at the same size.
  Frame(0x4);
  clumps.Render(0);
  EXPECT_EQ(m.scaleX, 4.0f);
  Frame(kFeBack);
  EXPECT_LT(screen->clubModel, 0);
  for (int frame = 0; frame < 8; ++frame) clumps.Render(0);
  EXPECT_EQ(clumps.Get(slot), nullptr) << "the model is left behind";
  g_feClumpMan = nullptr;
}

TEST_F(Stats, MovingTheColumnKeepsTheOrderUntilASort) {
  SettingSet(kSettingUser1Club, 6);
  const TeamRecord* t = LowMem_TeamB(6);
  // Games rise with the roster place, home runs fall with it.
  for (int place = 0; place < Roster::kPlaces; ++place) {
    const int id = t->roster.PlayerAtSlot(place);
    if (LowMem_Player(id) == nullptr || LowMem_Player(id)->Position() == 0) continue;
    LowMem_SeasonStats(id)->BattingAdd(0, 1 + place);
    LowMem_SeasonStats(id)->BattingAdd(23, 40 - place);
  }
  Enter();
  ASSERT_EQ(screen->club, 6);
  ASSERT_GT(screen->count, 20);
  ASSERT_GE(screen->rod, 0);
  EXPECT_TRUE(rods_->rods[screen->rod].flags & FeRod::kOpaquePanels) << "the park's light poles show through the rows";
  const int byGames = screen->ids[0];
  EXPECT_EQ(LowMem_Player(screen->ids[screen->count - 1])->Position(), 0) << "pitchers without games sink";
  for (int i = 0; i < 3; ++i) Frame(0x2000);  // to "HR"
  EXPECT_EQ(screen->Column(), 3);
  EXPECT_EQ(screen->ids[0], byGames) << "moving the column does not sort";
  char value[32];
  PlayerBatStatFormat(LowMem_Player(byGames), 23, value);
  EXPECT_NE(Row(0).find("^m430^^j1^" + std::string(value)), std::string::npos) << Row(0);
  Frame(0x40);
  EXPECT_NE(screen->ids[0], byGames);
  EXPECT_EQ(PlayerBatStatFormat(LowMem_Player(screen->ids[0]), 23, nullptr), 40.0f - float(t->roster.SlotOf(screen->ids[0])));
  Frame(0x80);
  for (int i = 1; i < screen->count; ++i)
    EXPECT_LE(std::string(LowMem_Player(screen->ids[i - 1])->LastName()), std::string(LowMem_Player(screen->ids[i])->LastName()));
  Frame(0x2);
  EXPECT_EQ(screen->Column(), StatsScreen::kFirstPitching);
  EXPECT_EQ(LowMem_Player(screen->ids[0])->Position(), 0) << "a pitching sort puts pitchers first";
  char heading[128];
  screen->HeadingFormat(heading);
  EXPECT_STREQ(heading, "^c19^^m205^^j1^GP^m280^^j1^W^m355^^j1^L^m430^^j1^SV^m505^^j1^ERA");
  Frame(0x8);
  EXPECT_EQ(screen->club, 7);
  Frame(0x4);
  Frame(0x4);
  EXPECT_EQ(screen->club, 5);
  Frame(0x20);
  EXPECT_EQ(screen->state, 3) << "the definition is up";
  EXPECT_NE(box_->state, 0);
  // The column's name titles the box; its lines say what the column counts.
  ASSERT_GE(box_->titleString, 0);
  EXPECT_STREQ(fonts_->StoreText(fonts_->strings[box_->titleString].metric.segmentText[0]), "GP - Games Pitched");
  char lines[8][128];
  int n = 0;
  ASSERT_TRUE(box_->LinesExpand(StatsScreen::kFirstDefinition + StatsScreen::kFirstPitching - 2, 0, 0, 0, lines, &n));
  ASSERT_EQ(n, 1);
  EXPECT_STREQ(lines[0], "Home runs in day games.");
}

TEST_F(Stats, AFarmPlayersNameIsInColourOneUnlessSelected) {
  SettingSet(kSettingUser1Club, 3);
  Enter();
  int farm = -1, major = -1;
  const TeamRecord* t = LowMem_TeamB(3);
  for (int row = 0; row < screen->count; ++row)
    (t->roster.SlotOf(screen->ids[row]) >= Roster::kFirstPlace[4] ? farm : major) = row;
  ASSERT_GE(farm, 0);
  ASSERT_GE(major, 0);
  EXPECT_EQ(Row(farm).rfind("^c1^", 0), 0u);
  EXPECT_NE(Row(farm).find("^m205^^j1^^c19^"), std::string::npos) << "his figures light on the dark bar";
  EXPECT_EQ(Row(farm, 1).rfind("^c4^", 0), 0u);
  EXPECT_EQ(Row(major).rfind("^c19^", 0), 0u) << "a plain row light on the dark bar";
}

}  // namespace
