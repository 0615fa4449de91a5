// The trade screen's page driven by the pads: marking on both sides, a trade, LINEUP, and
// the rows' texts.
#include "frontend/roster/trade_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/player_stats.h"
#include "core/team_record.h"
#include "frontend/roster/roster_fixture.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_test_widgets.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "osd/fe_test_plates.h"

namespace {

class TradePage : public fescreens::Fixture {
 protected:
  void SetUp() override {
    fescreens::Fixture::SetUp();
    league::Build();
    SettingSet(kSettingUser1Club, 255);
    SettingSet(kSettingUser2Club, 255);
    TradeScreen::leagueFlag = 0;
    TradeScreen::freeAgentFlag = 0;
    t = std::make_unique<TradeScreen>();
    t->previousScreen = 3;
  }
  // One frame of the page alone.
  int Step(uint32_t presses = 0) {
    FePressesSet(presses, 0);
    const int code = t->Update();
    Widgets();
    return code;
  }
  void Settle() {
    for (int i = 0; i < 40 && t->state != 2; ++i) Step();
  }
  std::unique_ptr<TradeScreen> t;
};

TEST_F(TradePage, MarkTradeAndGoToTheLineup) {
  Settle();
  ASSERT_EQ(t->state, 2);
  EXPECT_EQ(t->activeSide, 1);
  char title[64];
  t->GetTitle(title);
  EXPECT_STREQ(title, "TRADE PLAYERS");
  const int mine = t->PlayerOfRow(1, 1), theirs = t->PlayerOfRow(2, 0);
  Step(kFeDown);
  Step(kFeConfirm);
  EXPECT_EQ(t->markCount[0], 1);
  char row[128];
  t->RowFormat(1, 1, 1, row);
  EXPECT_EQ(std::string(row).substr(0, 4), "^c3^") << row;
  EXPECT_NE(std::string(row).find("^c4^"), std::string::npos) << "the highlighted row of the active side";
  t->RowFormat(2, 1, 0, row);
  EXPECT_NE(std::string(row).find("^m31^^c19^"), std::string::npos) << "a plain name light on the dark bar: " << row;
  Step(0x2000);  // right
  EXPECT_EQ(t->activeSide, 2);
  Step(kFeConfirm);
  t->RowFormat(4, 0, 0, row);
  EXPECT_STRNE(row, "^c19^---");
  t->RowFormat(4, 1, 0, row);
  EXPECT_STREQ(row, "^c19^---");
  Step(0x20);  // circle
  EXPECT_EQ(t->state, 3);
  EXPECT_EQ(t->lastMessage, 177);
  EXPECT_GE(LowMem_TeamA(1)->roster.SlotOf(mine), 0);
  EXPECT_GE(LowMem_TeamA(0)->roster.SlotOf(theirs), 0);
  // The box closes on LINEUP.
  box_->state = 0;
  box_->result = 0x80;
  int code = 0;
  for (int i = 0; i < 60 && code == 0; ++i) code = Step();
  EXPECT_EQ(code, 1);
  EXPECT_EQ(t->NextScreen(1), 18);

  // Back from the line-up the clubs stay; Triangle and a new entry choose them anew.
  t->club[0] = 4;
  t->club[1] = 9;
  Settle();
  EXPECT_EQ(t->club[0], 4);
  code = 0;
  for (int i = 0; i < 60 && code == 0; ++i) code = Step(i == 0 ? kFeBack : 0);
  EXPECT_EQ(code, -1);
  EXPECT_EQ(t->NextScreen(-1), 3);
  Settle();
  EXPECT_EQ(t->club[0], 0);
  EXPECT_EQ(t->club[1], 1);
}

// The bars hanging behind the lists end above the bottom strip, where the button bar's
// words run: their outline (3 wide) would strike through the words.
TEST_F(TradePage, TheListBarsEndAboveTheButtonBar) {
  Settle();
  ASSERT_EQ(t->state, 2);
  const FeRod& rod = rods_->rods[t->rod];
  for (int i = 0; i < 2; ++i) {
    const FeRodPanel& bar = rod.panels[i];
    ASSERT_TRUE(bar.flags & FeRodPanel::kHanging);
    const float bottom = rod.mover.y - rod.anchorY - bar.target - 1.5f;
    EXPECT_GE(bottom, 40.0f) << "bar " << i;
    EXPECT_LE(bottom, 60.0f) << "bar " << i << " still backs the list's last rows";
  }
}

// Every text of the page stands on a dark bar or box (entry 13 at 196 over the park): the
// rows plain and lit, the marked list's dashes, an empty pool's notice, the player panel's
// lines and the trade values all read there over the lightest park (a marked player's red
// aside).
TEST_F(TradePage, TheTextsReadOnTheirDarkBars) {
  TradeScreen::freeAgentFlag = 1;
  fetest::BoxesInstalled installed;
  Settle();
  const FeBox* bar = installed.boxes.Get(t->backing[1]);
  ASSERT_NE(bar, nullptr);
  std::string texts;
  char row[128];
  for (int selected = 0; selected < 2; ++selected) {
    t->RowFormat(2, 0, selected, row), texts += row;  // a club's row
    t->RowFormat(1, 1, selected, row), texts += row;  // an empty pool's notice
    t->RowFormat(4, 0, selected, row), texts += row;  // the marked list: dashes
  }
  char lines[4][64];
  for (int i = 0, n = TradeScreen::PanelLines(t->PlayerOfRow(2, 0), lines); i < n; ++i) texts += lines[i];
  texts += t->valueText[1];
  for (int32_t s : {t->values[0], t->values[1], t->panel.lines[0]})
    texts += "^c" + std::to_string(fonts_->strings[s].colourCode) + "^";
  for (size_t c = texts.find("^c"); c != std::string::npos; c = texts.find("^c", c + 1))
    EXPECT_GE(fetest::ReadsOverPlate(*palette_, std::stoi(texts.substr(c + 2)), *bar), 4.5) << texts;
}

TEST_F(TradePage, AnEmptyPoolShowsItsRowsAndHandsOverToSide2) {
  TradeScreen::freeAgentFlag = 1;
  Settle();
  ASSERT_EQ(t->rows[0], 0);
  EXPECT_EQ(t->activeSide, 2);
  char row[128];
  const char* want[6] = {" ", "NONE", "AVAILABLE", "AT THIS TIME", " ", " "};
  for (int r = 0; r < 6; ++r) {
    t->RowFormat(1, r, 0, row);
    EXPECT_EQ(std::string(row), std::string("^c19^^m95^") + want[r]);
  }
  Step(0x8000);  // left
  EXPECT_EQ(t->activeSide, 2);
  char title[64];
  t->GetTitle(title);
  EXPECT_STREQ(title, "FREE AGENTS");
}

// The panel's lines stand inside its box, clear of the outline at both ends: the labels far
// enough in from its left edge, and the right-justified values far enough short of its right
// edge, to clear its rounded lower corners beside the lowest line.
TEST_F(TradePage, ThePanelLinesStandInsideTheirBox) {
  Settle();
  char lines[4][64];
  const int n = TradeScreen::PanelLines(t->PlayerOfRow(1, 0), lines);
  ASSERT_GT(n, 0);
  int column = 0;
  ASSERT_EQ(std::sscanf(std::strstr(lines[0], "^m"), "^m%d^", &column), 1) << lines[0];
  for (int i = 0; i < n; ++i) {
    float at[2];
    g_feFontEngine->StringPosGet(t->panel.lines[i], at);
    EXPECT_GE(at[0], RosterPlayerPanel::kBoxX + 7) << "line " << i;
    EXPECT_LE(at[0] + float(column), RosterPlayerPanel::kBoxX + RosterPlayerPanel::kBoxWidth - 7) << "line " << i;
  }
}

}  // namespace

namespace {

TEST(TradePanel, ThreeLinesOrFourForARelieverOrCloser) {
  league::Build();
  PlayerStats::SetSelect(0);
  char lines[4][64];
  PlayerRecord* p = LowMem_Player(30);
  p->AttrSet(PlayerRecord::kPosition, 0);
  p->AttrSet(PlayerRecord::kPitcherRole, 0);
  EXPECT_EQ(TradeScreen::PanelLines(30, lines), 3);
  EXPECT_EQ(std::string(lines[0]).substr(0, 2), "W^");
  EXPECT_EQ(std::string(lines[2]).substr(0, 4), "ERA^");
  p->AttrSet(PlayerRecord::kPitcherRole, 2);
  EXPECT_EQ(TradeScreen::PanelLines(30, lines), 4);
  EXPECT_EQ(std::string(lines[3]).substr(0, 2), "S^");
  p->AttrSet(PlayerRecord::kPosition, 5);
  EXPECT_EQ(TradeScreen::PanelLines(30, lines), 3);
  EXPECT_EQ(std::string(lines[1]), "RBI^m105^^j2^^c19^" + std::to_string(PlayerStats::Get(p)->BattingAdd(31, 0)));
}

}  // namespace
