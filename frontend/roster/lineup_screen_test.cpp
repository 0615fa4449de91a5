// The line-up page driven by the pads: the function menu, two batting places swapped, a
// substitution from the bench, and the way back.
#include "frontend/roster/lineup_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/player_stats.h"
#include "core/team_record.h"
#include "osd/fe_format.h"
#include "frontend/roster/roster_fixture.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_test_widgets.h"
#include "osd/fe_test_plates.h"

namespace {

class LineupPage : public fescreens::Fixture {
 protected:
  void SetUp() override {
    fescreens::Fixture::SetUp();
    league::Build();
    LineupScreen::Handover(7, 8, 0);
    s = std::make_unique<LineupScreen>();
    s->previousScreen = 10;
  }
  int Step(uint32_t presses = 0) {
    FePressesSet(presses, 0);
    const int code = s->Update();
    Widgets();
    return code;
  }
  void Settle() {
    for (int i = 0; i < 40 && s->state != 2; ++i) Step();
  }
  Roster& R() { return LowMem_TeamA(7)->roster; }
  // A string's laid-out text, its segments joined.
  std::string Text(int string) {
    if (!fonts_->Live(string)) return "";
    const FeStringMetric& m = fonts_->strings[string].metric;
    std::string out;
    for (int i = 0; i < m.segmentCount; ++i) out += fonts_->StoreText(m.segmentText[i]);
    return out;
  }
  std::string Uniform(int slot) { return std::to_string(LowMem_Player(R().PlayerInGroup(0, slot))->b[PlayerRecord::kUniform]); }
  std::unique_ptr<LineupScreen> s;
};

// The page's texts stand on its dark boxes: the menu, the line-up and the bench rows, plain
// and lit, the player panel's lines, the title: every colour they show reads there over the
// lightest park (a picked player's red aside).
TEST_F(LineupPage, TheTextsReadOnTheirBoxes) {
  fetest::BoxesInstalled installed;
  Settle();
  const FeBox* box = installed.boxes.Get(s->backing[0]);
  ASSERT_NE(box, nullptr);
  s->subKind = LineupScreen::kBench;
  std::string texts;
  char row[128];
  for (int list = 0; list < 3; ++list)
    for (int selected = 0; selected < 2; ++selected) s->RowFormat(list, 0, selected, row), texts += row;
  EXPECT_NE(texts.find("Batting Order"), std::string::npos);
  char lines[8][96];
  for (int mode = 0; mode < 2; ++mode)
    for (int i = 0, n = LineupScreen::PanelLines(s->PlayerOfRow(0), mode, false, 1, lines); i < n; ++i)
      texts += lines[i];  // the header's colour code is the Square glyph's: it too must read
  texts += "^c" + std::to_string(fonts_->strings[s->title].colourCode) + "^";
  for (int32_t t : s->panels[0].texts)
    if (fonts_->Live(t)) texts += "^c" + std::to_string(fonts_->strings[t].colourCode) + "^";
  for (size_t c = texts.find("^c"); c != std::string::npos; c = texts.find("^c", c + 1))
    EXPECT_GE(fetest::ReadsOverPlate(*palette_, std::stoi(texts.substr(c + 2)), *box), 4.5) << texts;
}

// The button bar's words run along the bottom of the screen (y 15 to 31): no box of the page,
// the line-up's and the bench's backings nor either player panel, may reach down over them,
// nor their edge stroke (about 3 pixels past the outline) run along the words' tops.
// Their bodies are solid: through a see-through body the sky, the scoreboard and the stands
// showed in bands behind the rows.
TEST_F(LineupPage, TheBoxesAreSolidAndStandClearOfTheButtonBar) {
  fetest::BoxesInstalled installed;
  Settle();
  Step(kFeDown);
  Step(kFeDown);
  ASSERT_EQ(s->function, LineupScreen::kSubstitutions);
  Step(kFeConfirm);
  for (int i = 0; i < 60 && s->panels[1].box < 0; ++i) Step();
  for (int box : {s->backing[0], s->backing[1], s->panels[0].box, s->panels[1].box}) {
    const FeBox* b = installed.boxes.Get(box);
    ASSERT_NE(b, nullptr) << box;
    EXPECT_GE(b->y - 3.0f, 31.0f + 2.0f) << "box " << box << " at " << b->x << ", " << b->y;
    EXPECT_EQ(b->shade, 255.0f) << "box " << box;
  }
}

TEST_F(LineupPage, SwapTwoBattingPlacesThenSubstitute) {
  Settle();
  ASSERT_EQ(s->state, 2);
  EXPECT_EQ(s->clubShown, 7);
  EXPECT_EQ(s->club2, 8);
  char row[128];
  s->RowFormat(0, 0, 1, row);
  EXPECT_STREQ(row, "^c4^Batting Order with DH");
  const int first = s->PlayerOfRow(0), second = s->PlayerOfRow(1);
  Step(kFeConfirm);  // batting order with DH
  ASSERT_EQ(s->state, 4);
  Step(kFeConfirm);  // pick place 1
  EXPECT_EQ(s->picked, 0);
  s->RowFormat(1, 0, 0, row);
  EXPECT_EQ(std::string(row).substr(0, 4), "^c3^") << row;
  Step(kFeConfirm);  // the highlight moved to place 2: swap
  EXPECT_EQ(s->picked, -1);
  EXPECT_EQ(s->PlayerOfRow(0), second);
  EXPECT_EQ(s->PlayerOfRow(1), first);

  // Back to the menu, Substitutions: the third batter for the first bench player.
  Step(kFeBack);
  EXPECT_EQ(s->state, 2);
  Step(kFeDown);
  Step(kFeDown);
  EXPECT_EQ(s->function, LineupScreen::kSubstitutions);
  Step(kFeConfirm);
  ASSERT_EQ(s->state, 4);
  Step(kFeDown);
  const int at = g_feListMan->Get(s->lists[1])->selected;
  ASSERT_EQ(at, 2) << "the highlight stays where the swap left it";
  const int starter = s->PlayerOfRow(at), bench = s->SubPlayer(LineupScreen::kBench, 0);
  // The sub-list's rod names it, framed by the arrows once it takes the pads.
  auto subTitle = [this] { return Text(g_feRodMan->rods[s->rods[1]].label); };
  ASSERT_GE(s->rods[1], 0);
  EXPECT_EQ(subTitle(), "BENCH PLAYERS");
  Step(kFeConfirm);
  EXPECT_EQ(s->activeList, 1) << "the bench takes the highlight";
  EXPECT_EQ(subTitle(), "^c0^^b11^ ^c4^BENCH PLAYERS ^c0^^b12^");
  for (const char* kind : {"BULLPEN", "STARTING PITCHERS", "BENCH PLAYERS"}) {
    Step(0x2000);  // Right
    EXPECT_NE(subTitle().find(std::string("^c4^") + kind + " "), std::string::npos) << kind;
  }
  Step(kFeConfirm);
  EXPECT_EQ(s->PlayerOfRow(at), bench);
  EXPECT_EQ(s->SubPlayer(LineupScreen::kBench, 0), starter);
  EXPECT_GE(R().SlotOf(bench), 0);

  int code = 0;
  for (int i = 0; i < 80 && code == 0; ++i) code = Step(s->state == 4 || s->state == 2 ? kFeBack : 0);
  EXPECT_EQ(code, -1);
  EXPECT_EQ(s->NextScreen(code), 10);
}

// Positioning puts the field where the function menu stood: each fielding slot's uniform
// number at its place, following an exchange; leaving the function brings the menu back.
TEST_F(LineupPage, PositioningShowsTheFieldWithEachSlotsNumber) {
  Settle();
  for (int i = 0; i < 3; ++i) Step(kFeDown);
  ASSERT_EQ(s->function, LineupScreen::kPositioning);
  EXPECT_FALSE(fonts_->Live(s->slotTexts[0])) << "no field while the menu is up";
  Step(kFeConfirm);
  ASSERT_EQ(s->state, 4);
  EXPECT_EQ(s->lists[0], -1) << "the menu gives way to the field";
  // Lit for the highlighted row, the rest plain near-white.
  for (int slot = 1; slot <= 9; ++slot)
    EXPECT_EQ(Text(s->slotTexts[slot - 1]), (slot == 1 ? "^c4^" : "^c19^") + Uniform(slot)) << "slot " << slot;
  const std::string catcher = Uniform(1), first = Uniform(2);
  Step(kFeConfirm);  // the catcher picked; the highlight moves on to the first baseman
  EXPECT_EQ(Text(s->slotTexts[0]), "^c3^" + catcher);
  EXPECT_EQ(Text(s->slotTexts[1]), "^c4^" + first);
  Step(kFeConfirm);  // exchanged
  EXPECT_EQ(Text(s->slotTexts[0]), "^c19^" + first);
  EXPECT_EQ(Text(s->slotTexts[1]), "^c4^" + catcher);
  Step(kFeBack);
  EXPECT_EQ(s->state, 2);
  EXPECT_GE(s->lists[0], 0) << "the menu is back";
  for (int32_t t : s->slotTexts) EXPECT_FALSE(fonts_->Live(t));
}

// A player panel's texts in each mode: his line, the header by mode and season, and the six
// lines, the average and the earned-run average without their leading zero.
TEST_F(LineupPage, PanelLinesByModeAndSeason) {
  PlayerStats::SetSelect(1);
  const int id = R().PlayerInGroup(0, 1);
  PlayerRecord* p = LowMem_Player(id);
  PlayerStats* st = PlayerStats::Get(p);
  ASSERT_NE(st, nullptr);
  // 12 hits in 40 at-bats, 17 runs batted in, 5 home runs, 9 doubles, 2 triples, 4 steals.
  for (auto [stat, value] : std::vector<std::pair<int, int>>{{1, 40}, {11, 12}, {31, 17}, {23, 5}, {21, 9}, {22, 2}, {48, 4}})
    PlayerStatSet(p, stat, value);
  // 12 wins, 5 losses, 3 saves, 10 earned runs in 27 innings.
  for (auto [stat, value] : std::vector<std::pair<int, int>>{{4, 12}, {7, 5}, {10, 3}, {18, 10}, {24, 81}})
    st->PitchingAdd(stat, value - st->Pitching(stat));
  uint8_t* r = p->Ratings();
  auto rate = [r](int (*add)(uint8_t*, int, int), int rid, int value) { add(r, rid, value - add(r, rid, 0)); };
  rate(PlayerRecord::RatingGroupAAdd, 1, 61);
  rate(PlayerRecord::RatingGroupCAdd, 0, 72);
  rate(PlayerRecord::RatingGroupDAdd, 2, 55);

  char name[64];
  PlayerNameFormat(p, 3, 0, name, 160);
  const std::string his = std::to_string(p->b[PlayerRecord::kUniform]) + "  " + PlayerPositionCodeGet(p, 1) + " " + name;
  auto line = [](const char* label, const std::string& value) { return std::string("^c9^") + label + "^m90^^j2^^c19^" + value; };
  struct Case {
    int mode;
    bool pitching;
    int league;
    std::vector<std::string> texts;  // the header, then the six lines
  };
  const Case cases[] = {
      {0, false, 1, {"Season Stats ^c19^^b2^", line("BA", ".300"), line("RBI", "17"), line("HR", "5"), line("2B", "9"),
                     line("3B", "2"), line("SB", "4")}},
      {0, false, 0, {"2002 Stats ^c19^^b2^", line("BA", ".300")}},
      {0, true, 1, {"Season Stats ^c19^^b2^", line("W", "12"), line("L", "5"), " ", line("ERA", "3.33"), line("S", "3"), " "}},
      {1, false, 1, {"Attributes ^c19^^b2^", line("Power", "61"), line("Speed", "72")}},
      {1, true, 0, {"Attributes ^c19^^b2^", line("ERA", "55")}},
  };
  for (const Case& c : cases) {
    char out[8][96];
    ASSERT_EQ(LineupScreen::PanelLines(id, c.mode, c.pitching, c.league, out), 8);
    EXPECT_EQ(out[0], his);
    for (size_t i = 0; i < c.texts.size(); ++i)
      EXPECT_EQ(out[1 + i], c.texts[i]) << "mode " << c.mode << " pitching " << c.pitching << " text " << 1 + i;
  }
  char out[8][96];
  EXPECT_EQ(LineupScreen::PanelLines(-1, 0, false, 1, out), 0);
}

// The main list's panel follows the highlight; Square switches the active list's panel; the
// sub-list's panel comes with the sub-list and goes with it; leaving frees both.
TEST_F(LineupPage, PanelsFollowTheHighlightAndSquareSwitchesThem) {
  constexpr uint32_t kSquare = 0x80;
  Settle();
  auto header = [this](int which) { return Text(s->panels[which].texts[1]); };
  auto his = [this](int which) { return Text(s->panels[which].texts[0]); };
  auto expected = [](int player, int mode, bool pitching) {
    char out[8][96];
    return LineupScreen::PanelLines(player, mode, pitching, 0, out) ? std::string(out[0]) + "|" + out[1] : "";
  };
  EXPECT_EQ(his(0) + "|" + header(0), expected(s->PlayerOfRow(0), 0, false));
  EXPECT_FALSE(fonts_->Live(s->panels[1].texts[0])) << "no sub-list, no second panel";
  EXPECT_GE(s->rods[0], 0) << "the functions' rod";
  EXPECT_EQ(s->rods[1], -1);
  const int backRod = s->backRod;
  EXPECT_GE(backRod, 0) << "the backing rod";
  // Substitutions: the third batter highlighted, the bench's first player in the sub panel.
  Step(kFeDown);
  Step(kFeDown);
  Step(kFeConfirm);
  ASSERT_EQ(s->state, 4);
  Step(kFeDown);
  Step(kFeDown);
  EXPECT_EQ(his(0) + "|" + header(0), expected(s->PlayerOfRow(2), 0, false));
  EXPECT_EQ(his(1) + "|" + header(1), expected(s->SubPlayer(LineupScreen::kBench, 0), 0, false));
  EXPECT_EQ(s->rods[0], -1) << "the functions' rod goes with the menu";
  EXPECT_GE(s->rods[1], 0) << "the sub-list's rod";
  Step(kSquare);
  EXPECT_EQ(header(0), "Attributes ^c19^^b2^");
  EXPECT_EQ(header(1), "2002 Stats ^c19^^b2^") << "only the active list's panel switches";
  Step(kFeConfirm);  // the bench takes the highlight
  ASSERT_EQ(s->activeList, 1);
  Step(kSquare);
  EXPECT_EQ(header(1), "Attributes ^c19^^b2^");
  Step(kFeBack);  // the pick cancelled
  Step(kFeBack);  // the sub-list closed
  EXPECT_EQ(s->state, 2);
  for (int i = 0; i < 20; ++i) Step();
  EXPECT_FALSE(fonts_->Live(s->panels[1].texts[0]));
  EXPECT_EQ(s->panels[1].face, -1);
  EXPECT_EQ(s->rods[1], -1);
  EXPECT_GE(s->rods[0], 0) << "the functions' rod is back with the menu";
  EXPECT_EQ(s->backRod, backRod) << "the backing rod stays while the page does";
  int code = 0;
  for (int i = 0; i < 80 && code == 0; ++i) code = Step(s->state == 2 ? kFeBack : 0);
  EXPECT_EQ(code, -1);
  EXPECT_EQ(s->backRod, -1) << "the backing rod slides out with the page";
  for (int i = 0; i < 20; ++i) Widgets();
  for (int32_t t : s->panels[0].texts) EXPECT_FALSE(fonts_->Live(t));
  EXPECT_EQ(s->panels[0].face, -1);
}

}  // namespace
