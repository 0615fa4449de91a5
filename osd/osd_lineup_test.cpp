// The line-up screen against a scripted match: substitutions chosen with a scripted
// controller from the pause menu, the refusals, an empty reserve group, and the double
// switch that follows a pitching change in the bullpen.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/event_man.h"
#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "osd/osd_bullpen.h"
#include "osd/osd_graphics.h"
#include "osd/osd_lineup.h"
#include "osd/osd_pause_menu.h"
#include "osd/fe_test_plates.h"
#include "osd/osd_test_screens.h"

namespace {

constexpr int kUp = 0x1000, kDown = 0x4000, kLeft = 0x8000, kRight = 0x2000, kTriangle = 0x10, kCross = 0x40,
              kSquare = 0x80, kStart = 0x800;

// The home club: line-up slot s holds player 300 + s (slot 0 the pitcher, 9 the designated
// hitter); bench 310-313, starters 320-321, relievers 330-332.
constexpr int kPitcher = 300, kLeftFielder = 306, kDh = 309, kBench = 310, kStarter = 320, kReliever = 330;
// Batting orders by line-up slot: without the designated hitter the pitcher bats ninth and
// the left fielder fifth; with him the designated hitter bats fifth.
constexpr uint8_t kOrderNoDh[9] = {7, 5, 3, 2, 6, 4, 8, 1, 0};
constexpr uint8_t kOrderDh[9] = {7, 5, 3, 2, 9, 4, 8, 1, 6};

class Lineup : public fetest::OverlayScreens {
 protected:
  void SetUp() override {
    fetest::OverlayScreens::SetUp();
    if (HasFatalFailure()) return;
    PlayerStats::SetsInit(0, 0);
    PlayerStats::SetSelect(2);
    line_ = 0;
    for (int side = 0; side < 2; ++side) {
      TeamRecord* t = LowMem_GameTeam(side);
      std::memset(t->header, 0, sizeof t->header);
      t->roster.Clear();
      const int base = side == 0 ? 100 : 300;
      for (int s = 0; s < 10; ++s) PlayerMake(base + s, s, "Field"), t->roster.Insert(0, base + s, s);
      if (side == 0) continue;
      for (int i = 0; i < 4; ++i) PlayerMake(kBench + i, 6, "Bench"), t->roster.Insert(1, kBench + i, -1);
      for (int i = 0; i < 2; ++i) PlayerMake(kStarter + i, 0, "Starter"), t->roster.Insert(2, kStarter + i, -1);
      for (int i = 0; i < 3; ++i) PlayerMake(kReliever + i, 0, "Relief"), t->roster.Insert(3, kReliever + i, -1);
      std::memcpy(t->roster.b + Roster::kOrderNoDh, kOrderNoDh, 9);
      std::memcpy(t->roster.b + Roster::kOrderDh, kOrderDh, 9);
    }
    // Controller 1 manages the home club, which bats; the home pitcher has faced a batter.
    world_.settings[40] = 1;
    world_.settings[41] = 2;
    world_.battingSide = 1;
    world_.inning = 2;
    world_.connected[0] = 1;
    world_.directorState = 5;
    DhSet(0);
    Line(kPitcher)->PitchingAdd(23, 1);
    OSDGraphics::Reset();
    OSDGraphics::BullpenReset();
  }
  void PlayerMake(int id, int position, const char* last) {
    PlayerRecord* p = LowMem_Player(id);
    std::memset(p->b, 0, sizeof p->b);
    PlayerRecord::FirstNameSet(p->NameBlock(), "Hal");
    char name[16];
    std::snprintf(name, sizeof name, "%s%d", last, id % 100);
    PlayerRecord::LastNameSet(p->NameBlock(), name);
    p->b[PlayerRecord::kPosition] = uint8_t(position);
    p->b[PlayerRecord::kBats] = uint8_t(id % 3);
    p->b[PlayerRecord::kOverall] = uint8_t(id % 100);
    p->StatsLinkSet(0, LowMem_PtrToAddr(LowMem_PermStats(id)));
    p->StatsLinkSet(1, LowMem_PtrToAddr(LowMem_SeasonStats(id)));
    PlayerStats* game = LowMem_GameLine(line_++);
    PlayerStats::Clear(game);
    game->PitchingAdd(25, 80);
    p->StatsLinkSet(2, LowMem_PtrToAddr(game));
  }
  static PlayerStats* Line(int id) { return PlayerStats::GetSet(LowMem_Player(id), 2); }
  static Roster& Home() { return LowMem_GameTeam(1)->roster; }

  void Frame(int pressed = 0) { PressOn1(pressed); }
  // Opens the substitutions screen and waits for its batting order to take input.
  void LineupOpen() {
    MenuItemEnter(1);
    ASSERT_TRUE(Until([] { return OSDGraphics::screen == OSD_SCREEN_LINEUP && OsdLineupGet().state == 2; }));
  }
  // Answers the open message; the screen takes the answer in the next frame.
  bool Answered(int button) { return Answer(button) && (Frame(), true); }
  // The batting place's row selected in the batting order (from its first row).
  void RowSelect(int list, int row) {
    for (int i = 0; i < 12; ++i) Frame(kUp);
    for (int i = 0; i < row; ++i) Frame(kDown);
    ASSERT_EQ(lists_.lists[list].selected, row);
  }
  std::string Row(int row, int bench, int selected = 0) {
    char text[128] = "";
    OSDGraphics::LineupRowFormat(row, text, selected, bench);
    return text;
  }

  int line_ = 0;
};

TEST_F(Lineup, APinchHitterFromTheBenchTakesTheBattingPlace) {
  world_.battingOrder[1] = 4;  // the left fielder bats
  LineupOpen();
  const OsdLineup& L = OsdLineupGet();
  EXPECT_EQ(L.side, 1);
  EXPECT_EQ(PlainTextOf(L.title), "SUBSTITUTIONS");
  EXPECT_EQ(PlainTextOf(L.benchTitle), "BENCH PLAYERS");
  // The batting order: position code, name, bats, overall rating; the current batter lit.
  EXPECT_EQ(lists_.lists[L.lineupList].selected, 4);
  EXPECT_EQ(Row(0, 0), "^c9^CF^m27^^c19^H. Field7^m185^L^m205^7");
  EXPECT_EQ(Row(8, 0), "^c9^P^m27^^c19^H. Field0^m185^R^m205^0");
  EXPECT_EQ(Row(0, 1, 1), "^c4^LF^m27^^c4^H. Bench10^m185^L^m205^10");
  EXPECT_EQ(L.lineupPlayer, kLeftFielder);
  EXPECT_EQ(PlainTextOf(L.cards[0].name), "H. Field6");
  EXPECT_EQ(PlainTextOf(L.cards[1].name), "H. Bench10");
  EXPECT_EQ(PlainTextOf(L.cards[0].labels[0]), "AVG.HRRBI");

  // Cross chooses his place; the reserves take the focus with their title in pictures.
  Frame(kCross);
  EXPECT_EQ(L.state, 3);
  EXPECT_EQ(L.chosenSlot, 6);
  EXPECT_EQ(TextOf(L.benchTitle), "^b11^Bench Players^b12^");
  // The chosen place stays lit while the reserves have the focus.
  EXPECT_EQ(Row(4, 0).substr(0, 4), "^c4^");
  Frame(kDown);
  Frame();
  EXPECT_EQ(L.benchPlayer, kBench + 1);
  EXPECT_EQ(PlainTextOf(L.cards[1].name), "H. Bench11");
  Frame(kCross);
  EXPECT_EQ(L.question, 0);
  EXPECT_NE(MessageText().find("Pull Hal Field6 from the game"), std::string::npos) << MessageText();
  EXPECT_NE(MessageText().find("send in Hal Bench11?"), std::string::npos) << MessageText();
  // Triangle on the question changes nothing.
  ASSERT_TRUE(Answered(kTriangle));
  EXPECT_EQ(L.state, 3);
  EXPECT_EQ(world_.substitutionCount, 0);
  Frame(kCross);
  ASSERT_TRUE(Answered(kCross));

  // He bats in the left fielder's place; the left fielder sits where he sat.
  EXPECT_EQ(Home().PlayerInGroup(0, 6), kBench + 1);
  EXPECT_EQ(Home().PlayerAtPosition(4), kBench + 1);
  EXPECT_EQ(Home().PlayerInGroup(1, 1), kLeftFielder);
  EXPECT_EQ(world_.substitutionCount, 1);
  EXPECT_EQ(world_.lastSubstitution.side, 1);
  EXPECT_EQ(world_.lastSubstitution.slot, 6);
  EXPECT_EQ(world_.lastSubstitution.newId, kBench + 1);
  EXPECT_EQ(world_.lastSubstitution.oldId, kLeftFielder);
  EXPECT_EQ(world_.lastSubstitution.kind, 0);
  // The screen stays open with both lists on their first rows.
  EXPECT_EQ(L.state, 2);
  EXPECT_EQ(lists_.lists[L.lineupList].selected, 0);
  EXPECT_EQ(lists_.lists[L.benchList].selected, 0);
  EXPECT_EQ(L.lineupPlayer, 307);
  EXPECT_EQ(Row(1, 1), "^c9^LF^m27^^c19^H. Field6^m185^R^m205^6");
  // Triangle in the reserves goes back to the batting order, then leaves.
  Frame(kCross);
  EXPECT_EQ(L.state, 3);
  Frame(kTriangle);
  EXPECT_EQ(L.state, 2);
  EXPECT_EQ(TextOf(L.benchTitle), "BENCH PLAYERS");
  Frame(kTriangle);
  ASSERT_TRUE(Until([] { return OSDGraphics::screen == OSD_SCREEN_PAUSE_MENU; }));
  EXPECT_EQ(L.state, 0);
  EXPECT_TRUE(Until([&] { return !lists_.lists[0].inUse && !lists_.lists[1].inUse; }));
}

TEST_F(Lineup, RefusedChoicesChangeNothing) {
  const struct {
    const char* what;
    int fielding, dh, row, pitcherFaced, pitcherPosition;
    int benchPlayed, benchInjured;
    int question;  // -1: allowed, the reserves take the focus
    const char* text;
  } cases[] = {
      {"the designated hitter's place in the field", 1, 1, 4, 1, 0, 0, 0, 6, "wait until your team"},
      {"the designated hitter's place at bat", 0, 1, 4, 1, 0, 0, 0, -1, ""},
      {"the pitcher who has faced nobody", 1, 0, 8, 0, 0, 0, 0, 7, "Hal Field0 must pitch"},
      {"the pitcher who has faced a batter", 1, 0, 8, 1, 0, 0, 0, -1, ""},
      {"a fielder who pitches without having faced anybody", 1, 0, 8, 0, 3, 0, 0, -1, ""},
      {"the pitcher at bat", 0, 0, 8, 0, 0, 0, 0, -1, ""},
      {"a reserve who already played", 0, 0, 0, 1, 0, 1, 0, 1, "has already"},
      {"an injured reserve", 0, 0, 0, 1, 0, 0, 1, 2, "is injured"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    world_.battingSide = c.fielding ? 0 : 1;
    DhSet(c.dh);
    Line(kPitcher)->PitchingAdd(23, c.pitcherFaced - Line(kPitcher)->Pitching(23));
    LowMem_Player(kPitcher)->b[PlayerRecord::kPosition] = uint8_t(c.pitcherPosition);
    Line(kBench)->BattingAdd(0, c.benchPlayed - Line(kBench)->Batting(0));
    Line(kBench)->BytePairAdd(0, c.benchInjured - Line(kBench)->BytePairAdd(0, 0));
    LineupOpen();
    const OsdLineup& L = OsdLineupGet();
    RowSelect(L.lineupList, c.row);
    Frame(kCross);
    if (c.benchPlayed || c.benchInjured) {
      ASSERT_EQ(L.state, 3);
      // The reserve who played is drawn in colour 5, an injured one's name in 15.
      EXPECT_EQ(Row(0, 1).substr(0, 4), c.benchPlayed ? "^c5^" : "^c9^");
      EXPECT_NE(Row(0, 1).find(c.benchInjured ? "^c15^H. Bench10" : "^c5^H. Bench10"), std::string::npos) << Row(0, 1);
      Frame(kCross);
    }
    if (c.question < 0) {
      EXPECT_EQ(L.state, 3);
      EXPECT_EQ(message_.state, 0);
    } else {
      EXPECT_EQ(L.state, 5);
      EXPECT_EQ(L.question, c.question);
      ASSERT_TRUE(Until([&] { return message_.state == 5; }));
      EXPECT_NE(MessageText().find(c.text), std::string::npos) << MessageText();
      ASSERT_TRUE(Answered(kCross));
      EXPECT_EQ(L.state, c.question == 6 || c.question == 7 ? 2 : 3);
    }
    EXPECT_EQ(world_.substitutionCount, 0);
    EXPECT_EQ(Home().PlayerInGroup(0, 0), kPitcher);
    EXPECT_EQ(Home().PlayerInGroup(1, 0), kBench);
    if (L.state == 3) Frame(kTriangle);
    Frame(kTriangle);
    ASSERT_TRUE(Until([&] { return MenuReady(); }));
    Frame(kTriangle);
    ASSERT_TRUE(Until([] { return OSDGraphics::screen == OSD_SCREEN_IN_PLAY; }));
  }
}

TEST_F(Lineup, AnEmptyReserveGroupSaysSoAndIgnoresCross) {
  Home().GroupsEmpty(true);
  for (int s = 0; s < 10; ++s) Home().Insert(0, 300 + s, s);
  for (int i = 0; i < 2; ++i) Home().Insert(2, kStarter + i, -1);
  LineupOpen();
  const OsdLineup& L = OsdLineupGet();
  EXPECT_EQ(L.benchCount, 0);
  const char* expected[5] = {" ", "NONE", "AVAILABLE", "AT THIS", "TIME"};
  for (int r = 0; r < 5; ++r) EXPECT_EQ(Row(r, 1), std::string("^c9^^m115^") + expected[r]);
  EXPECT_EQ(lists_.lists[L.benchList].rows, 5);
  EXPECT_EQ(lists_.lists[L.benchList].justification, 1);
  // Card 1 is hidden.
  EXPECT_TRUE(Hidden(L.cards[1].name));
  EXPECT_TRUE(Hidden(L.cards[1].values[0]));
  EXPECT_FALSE(Hidden(L.cards[0].name));
  Frame(kCross);
  ASSERT_EQ(L.state, 3);
  Frame(kCross);
  EXPECT_EQ(L.state, 3);
  EXPECT_EQ(message_.state, 0);
  // Left and Right still change the group: the relievers are empty too, then the starters.
  Frame(kRight);
  EXPECT_EQ(L.selector, 1);
  EXPECT_EQ(L.benchCount, 0);
  EXPECT_EQ(TextOf(L.benchTitle), "^b11^Relief Pitchers^b12^");
  Frame(kRight);
  EXPECT_EQ(L.selector, 2);
  EXPECT_EQ(L.benchCount, 2);
  EXPECT_EQ(lists_.lists[L.benchList].justification, 0);
  EXPECT_FALSE(Hidden(L.cards[1].name));
  EXPECT_EQ(PlainTextOf(L.cards[1].name), "H. Starter20");
  Frame(kLeft);
  Frame(kLeft);
  EXPECT_EQ(L.selector, 0);
  EXPECT_TRUE(Hidden(L.cards[1].name));
}

// The home club fields without the designated hitter: a pitching change in the bullpen
// asks for a double switch, which the line-up screen then makes.
TEST_F(Lineup, ADoubleSwitchPutsTheNewPitcherInTheLeavingFieldersPlace) {
  world_.battingSide = 0;
  std::vector<int> doubleSwitches;
  static std::vector<int>* seen;
  seen = &doubleSwitches;
  EventMan::Subscribe(80, [](int e, const void*, uint64_t) { return seen->push_back(e), 0; }, 0, 2);
  MenuItemEnter(2);
  ASSERT_TRUE(Until([&] { return BullpenReady(); }));
  ASSERT_EQ(Chosen(), "H. Relief30-SP");
  Frame(kCross);  // put him in the game
  ASSERT_TRUE(Answered(kCross));
  EXPECT_EQ(Home().PlayerInGroup(0, 0), kReliever);
  // "Would you like to do a Double Switch?"
  ASSERT_TRUE(Until([&] { return message_.state == 5; }));
  EXPECT_NE(MessageText().find("Double Switch"), std::string::npos) << MessageText();
  ASSERT_TRUE(Answered(kCross));
  ASSERT_TRUE(Until([] { return OSDGraphics::screen == OSD_SCREEN_LINEUP; }));
  const OsdLineup& L = OsdLineupGet();
  EXPECT_EQ(L.mode, 2);
  EXPECT_EQ(L.pitcherIndex, 8);
  // The first message explains; then the pitcher's own place is refused (302).
  ASSERT_TRUE(Until([&] { return L.state == 5 && message_.state == 5; }));
  EXPECT_EQ(L.question, 3);
  ASSERT_TRUE(Answered(kCross));
  EXPECT_EQ(L.state, 2);
  RowSelect(L.lineupList, 8);
  Frame(kCross);
  EXPECT_EQ(L.question, 6);
  ASSERT_TRUE(Until([&] { return message_.state == 5; }));
  EXPECT_NE(MessageText().find("a player other|than the pitcher"), std::string::npos) << MessageText();
  ASSERT_TRUE(Answered(kCross));
  // Triangle asks whether to cancel; Triangle on that question goes on.
  Frame(kTriangle);
  EXPECT_EQ(L.question, 5);
  ASSERT_TRUE(Answered(kTriangle));
  EXPECT_EQ(L.state, 2);
  // The left fielder, fifth, leaves for the first bench player.
  RowSelect(L.lineupList, 4);
  Frame(kCross);
  EXPECT_EQ(L.question, 4);
  ASSERT_TRUE(Answered(kCross));
  EXPECT_EQ(L.state, 3);
  EXPECT_EQ(Row(4, 0).substr(0, 4), "^c4^");
  Frame(kCross);
  EXPECT_EQ(L.question, 0);
  ASSERT_TRUE(Answered(kCross));
  // The bench player fields in left and bats ninth; the new pitcher bats fifth.
  EXPECT_EQ(Home().PlayerInGroup(0, 6), kBench);
  EXPECT_EQ(Home().PlayerAtPosition(4), kReliever);
  EXPECT_EQ(Home().PlayerAtPosition(8), kBench);
  EXPECT_EQ(Home().LineupSlotOfPosition(4), 0);
  EXPECT_EQ(Home().LineupSlotOfPosition(8), 6);
  EXPECT_EQ(world_.substitutionCount, 2);
  EXPECT_EQ(world_.lastSubstitution.slot, 6);
  EXPECT_EQ(world_.lastSubstitution.newId, kBench);
  EXPECT_EQ(world_.lastSubstitution.oldId, kLeftFielder);
  EXPECT_EQ(doubleSwitches.size(), 1u);
  // The screen closes by itself into the pause menu.
  ASSERT_TRUE(Until([] { return OSDGraphics::screen == OSD_SCREEN_PAUSE_MENU; }));
}

TEST_F(Lineup, CancellingTheDoubleSwitchLeavesTheOrder) {
  world_.battingSide = 0;
  OSDGraphics::LineupScreenEnter(0, 2);
  OSDGraphics::screen = OSD_SCREEN_LINEUP;
  const OsdLineup& L = OsdLineupGet();
  ASSERT_TRUE(Until([&] { return L.state == 5 && message_.state == 5; }));
  ASSERT_TRUE(Answered(kCross));
  Frame(kTriangle);
  ASSERT_TRUE(Answered(kCross));
  ASSERT_TRUE(Until([] { return OSDGraphics::screen == OSD_SCREEN_PAUSE_MENU; }));
  for (int i = 0; i < 9; ++i) EXPECT_EQ(Home().LineupSlotOfPosition(i), kOrderNoDh[i]);
  EXPECT_EQ(world_.substitutionCount, 0);
}

// With every list of the pool taken the screen has no lists: it opens, ignores what it
// cannot do and closes.
TEST_F(Lineup, FullListPoolsAreNeverUsed) {
  for (int i = 0; i < FeListMan::kLists; ++i) ASSERT_GE(lists_.Create(1, 1, 0, 0, 25, nullptr, 0, 100, 0, 0, 0), 0);
  MenuItemEnter(1);
  ASSERT_TRUE(Until([] { return OSDGraphics::screen == OSD_SCREEN_LINEUP && OsdLineupGet().state == 2; }));
  EXPECT_EQ(OsdLineupGet().lineupList, -1);
  Frame(kCross);
  Frame(kCross);
  Frame(kDown);
  Frame(kTriangle);
  Frame(kTriangle);
  EXPECT_TRUE(Until([] { return OSDGraphics::screen == OSD_SCREEN_PAUSE_MENU; }));
}

// The screen's panels are opaque, and its title, the cards' labels and figures and a plain row
// of each list (position and name alike) would read even on a see-through one over the
// lightest park.
TEST_F(Lineup, ItsTextsReadOnItsPanels) {
  LineupOpen();
  const OsdLineup& L = OsdLineupGet();
  EXPECT_TRUE(rods_.rods[L.rod].flags & FeRod::kOpaquePanels);
  fetest::ExpectReadsOnDarkPanel(palette_, fonts_, L.title);
  for (const auto& c : L.cards) {
    for (int s : c.labels) fetest::ExpectReadsOnDarkPanel(palette_, fonts_, s);
    for (int s : c.values) fetest::ExpectReadsOnDarkPanel(palette_, fonts_, s);
  }
  uint8_t panel[4];
  palette_.ColorGet(13, panel);
  for (int bench = 0; bench < 2; ++bench)
    for (int code : fetest::LetterColours(Row(1, bench).c_str(), 0))
      EXPECT_GE(fetest::RatioOnBox(palette_, code, panel[3]), 4.5) << "colour " << code << " in " << Row(1, bench);
}

}  // namespace
