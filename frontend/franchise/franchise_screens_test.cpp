// Franchise mode's screens: the team select's deal and start, the pool's buy and sell rules
// and their transactions, the info texts; and the realignment's alignments.
#include "frontend/franchise/franchise_screens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/league_data.h"
#include "core/record_field.h"
#include "core/team_record.h"
#include "frontend/franchise/draft_board.h"
#include "frontend/franchise/realign_screen.h"
#include "frontend/franchise/franchise_fixture.h"
#include "frontend/season/team_tables.h"
#include "osd/fe_box.h"
#include "tools/legibility.h"
#include "osd/fe_test_plates.h"

namespace {

constexpr uint32_t kCircle = 0x20, kCross = 0x40, kTriangle = 0x10, kSquare = 0x80;

class FranchisePads : public franchisefix::Pages {
 protected:
  void SetUp() override {
    franchisefix::Pages::SetUp();
    LeagueSet(9);
    std::memcpy(LowMem_TeamB(0), LowMem_TeamA(0), 35 * sizeof(TeamRecord));
    TeamTable_Use(TeamTableId::kB);
    SettingSet(kSettingUser1Club, 11);
    SettingSet(kSettingUser2Club, 255);
    SettingSet(kSettingGameMode, 2);
  }
  // Club `club` of team table B holds exactly these players.
  static void RosterSet(int club, const std::vector<int>& ids) {
    Roster& r = LowMem_TeamB(club)->roster;
    r.Clear();
    for (int id : ids) r.Add(id);
  }
  // The first `n` players of the sample league by position byte (pitchers: position 0).
  static std::vector<int> Players(int position, int n, int skip = 0) {
    std::vector<int> out;
    for (int id = 0; id < 840 && static_cast<int>(out.size()) < n; ++id)
      if (LowMem_Player(id)->Position() == position && skip-- <= 0) out.push_back(id);
    return out;
  }
  template <typename T>
  T* ScreenOf(int id) {
    return dynamic_cast<T*>(manager_->Screen(id));
  }
};

TEST_F(FranchisePads, TriangleLeavesTheLeagueAloneAndCrossStartsTheFranchise) {
  auto* s = ScreenOf<FranchiseTselScreen>(32);
  ASSERT_NE(s, nullptr);
  s->previousScreen = 7;
  std::vector<uint8_t> tableB(reinterpret_cast<uint8_t*>(LowMem_TeamB(0)),
                              reinterpret_cast<uint8_t*>(LowMem_TeamB(0)) + 35 * sizeof(TeamRecord));
  Step(s);
  EXPECT_EQ(s->state, 3) << "the help opens first";
  // The first page cannot be left with Circle; Cross pages on, Triangle back; Cross after the
  // last page ends the help.
  for (uint32_t answer : {kCross, kTriangle, kCross, kCross, kCross, kCross}) {
    box_->Close();
    box_->result = static_cast<int32_t>(answer);
    Step(s);
  }
  EXPECT_EQ(s->state, 3);
  box_->Close();
  box_->result = kCross;
  Step(s);
  EXPECT_EQ(s->state, 2);
  EXPECT_EQ(s->helpPage, 0);
  EXPECT_EQ(Leave(s, kTriangle), -1);
  EXPECT_EQ(s->NextScreen(-1), 7);
  EXPECT_EQ(std::memcmp(tableB.data(), LowMem_TeamB(0), tableB.size()), 0);
  EXPECT_EQ(Setting(kSettingGameMode), 2);

  // Again, as club 11: every club gets its eleven dealt players.
  Step(s);
  box_->Close();
  box_->result = kTriangle;  // the first page's Triangle ends the help
  Step(s);
  ASSERT_EQ(s->state, 2);
  s->club = 11;
  std::vector<int> dealt11(s->pool->dealt[11], s->pool->dealt[11] + 11);
  const int value11 = static_cast<int>(s->pool->clubValue[11]);
  EXPECT_EQ(Leave(s, kCross), 1);
  EXPECT_EQ(s->NextScreen(1), 20);
  EXPECT_EQ(Setting(kSettingGameMode), 9);
  EXPECT_EQ(Setting(kSettingUser1Club), 11);
  EXPECT_EQ(Setting(kSettingUser2Club), 255);
  EXPECT_EQ(FranchiseValueGet(11), value11);
  for (int club = 0; club < 30; ++club) EXPECT_EQ(RosterRowCount(LowMem_TeamB(club)->roster), 11) << club;
  for (int id : dealt11) EXPECT_GE(LowMem_TeamB(11)->roster.SlotOf(id), 0);
}

TEST_F(FranchisePads, TheBuyAndSellRulesNameTheirReason) {
  const std::vector<int> pitchers = Players(0, 17), catchers = Players(1, 3);
  auto withFielders = [&](int pitcherCount, int fielderCount) {
    std::vector<int> ids(pitchers.begin(), pitchers.begin() + pitcherCount);
    for (int position = 1, k = 0; k < fielderCount; ++k, position = position % 9 + 1)
      ids.push_back(Players(position, 1, k / 9)[0]);
    return ids;
  };
  const int freePitcher = pitchers[16], freeCatcher = Players(1, 1, 5)[0];
  FranchiseValueSet(11, 20000);
  struct Case {
    int pitchers, fielders, player, message;
  };
  const Case buys[] = {
      {12, 13, freeCatcher, 277}, {16, 8, freePitcher, 278}, {16, 8, freeCatcher, 283},
      {5, 16, freeCatcher, 279},  {5, 16, freePitcher, 283},
  };
  for (const Case& c : buys) {
    RosterSet(11, withFielders(c.pitchers, c.fielders));
    EXPECT_EQ(FranchiseBuyCheck(11, c.player), c.message) << c.pitchers << "+" << c.fielders;
  }
  RosterSet(11, withFielders(5, 9));
  FranchiseValueSet(11, PlayerSalary(freeCatcher) - 1);
  EXPECT_EQ(FranchiseBuyCheck(11, freeCatcher), 280);
  FranchiseValueSet(11, PlayerSalary(freeCatcher));
  EXPECT_EQ(FranchiseBuyCheck(11, freeCatcher), 283);

  RosterSet(11, withFielders(2, 9));
  EXPECT_EQ(FranchiseSellCheck(11, pitchers[0]), 281);
  RosterSet(11, withFielders(3, 9));
  EXPECT_EQ(FranchiseSellCheck(11, pitchers[0]), 284);
  const int onlyCatcher = LowMem_TeamB(11)->roster.PlayerAt(3);
  ASSERT_EQ(LowMem_Player(onlyCatcher)->Position(), 1);
  EXPECT_EQ(FranchiseSellCheck(11, onlyCatcher), 282);
  LowMem_TeamB(11)->roster.Add(catchers[2]);
  EXPECT_EQ(FranchiseSellCheck(11, onlyCatcher), 284);
}

TEST_F(FranchisePads, TheClubBuysAtItsValueAndSellsForHalfTheSalary) {
  auto* s = ScreenOf<FranchisePoolScreen>(33);
  ASSERT_NE(s, nullptr);
  s->previousScreen = 43;
  RosterSet(11, Players(0, 5));
  for (int position = 1; position <= 9; ++position) LowMem_TeamB(11)->roster.Add(Players(position, 1, 3)[0]);
  // Player 101 of the pool: a salary of 101.
  Step(s);
  for (int i = 0; i < 60 && s->state != 2; ++i) Step(s);
  ASSERT_EQ(s->state, 2);
  EXPECT_EQ(s->club, 11);
  Step(s, 0x2000);  // the pool side
  EXPECT_EQ(s->side, 1);
  const int player = s->SelectedPlayer(1);
  ASSERT_GE(player, 0);
  FranchiseValueSet(11, PlayerSalary(player));
  Step(s, kCross);
  EXPECT_EQ(s->lastMessage, 283);
  Step(s, 0, kCross);
  EXPECT_GE(LowMem_TeamB(11)->roster.SlotOf(player), 0);
  EXPECT_EQ(FranchiseValueGet(11), 0);
  for (int k = 0; k < s->pool->lists[PlayerCategoryOf(player)].count; ++k)
    EXPECT_NE(s->pool->lists[PlayerCategoryOf(player)].ids[k], player) << "a bought player leaves the pool";
  Step(s);
  EXPECT_EQ(s->lastMessage, 177);
  Step(s, 0, kCross);
  EXPECT_EQ(s->state, 2);

  // Selling: half the salary, rounded toward zero, and he is a free agent again.
  LowMem_Player(player)->Int16Set(72, 101);
  Step(s, 0x8000);  // the roster side
  while (s->SelectedPlayer(0) != player && s->state == 2) {
    const int was = s->SelectedPlayer(0);
    Step(s, kFeDown);
    if (s->SelectedPlayer(0) == was) break;
  }
  ASSERT_EQ(s->SelectedPlayer(0), player);
  Step(s, kCross);
  EXPECT_EQ(s->lastMessage, 284);
  Step(s, 0, kCross);
  EXPECT_EQ(FranchiseValueGet(11), 50);
  EXPECT_LT(LowMem_TeamB(11)->roster.SlotOf(player), 0);
  bool listed = false;
  for (int k = 0; k < s->pool->lists[PlayerCategoryOf(player)].count; ++k)
    listed |= s->pool->lists[PlayerCategoryOf(player)].ids[k] == player;
  EXPECT_TRUE(listed);
  // LINEUP leads to the line-up screen.
  Step(s);
  EXPECT_EQ(Leave(s, 0, kSquare), 1);
  EXPECT_EQ(s->NextScreen(1), 18);
}

TEST_F(FranchisePads, TheInfoShowsRecordStreakAndTheWholeRosterCount) {
  auto* s = ScreenOf<FranchiseInfoScreen>(34);
  ASSERT_NE(s, nullptr);
  uint8_t* r = ClubRecord::Get(11);
  r[ClubRecord::kGames] = 10;
  r[ClubRecord::kWins] = 4;
  r[ClubRecord::kStreak] = static_cast<uint8_t>(-3);
  RosterSet(11, Players(0, 12));
  Roster& roster = LowMem_TeamB(11)->roster;
  for (int id : Players(1, 3)) roster.Insert(4, id, -1);  // three in the farm
  // A hole in the fixed places: the rows still run to the last player.
  roster.SlotClear(roster.SlotOf(roster.PlayerAt(2)));
  Step(s);
  char texts[5][128];
  s->Texts(texts);
  EXPECT_STREQ(texts[1], "^j1^^c9^W - ^c19^4^m125^^c9^L - ^c19^6");
  EXPECT_STREQ(texts[2], "^c9^STREAK - ^c19^L 3");
  EXPECT_STREQ(texts[4], "^c9^ROSTER COUNT - ^c19^14");
  char row[128] = "";
  s->RosterRow(13, 0, row);
  EXPECT_NE(std::string(row), " ") << "the last player has a row";
  r[ClubRecord::kGames] = r[ClubRecord::kWins] = r[ClubRecord::kStreak] = 0;
  s->Texts(texts);
  EXPECT_STREQ(texts[1], "^j1^^c9^W - ^c19^0^m125^^c9^L - ^c19^0");
  EXPECT_STREQ(texts[2], "^c9^NO STREAK");
  // Settings outside the table name no club.
  SettingSet(kSettingUser1Club, 200);
  EXPECT_EQ(FranchiseClubOf(kSettingUser1Club), -1);
}

// The league view's logo is the shown league's (30 American, 31 National) and spins; the
// custom view hides it, and leaving lets it go. The rod across the top stays from entry to
// leaving; its bar grows down behind the custom view's division list and goes back up with
// that view.
TEST_F(FranchisePads, TheRealignmentsLogoIsTheShownLeaguesAndTheBarHangsInTheCustomView) {
  franchisefix::Clumps scoped;
  FeClumpMan& clumps = scoped.man;
  auto* s = ScreenOf<RealignScreen>(22);
  ASSERT_NE(s, nullptr);
  const auto logo = [&]() { return clumps.Get(s->Logo()); };
  ASSERT_EQ(UntilState(s, 4), 4);
  const int rod = s->Rod();
  ASSERT_GE(rod, 0);
  const FeRod& r = rods_->rods[rod];
  const FeRodPanel& bar = r.panels[0];
  EXPECT_EQ(r.mover.alpha[0], 255) << "faded in";
  EXPECT_EQ(r.length, 640.0f) << "across the page";
  EXPECT_FALSE(bar.flags & FeRodPanel::kVisible) << "no bar over the league view's panel";
  ASSERT_NE(logo(), nullptr);
  EXPECT_EQ(logo()->modelNumber, 30);
  EXPECT_TRUE(logo()->mover.flags & FeMover::kRotatingY);
  Step(s, 0x08);  // R1: the National League
  ASSERT_EQ(UntilState(s, 4), 4);
  EXPECT_EQ(logo()->modelNumber, 31);
  EXPECT_FALSE(logo()->flags & FeClumpObject::kHidden);
  Step(s, kCross);
  ASSERT_EQ(UntilState(s, 7), 7);
  EXPECT_TRUE(logo()->flags & FeClumpObject::kHidden);
  EXPECT_EQ(s->Rod(), rod) << "the same rod";
  EXPECT_TRUE(bar.flags & FeRodPanel::kVisible);
  EXPECT_TRUE(bar.flags & FeRodPanel::kHanging);
  EXPECT_EQ(bar.x, 9.0f);
  EXPECT_EQ(bar.x + bar.width, 302.0f);
  EXPECT_GT(bar.height, 150.0f) << "grown behind the division list";
  Step(s, kTriangle);
  Step(s, 0, kTriangle);  // LOSE CHANGES
  ASSERT_EQ(UntilState(s, 4), 4);
  EXPECT_FALSE(logo()->flags & FeClumpObject::kHidden);
  EXPECT_FALSE(bar.flags & FeRodPanel::kVisible) << "the bar went back up";
  EXPECT_EQ(s->Rod(), rod);
  const int slot = s->Logo();
  EXPECT_EQ(Leave(s, kTriangle), -1);
  ASSERT_NE(clumps.Get(slot), nullptr);
  EXPECT_TRUE(clumps.Get(slot)->flags & FeClumpObject::kFreeOnFade);
  EXPECT_EQ(s->Rod(), -1);
  Widgets();
  EXPECT_EQ(LiveRods(), 0) << "the rod faded out with the page and was let go";
}

// The league's name crosses the rod's top edge, over the sky and the rod's dark slab: on a
// dark plate of its own, in a colour that reads there, for either league and until it goes.
TEST_F(FranchisePads, TheRealignmentsLeagueTitleReadsOnADarkPlateInFrontOfTheRod) {
  fetest::BoxesInstalled installed;
  FeBoxMan& boxes = installed.boxes;
  auto* s = ScreenOf<RealignScreen>(22);
  ASSERT_NE(s, nullptr);
  uint8_t body[4];
  palette_->ColorGet(13, body);
  const struct {
    uint32_t press;  // R1 shows the other league
    const char* words;
  } cases[] = {{0, "AMERICAN LEAGUE"}, {0x08, "NATIONAL LEAGUE"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    if (c.press != 0) Step(s, c.press);
    ASSERT_EQ(UntilState(s, 4), 4);
    for (int f = 0; f < 30; ++f) boxes.Render();
    const int t = s->Title();
    ASSERT_TRUE(fonts_->Live(t));
    const FeString& title = fonts_->strings[t];
    const char* text = fonts_->StoreText(title.metric.segmentText[0]);
    int code = -1, used = 0;
    ASSERT_EQ(std::sscanf(text, "^c%d^%n", &code, &used), 1) << text;
    EXPECT_STREQ(text + used, c.words);
    const FeBox* plate = boxes.Get(s->TitlePlate());
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->mover.alpha[0], 255);
    const float half = fonts_->StringWidthGet(t) / 2;
    EXPECT_LT(plate->x, title.mover.x - half);
    EXPECT_GT(plate->x + plate->w, title.mover.x + half);
    EXPECT_LE(plate->y, title.mover.y);
    EXPECT_GE(plate->y + plate->h, title.mover.y + FeFontEngine::FontHeightGet(title.font));
    EXPECT_GT(plate->depth, title.depth) << "behind the words";
    EXPECT_LT(plate->depth, rods_->rods[s->Rod()].depth) << "in front of the rod";
    // Over the lightest sky the plate leaves the name reading at 4.5 or more.
    uint8_t colour[4], behind[3];
    palette_->ColorGet(code, colour);
    for (int i = 0; i < 3; ++i)
      behind[i] = uint8_t(std::lround(body[i] * plate->shade / 255.0 + 255 * (1 - plate->shade / 255.0)));
    EXPECT_GE(legibility::Contrast(legibility::Luminance(colour), legibility::Luminance(behind)), 4.5)
        << "colour " << code;
  }
  const int plate = s->TitlePlate();
  EXPECT_EQ(Leave(s, kTriangle), -1);
  for (int f = 0; f < 60; ++f) boxes.Render();
  EXPECT_EQ(boxes.boxes[plate].state, 0) << "the plate went with the page";
}

// The divisions' headings and clubs stand on the page's dark panel: their colours read on
// it, and so do the custom view's rows (its division list on the rod's bar, the chosen club).
TEST_F(FranchisePads, TheRealignmentsDivisionsReadOnTheirPanel) {
  fetest::BoxesInstalled installed;
  auto* s = ScreenOf<RealignScreen>(22);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(UntilState(s, 4), 4);
  const FeBox* panel = installed.boxes.Get(s->Panel());
  ASSERT_NE(panel, nullptr);
  for (int d = 0; d < 3; ++d) {
    ASSERT_TRUE(fonts_->Live(s->Heading(d)));
    const FeString& heading = fonts_->strings[s->Heading(d)];
    EXPECT_GE(fetest::RatioOnBox(*palette_, heading.colourCode, panel->shade), 4.5) << "division " << d;
  }
  s->CustomReset();
  s->slots[0] = 0;
  for (int list = 0; list < 5; ++list)
    for (int selected : {0, 1}) {
      char text[128];
      s->RowFormat(list, 0, selected, text);
      int code = -1;
      ASSERT_EQ(std::sscanf(text, "^c%d^", &code), 1) << "list " << list << ": " << text;
      EXPECT_GE(fetest::RatioOnBox(*palette_, code, panel->shade), 4.5) << text;
    }
}

// The franchise's team select, pool and info and the draft's team select write on dark
// panels that let a quarter of the park through, light sky among it: each colour their
// texts and list rows are written in reads on the most see-through of them over white at 4.5
// or more (grey and dark blue read under 3 there).
TEST_F(FranchisePads, EveryTextReadsOnThePanelsOverTheLightestBackdrop) {
  fetest::BoxesInstalled installed;
  const struct {
    const char* name;
    int screen;
    int input;  // the state that reads input once the page is up
  } cases[] = {{"team select", 32, 2}, {"pool", 33, 2}, {"info", 34, 2}, {"draft team select", 49, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FeBaseScreen* s = manager_->Screen(c.screen);
    ASSERT_NE(s, nullptr);
    s->previousScreen = 7;
    std::set<int> before;
    for (int t = 0; t < FeFontEngine::kStrings; ++t)
      if (fonts_->Live(t)) before.insert(t);
    Step(s);
    if (box_->state != 0) Step(s, 0, kTriangle);  // the team select's help, closed at once
    ASSERT_EQ(UntilState(s, c.input), c.input);
    for (int f = 0; f < 30; ++f) Step(s);
    float shade = 256;
    for (const FeBox& b : installed.boxes.boxes)
      if (b.state != 0) shade = std::min(shade, b.shade);
    ASSERT_LT(shade, 256) << "the page's panels";
    int texts = 0;
    for (int t = 0; t < FeFontEngine::kStrings; ++t) {
      if (!fonts_->Live(t) || before.count(t) != 0 || fonts_->strings[t].mover.alpha[0] == 0) continue;
      const std::string text = fonts_->StoreText(fonts_->strings[t].metric.segmentText[0]);
      if (text.empty() || text == " ") continue;
      ++texts;
      for (int code : fetest::LetterColours(*fonts_, t))
        EXPECT_GE(fetest::RatioOnBox(*palette_, code, shade), 4.5) << text << ", colour " << code;
    }
    EXPECT_GE(texts, 8);
    Leave(s, kTriangle, kTriangle);
  }
}

TEST_F(FranchisePads, RealignmentsMoveWholeRecordsAndTheUsersFollowTheirClubs) {
  auto* s = ScreenOf<RealignScreen>(22);
  ASSERT_NE(s, nullptr);
  auto id = [](int place) { return recfield::Get16(LowMem_TeamB(place)->header + TeamRecord::kClubCode); };
  SettingSet(kSettingUser2Club, 3);
  const int entry1 = id(11), entry2 = id(3);
  Step(s);
  for (int i = 0; i < 40 && s->state != 4; ++i) Step(s);
  ASSERT_EQ(s->state, 4);
  Step(s, kCircle);
  std::set<int> ids;
  for (int place = 0; place < 30; ++place) ids.insert(id(place));
  EXPECT_EQ(ids.size(), 30u);
  int moved = 0;
  for (int place = 0; place < 30; ++place) moved += id(place) != place;
  EXPECT_GT(moved, 20);
  // The custom view: a full division takes nobody more; leaving with clubs unplaced and
  // LOSE CHANGES keeps the alignment as it was.
  for (int i = 0; i < 40 && s->state != 4; ++i) Step(s);
  std::vector<int> before;
  for (int place = 0; place < 30; ++place) before.push_back(id(place));
  Step(s, kCross);
  for (int i = 0; i < 60 && s->state != 7; ++i) Step(s);
  ASSERT_EQ(s->state, 7);
  for (int k = 0; k < 6; ++k) Step(s, kCross);
  EXPECT_EQ(s->divisionCounts[0], 5);
  EXPECT_EQ(s->availableCount, 25);
  Step(s, kCircle);
  EXPECT_EQ(s->availableCount, 26);
  Step(s, kTriangle);
  EXPECT_EQ(s->lastMessage, 84);
  Step(s, 0, kTriangle);
  for (int i = 0; i < 60 && s->state != 4; ++i) Step(s);
  for (int place = 0; place < 30; ++place) EXPECT_EQ(id(place), before[place]);
  // A complete custom alignment: clubs placed in the order offered fill the divisions in turn.
  Step(s, kCross);
  for (int i = 0; i < 60 && s->state != 7; ++i) Step(s);
  for (int d = 0; d < 6; ++d) {
    for (int k = 0; k < RealignScreen::kDivisionSize[d]; ++k) Step(s, kCross);
    Step(s, 0x08);  // R1: the next division
  }
  EXPECT_EQ(s->availableCount, 0);
  Step(s, kTriangle);
  for (int i = 0; i < 60 && s->state != 4; ++i) Step(s);
  for (int place = 0; place < 30; ++place) EXPECT_EQ(id(place), before[place]) << "placed in their own order";
  // Standard: id n at place n; then at random again, and the users follow the clubs they
  // had on entry to their new places.
  Step(s, kSquare);
  for (int place = 0; place < 30; ++place) EXPECT_EQ(id(place), place);
  for (int i = 0; i < 40 && s->state != 4; ++i) Step(s);
  Step(s, kCircle);
  for (int i = 0; i < 40 && s->state != 4; ++i) Step(s);
  EXPECT_EQ(Leave(s, kTriangle), -1);
  EXPECT_EQ(id(Setting(kSettingUser1Club)), entry1);
  EXPECT_EQ(id(Setting(kSettingUser2Club)), entry2);
}

// The franchise as club 11 through the pads: started from the team select, the best starter
// of the pool bought, then a random realignment.
TEST_F(FranchisePads, AFranchiseStartedBoughtIntoAndRealigned) {
  auto* tsel = ScreenOf<FranchiseTselScreen>(32);
  auto* pool = ScreenOf<FranchisePoolScreen>(33);
  auto* realign = ScreenOf<RealignScreen>(22);
  tsel->previousScreen = 7;
  Step(tsel);
  Step(tsel, 0, kTriangle);  // the help ends on its first page
  ASSERT_EQ(tsel->state, 2);
  for (int k = 0; k < 31; ++k) Step(tsel, 0x08);  // R1 round to club 11
  ASSERT_EQ(tsel->club, 11);
  EXPECT_EQ(Leave(tsel, kCross), 1);
  const int valueAtStart = FranchiseValueGet(11);

  pool->previousScreen = 43;
  for (int i = 0; i < 60 && pool->state != 2; ++i) Step(pool);
  Step(pool, 0x2000);  // the pool side
  for (int i = 0; i < 12 && pool->category != 0; ++i) Step(pool, 0x08);
  ASSERT_EQ(pool->category, 0);
  const int best = pool->SelectedPlayer(1);
  ASSERT_GE(best, 0);
  for (int k = 0; k < pool->pool->lists[0].count; ++k)
    EXPECT_LE(LowMem_Player(pool->pool->lists[0].ids[k])->Overall(), LowMem_Player(best)->Overall());
  ASSERT_LE(PlayerSalary(best), valueAtStart) << "a dealt club can afford the best starter";
  Step(pool, kCross);
  ASSERT_EQ(pool->lastMessage, 283);
  Step(pool, 0, kCross);
  Step(pool);
  Step(pool, 0, kCross);  // the completed transaction's OK
  EXPECT_EQ(Leave(pool, kTriangle), -1);

  realign->previousScreen = 20;
  for (int i = 0; i < 40 && realign->state != 4; ++i) Step(realign);
  Step(realign, kCircle);
  for (int i = 0; i < 40 && realign->state != 4; ++i) Step(realign);
  EXPECT_EQ(Leave(realign, kTriangle), -1);

  EXPECT_EQ(Setting(kSettingGameMode), 9);
  const int place = Setting(kSettingUser1Club);
  EXPECT_EQ(recfield::Get16(LowMem_TeamB(place)->header + TeamRecord::kClubCode), 11);
  for (int club = 0; club < 30; ++club)
    EXPECT_EQ(RosterRowCount(LowMem_TeamB(club)->roster), club == place ? 12 : 11) << club;
  EXPECT_GE(LowMem_TeamB(place)->roster.SlotOf(best), 0);
  EXPECT_EQ(FranchiseValueGet(place), valueAtStart - PlayerSalary(best));
}

}  // namespace
