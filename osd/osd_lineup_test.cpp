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
  // The screen as it shows. Its title; the batting order's title over the left list and the
  // reserves' over the right one (the one with the focus lit); each list by where it stands.
  int Title() { return StringAt(320, 371); }
  int OrderTitle() { return StringAt(136, 337); }
  int BenchTitle() { return StringAt(504, 337); }
  int ListAt(float x) {
    for (int l = FeListMan::kLists - 1; l >= 0; --l)
      if (lists_.lists[l].inUse && lists_.lists[l].mover.x == x) return l;
    return -1;
  }
  int LineupList() { return ListAt(21); }
  int BenchList() { return ListAt(389); }
  // Which list has the focus: 0 the batting order, 1 the reserves (its title lit), -1 neither
  // or both.
  int Focus() {
    const bool order = fonts_.Live(OrderTitle()) && fonts_.strings[OrderTitle()].colourCode == kFeRodTextLit;
    const bool bench = fonts_.Live(BenchTitle()) && fonts_.strings[BenchTitle()].colourCode == kFeRodTextLit;
    return order == bench ? -1 : order ? 0 : 1;
  }
  // A card's strings (0 the batting place's man, 1 the reserve's): name, labels, figures.
  float CardX(int card) { return card == 0 ? 0.0f : 368.0f; }
  int CardName(int card) { return StringAt(136 + CardX(card), 55); }
  int CardLabels(int card, int line) { return StringAt(94 + CardX(card), line == 0 ? 128 : 92); }
  int CardValues(int card, int line) { return StringAt(94 + CardX(card), line == 0 ? 116 : 80); }
  // The question the screen asks, waited for.
  std::string Asked() { return Until([&] { return message_.state == 5; }) ? MessageText() : "<no question>"; }
  // Opens the substitutions screen and waits for its batting order to take input: its lists
  // have faded in with the batting order in focus.
  void LineupOpen() {
    MenuItemEnter(1);
    ASSERT_TRUE(Until([&] {
      const int bench = BenchList();
      if (OSDGraphics::screen != OSD_SCREEN_LINEUP || bench < 0 || Focus() != 0) return false;
      const FeList& l = lists_.lists[bench];
      for (int r = 0; r < l.visible && r < l.rows; ++r)
        if (!FadeDone(l.rowStrings[r]) || AlphaOf(l.rowStrings[r]) != 255) return false;
      return true;
    }));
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
  // The managing club's: the home emblem, and its bench on the right.
  EXPECT_GE(ClumpOf(FeClumpMan::kHomeLogo), 0);
  EXPECT_EQ(ClumpOf(FeClumpMan::kAwayLogo), -1);
  EXPECT_EQ(PlainTextOf(Title()), "SUBSTITUTIONS");
  EXPECT_EQ(PlainTextOf(OrderTitle()), "BATTING ORDER");
  EXPECT_EQ(PlainTextOf(BenchTitle()), "BENCH PLAYERS");
  // The batting order: position code, name, bats, overall rating; the current batter lit.
  const int order = LineupList(), bench = BenchList();
  ASSERT_GE(order, 0);
  ASSERT_GE(bench, 0);
  EXPECT_EQ(lists_.lists[order].selected, 4);
  EXPECT_EQ(Row(0, 0), "^c9^CF^m27^^c19^H. Field7^m185^L^m205^7");
  EXPECT_EQ(Row(8, 0), "^c9^P^m27^^c19^H. Field0^m185^R^m205^0");
  EXPECT_EQ(Row(0, 1, 1), "^c4^LF^m27^^c4^H. Bench10^m185^L^m205^10");
  EXPECT_NE(PlainTextOf(lists_.lists[bench].rowStrings[0]).find("H. Bench10"), std::string::npos);
  // The cards: the current batter, the left fielder, and the first reserve.
  EXPECT_EQ(PlainTextOf(CardName(0)), "H. Field6");
  EXPECT_EQ(PlainTextOf(CardName(1)), "H. Bench10");
  EXPECT_EQ(PlainTextOf(CardLabels(0, 0)), "AVG.HRRBI");

  // Cross chooses his place; the reserves take the focus with their title in pictures.
  Frame(kCross);
  EXPECT_EQ(Focus(), 1);
  EXPECT_EQ(TextOf(BenchTitle()), "^b11^Bench Players^b12^");
  // The chosen place stays lit while the reserves have the focus.
  EXPECT_EQ(Row(4, 0).substr(0, 4), "^c4^");
  Frame(kDown);
  Frame();
  EXPECT_EQ(PlainTextOf(CardName(1)), "H. Bench11");
  Frame(kCross);
  EXPECT_NE(Asked().find("Pull Hal Field6 from the game"), std::string::npos) << MessageText();
  EXPECT_NE(MessageText().find("send in Hal Bench11?"), std::string::npos) << MessageText();
  // Triangle on the question changes nothing: the reserves keep the focus.
  ASSERT_TRUE(Answered(kTriangle));
  EXPECT_EQ(Focus(), 1);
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
  // The screen stays open, the batting order in focus, both lists on their first rows; the
  // pinch hitter shows in the fifth place.
  EXPECT_EQ(Focus(), 0);
  EXPECT_EQ(message_.state, 0);
  EXPECT_EQ(lists_.lists[order].selected, 0);
  EXPECT_EQ(lists_.lists[bench].selected, 0);
  EXPECT_EQ(PlainTextOf(CardName(0)), "H. Field7");
  EXPECT_NE(Row(4, 0).find("H. Bench11"), std::string::npos) << Row(4, 0);
  EXPECT_EQ(Row(1, 1), "^c9^LF^m27^^c19^H. Field6^m185^R^m205^6");
  // Triangle in the reserves goes back to the batting order, then leaves.
  Frame(kCross);
  EXPECT_EQ(Focus(), 1);
  Frame(kTriangle);
  EXPECT_EQ(Focus(), 0);
  EXPECT_EQ(TextOf(BenchTitle()), "BENCH PLAYERS");
  Frame(kTriangle);
  ASSERT_TRUE(Until([] { return OSDGraphics::screen == OSD_SCREEN_PAUSE_MENU; }));
  EXPECT_TRUE(Until([&] { return !lists_.lists[0].inUse && !lists_.lists[1].inUse; }));
  EXPECT_TRUE(Until([&] { return Title() == -1 && CardName(0) == -1; }));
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
    RowSelect(LineupList(), c.row);
    Frame(kCross);
    if (c.benchPlayed || c.benchInjured) {
      ASSERT_EQ(Focus(), 1);
      // The reserve who played is drawn in colour 5, an injured one's name in 15.
      EXPECT_EQ(Row(0, 1).substr(0, 4), c.benchPlayed ? "^c5^" : "^c9^");
      EXPECT_NE(Row(0, 1).find(c.benchInjured ? "^c15^H. Bench10" : "^c5^H. Bench10"), std::string::npos) << Row(0, 1);
      Frame(kCross);
    }
    if (c.question < 0) {
      EXPECT_EQ(Focus(), 1);
      EXPECT_EQ(message_.state, 0);
    } else {
      // The question (its words tell which) is asked at once.
      EXPECT_NE(message_.state, 0);
      EXPECT_NE(Asked().find(c.text), std::string::npos) << MessageText();
      ASSERT_TRUE(Answered(kCross));
      EXPECT_EQ(Focus(), c.question == 6 || c.question == 7 ? 0 : 1);
    }
    EXPECT_EQ(world_.substitutionCount, 0);
    EXPECT_EQ(Home().PlayerInGroup(0, 0), kPitcher);
    EXPECT_EQ(Home().PlayerInGroup(1, 0), kBench);
    if (Focus() == 1) Frame(kTriangle);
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
  const char* expected[5] = {" ", "NONE", "AVAILABLE", "AT THIS", "TIME"};
  const int bench = BenchList();
  ASSERT_GE(bench, 0);
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(Row(r, 1), std::string("^c9^^m115^") + expected[r]);
    EXPECT_EQ(PlainTextOf(lists_.lists[bench].rowStrings[r]), expected[r]);
  }
  EXPECT_EQ(lists_.lists[bench].rows, 5);
  EXPECT_EQ(lists_.lists[bench].justification, 1);
  // Card 1 is hidden.
  EXPECT_TRUE(Hidden(CardName(1)));
  EXPECT_TRUE(Hidden(CardValues(1, 0)));
  EXPECT_FALSE(Hidden(CardName(0)));
  Frame(kCross);
  ASSERT_EQ(Focus(), 1);
  Frame(kCross);
  EXPECT_EQ(Focus(), 1);
  EXPECT_EQ(message_.state, 0);
  // Left and Right still change the group: the relievers are empty too, then the starters.
  Frame(kRight);
  EXPECT_EQ(TextOf(BenchTitle()), "^b11^Relief Pitchers^b12^");
  EXPECT_EQ(Row(1, 1), "^c9^^m115^NONE");
  EXPECT_EQ(lists_.lists[bench].rows, 5);
  EXPECT_TRUE(Hidden(CardName(1)));
  Frame(kRight);
  EXPECT_EQ(TextOf(BenchTitle()), "^b11^Starting Pitchers^b12^");
  EXPECT_EQ(lists_.lists[bench].rows, 2);
  EXPECT_EQ(lists_.lists[bench].justification, 0);
  EXPECT_FALSE(Hidden(CardName(1)));
  EXPECT_EQ(PlainTextOf(CardName(1)), "H. Starter20");
  Frame(kLeft);
  Frame(kLeft);
  EXPECT_EQ(TextOf(BenchTitle()), "^b11^Bench Players^b12^");
  EXPECT_TRUE(Hidden(CardName(1)));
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
  // The double switch explains itself first; then the pitcher's own place, ninth, is refused.
  EXPECT_NE(Asked().find("Choose a player from|the starting lineup"), std::string::npos) << MessageText();
  ASSERT_TRUE(Answered(kCross));
  EXPECT_EQ(Focus(), 0);
  RowSelect(LineupList(), 8);
  Frame(kCross);
  EXPECT_NE(Asked().find("a player other|than the pitcher"), std::string::npos) << MessageText();
  ASSERT_TRUE(Answered(kCross));
  // Triangle asks whether to cancel; Triangle on that question goes on.
  Frame(kTriangle);
  EXPECT_NE(Asked().find("cancel the double switch?"), std::string::npos) << MessageText();
  ASSERT_TRUE(Answered(kTriangle));
  EXPECT_EQ(Focus(), 0);
  EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_LINEUP);
  // The left fielder, fifth, leaves for the first bench player.
  RowSelect(LineupList(), 4);
  Frame(kCross);
  EXPECT_NE(Asked().find("Complete the double switch"), std::string::npos) << MessageText();
  ASSERT_TRUE(Answered(kCross));
  EXPECT_EQ(Focus(), 1);
  EXPECT_EQ(Row(4, 0).substr(0, 4), "^c4^");
  Frame(kCross);
  EXPECT_NE(Asked().find("send in Hal Bench10?"), std::string::npos) << MessageText();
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
  EXPECT_NE(Asked().find("Choose a player from"), std::string::npos) << MessageText();
  ASSERT_TRUE(Answered(kCross));
  Frame(kTriangle);
  EXPECT_NE(Asked().find("cancel the double switch?"), std::string::npos) << MessageText();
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
  ASSERT_TRUE(Until([&] {
    return OSDGraphics::screen == OSD_SCREEN_LINEUP && Title() >= 0 && FadeDone(Title()) && AlphaOf(Title()) == 255;
  }));
  // The pool's lists are still the test's own, none the screen's.
  EXPECT_EQ(LineupList(), -1);
  EXPECT_EQ(BenchList(), -1);
  for (const FeList& l : lists_.lists) EXPECT_TRUE(l.inUse);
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
  const std::vector<int> rods = RodsInUse();
  ASSERT_EQ(rods.size(), 1u);
  EXPECT_TRUE(rods_.rods[rods[0]].flags & FeRod::kOpaquePanels);
  fetest::ExpectReadsOnDarkPanel(palette_, fonts_, Title());
  for (int card = 0; card < 2; ++card)
    for (int line = 0; line < 2; ++line) {
      fetest::ExpectReadsOnDarkPanel(palette_, fonts_, CardLabels(card, line));
      fetest::ExpectReadsOnDarkPanel(palette_, fonts_, CardValues(card, line));
    }
  uint8_t panel[4];
  palette_.ColorGet(13, panel);
  for (int bench = 0; bench < 2; ++bench)
    for (int code : fetest::LetterColours(Row(1, bench).c_str(), 0))
      EXPECT_GE(fetest::RatioOnBox(palette_, code, panel[3]), 4.5) << "colour " << code << " in " << Row(1, bench);
}

}  // namespace
