// The league leaders: who qualifies for a ranking, the rankings of players and clubs, and
// the screen's categories, leagues and modes stepping round and kept between visits.
// (Named season_* so that it runs after the schedule-file tests of this program.)
#include "frontend/season/leaders_screen.h"

#include <cstdio>
#include <string>

#include "core/player_record.h"
#include "frontend/season/season_fixture.h"
#include "frontend/shell/fe_test_widgets.h"
#include "osd/fe_box.h"
#include "osd/fe_format.h"
#include "osd/fe_pools.h"
#include "tools/legibility.h"

namespace {

class Leaders : public fescreens::Fixture {
 protected:
  void SetUp() override {
    fescreens::Fixture::SetUp();
    seasonfix::NewSeason(7, 2);
    TeamTable_Use(TeamTableId::kB);
    PlayerStats::SetSelect(1);
    screen = static_cast<LeaderScreen*>(manager_->Screen(29));
    screen->category = screen->league = screen->mode = 0;
  }
  // The first rostered player of the club who pitches (or does not).
  static int Rostered(int club, bool pitcher, int skip = 0) {
    const TeamRecord* t = LowMem_TeamB(club);
    for (int place = 0; place < Roster::kPlaces; ++place) {
      const PlayerRecord* p = LowMem_Player(t->roster.PlayerAtSlot(place));
      if (p != nullptr && (p->Position() == 0) == pitcher && skip-- == 0) return t->roster.PlayerAtSlot(place);
    }
    return -1;
  }
  static void Batted(int id, int games, int atBats, int homeRuns) {
    PlayerStats* s = LowMem_SeasonStats(id);
    s->BattingAdd(0, games);
    s->BattingAdd(1, atBats);
    s->BattingAdd(23, homeRuns);
  }
  static void Pitched(int id, int games, int starts, int outs, int earnedRuns) {
    PlayerStats* s = LowMem_SeasonStats(id);
    s->PitchingAdd(0, games);
    s->PitchingAdd(1, starts);
    s->PitchingAdd(24, outs);
    s->PitchingAdd(18, earnedRuns);
  }
  void Enter(int from) {
    screen->previousScreen = from;
    manager_->currentScreen = 29;
    for (int i = 0; i < 80 && screen->state != 2; ++i) Frame();
    ASSERT_EQ(screen->state, 2);
  }
  std::string Row(int row) {
    char text[128];
    screen->source.FormatLine(row, 0, text, 0);
    return text;
  }
  LeaderScreen* screen = nullptr;
};

TEST_F(Leaders, QualificationNeedsPlateAppearancesInningsAndStarts) {
  const int batter = Rostered(2, false), other = Rostered(2, false, 1), idle = Rostered(2, false, 2);
  const int starter = Rostered(2, true), reliever = Rostered(2, true, 1), short_ = Rostered(2, true, 2);
  const int pitcherBatting = Rostered(2, true, 3);
  Batted(batter, 10, 31, 2);
  Batted(other, 10, 32, 1);
  Batted(idle, 10, 40, 0);
  Batted(pitcherBatting, 10, 40, 3);
  // Four times up in the one game he played of his club's ten.
  const int pinch = Rostered(2, false, 3);
  Batted(pinch, 1, 4, 1);
  ClubRecord::Get(2)[ClubRecord::kGames] = 10;
  ASSERT_EQ(PlayerBatStatFormat(LowMem_Player(batter), 40, nullptr), 31.0f) << "plate appearances of the fixture";
  Pitched(starter, 10, 9, 150, 10);   // 50.0 innings in 10 games, 9 starts
  Pitched(reliever, 10, 0, 300, 5);   // many innings, no starts
  Pitched(short_, 10, 10, 149, 10);   // 49.2 innings
  struct Case {
    int player, category;
    bool qualifies;
    const char* why;
  };
  const Case cases[] = {
      {batter, 1, false, "31 plate appearances in 10 games"},
      {other, 1, true, "32 plate appearances in 10 games"},
      {idle, 1, false, "no home run"},
      {pinch, 1, false, "4 plate appearances in one game of his club's 10"},
      {pitcherBatting, 1, false, "a pitcher never ranks as a batter"},
      {starter, 12, true, "five innings a game and starts"},
      {reliever, 12, false, "a reliever"},
      {short_, 12, false, "49.2 innings in 10 games"},
      {batter, 12, false, "a fielder never ranks for the average"},
      {starter, 17, true, "innings above zero"},
      {Rostered(2, true, 4), 17, false, "a pitcher who has not pitched"},
  };
  for (const Case& c : cases) EXPECT_EQ(LeaderScreen::Qualifies(c.player, c.category), c.qualifies) << c.why;
}

TEST_F(Leaders, RankingsListAtMostFiftyPlayersAndEveryClub) {
  // 60 qualified batters in the first league, the home runs rising with the id.
  int listed = 0;
  for (int club = 0; club < 14 && listed < 60; ++club)
    for (int k = 0; k < 5 && listed < 60; ++k, ++listed) Batted(Rostered(club, false, k), 10, 40, 1 + listed);
  screen->category = 1;
  screen->RankingBuild();
  ASSERT_EQ(screen->count, 50);
  EXPECT_EQ(PlayerBatStatFormat(LowMem_Player(screen->ids[0]), 23, nullptr), 60.0f) << "the most home runs lead";
  EXPECT_EQ(PlayerBatStatFormat(LowMem_Player(screen->ids[49]), 23, nullptr), 11.0f);
  EXPECT_NE(Row(0).find("^c19^1^m30^"), std::string::npos) << "plain rows light on the dark bar: " << Row(0);
  // The first row stands on the list rod's slab, whose light middle is about grey 80 (the
  // sample disc's rod): the chosen row's colour reads there.
  {
    char lit[128];
    screen->source.FormatLine(0, 0, lit, 1);
    int code = -1;
    ASSERT_EQ(std::sscanf(lit, "^c%d^", &code), 1) << lit;
    uint8_t colour[4];
    const uint8_t slab[3] = {80, 80, 88};
    palette_->ColorGet(code, colour);
    EXPECT_GE(legibility::Contrast(legibility::Luminance(colour), legibility::Luminance(slab)), 4.5) << lit;
  }
  EXPECT_NE(Row(0).find("^m250^^j2^60"), std::string::npos) << Row(0);
  screen->league = 1;
  screen->RankingBuild();
  EXPECT_EQ(screen->count, 0) << "nobody of the second league batted";

  // The earned-run average: lowest first, the reliever left out.
  const int a = Rostered(20, true), b = Rostered(21, true), reliever = Rostered(22, true);
  Pitched(a, 5, 5, 90, 12);
  Pitched(b, 5, 5, 90, 4);
  Pitched(reliever, 5, 0, 90, 0);
  screen->category = 12;
  screen->RankingBuild();
  ASSERT_EQ(screen->count, 2);
  EXPECT_EQ(screen->ids[0], b);
  EXPECT_EQ(screen->ids[1], a);

  screen->mode = 1;
  const int clubs[3] = {14, 16, 30};
  for (int league = 0; league < 3; ++league) {
    screen->league = league;
    screen->RankingBuild();
    EXPECT_EQ(screen->count, clubs[league]) << "every club, also those without a value";
  }
}

// A box frames the panel: the name line, the mug shot and the value line stand on it, light
// on its dark body, and it goes with the screen.
TEST_F(Leaders, ABoxFramesThePanel) {
  FeBoxMan boxes;
  g_feBoxMan = &boxes;
  FeBarMan bars;
  g_feBarMan = &bars;
  Enter(7);
  const FeBox* frame = boxes.Get(screen->frame);
  ASSERT_NE(frame, nullptr);
  for (const int32_t s : {screen->nameLine, screen->valueLine}) {
    const FeString& line = fonts_->strings[s];
    EXPECT_EQ(line.colourCode, kFeRodTextPlain);
    EXPECT_GT(line.mover.x, frame->x);
    EXPECT_LT(line.mover.x, frame->x + frame->w);
    EXPECT_GT(line.mover.y, frame->y);
    EXPECT_LT(line.mover.y + 18, frame->y + frame->h) << "the line's glyphs inside the box";
  }
  // The frame's body is opaque, and an opaque flat bar of the slab's dark grey covers the list
  // rod's hanging bar below the slab: in front of its fill, behind its outline and the rows.
  EXPECT_EQ(frame->shade, 255);
  ASSERT_GE(screen->rowsBacking, 0);
  const FeBar* backing = &bars.bars[screen->rowsBacking];
  ASSERT_TRUE(backing->inUse);
  EXPECT_EQ(backing->colour, 14);
  EXPECT_TRUE(backing->untextured);
  const FeRod& rod = rods_->rods[screen->listRod];
  const FeRodPanel& bar = rod.panels[1];
  ASSERT_TRUE(bar.flags & FeRodPanel::kHanging);
  EXPECT_LT(backing->depth, rod.depth + 5) << "in front of the bar's fill";
  EXPECT_GT(backing->depth, rod.depth + 3) << "behind its outline";
  const float left = rod.mover.x - rod.anchorX + bar.x;
  EXPECT_GT(backing->x, left);
  EXPECT_LT(backing->x + backing->w, left + bar.width);
  EXPECT_FLOAT_EQ(backing->y + backing->h, rod.mover.y - rod.anchorY * rod.scaleY) << "up to the slab's foot";
  const FeList& list = lists_->lists[screen->list];
  for (int r = 0; r < 12; ++r) {
    if (!fonts_->Live(list.rowStrings[r])) continue;
    const FeString& row = fonts_->strings[list.rowStrings[r]];
    EXPECT_GT(row.mover.y, backing->y) << r;
    EXPECT_GT(row.mover.x, backing->x) << r;
    EXPECT_LT(row.mover.x, backing->x + backing->w) << r;
  }
  const int box = screen->frame, back = screen->rowsBacking;
  Frame(kFeBack);
  EXPECT_EQ(boxes.boxes[box].state, 3) << "fading, to be freed, with the screen";
  for (int f = 0; f < 20; ++f) bars.Draw();
  EXPECT_FALSE(bars.bars[back].inUse) << "faded out and freed with the screen";
  g_feBarMan = nullptr;
  g_feBoxMan = nullptr;
}

TEST_F(Leaders, CategoriesLeaguesAndModesStepRoundAndStay) {
  Enter(7);
  // The list's rod holds up a bar behind the rows.
  ASSERT_GE(screen->listRod, 0);
  EXPECT_TRUE(rods_->rods[screen->listRod].panels[1].flags & FeRodPanel::kHanging);
  EXPECT_TRUE(rods_->rods[screen->listRod].panels[0].flags & FeRodPanel::kVisible) << "and one behind the title";
  EXPECT_EQ(screen->count, 0);
  EXPECT_FALSE(fonts_->strings[screen->notice].flags & FeString::kHidden) << "nobody has qualified";
  Frame(0x8000);
  EXPECT_EQ(screen->category, 18) << "left from the first category";
  Frame(0x2000);
  EXPECT_EQ(screen->category, 0);
  Frame(0x4);
  EXPECT_EQ(screen->league, 2) << "L1 from the first league";
  Frame(0x8);
  EXPECT_EQ(screen->league, 0);
  Frame(0x40);
  EXPECT_EQ(screen->mode, 1);
  EXPECT_EQ(screen->count, 14);
  EXPECT_TRUE(fonts_->strings[screen->notice].flags & FeString::kHidden);
  Frame(0x8);
  Frame(0x2000);
  Frame(kFeBack);
  for (int i = 0; i < 80 && manager_->currentScreen == 29; ++i) Frame();
  EXPECT_EQ(manager_->currentScreen, 7);
  Enter(9);
  EXPECT_EQ(screen->category, 1);
  EXPECT_EQ(screen->league, 1);
  EXPECT_EQ(screen->mode, 1);
  EXPECT_EQ(screen->count, 16);
}

}  // namespace
