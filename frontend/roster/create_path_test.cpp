// The general-manager menus' tools one after another, every screen stepped by the screen
// manager as the front end's loop does. From the rosters menu: Create Player (both names
// typed, ten R1 on Power, the save question answered both ways), then the new free agent
// signed, a trade, the line-up and his card. From a season's manager menu: trades refused
// and made in league mode, and the farm system.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/league_data.h"
#include "core/team_record.h"
#include "frontend/roster/card_renderer.h"
#include "frontend/roster/farm_screen.h"
#include "frontend/roster/lineup_screen.h"
#include "frontend/roster/offseason_screen.h"
#include "frontend/roster/pcard_screen.h"
#include "frontend/roster/create_screen.h"
#include "frontend/roster/putrook_screen.h"
#include "frontend/roster/pages_fixture.h"
#include "frontend/roster/roster_fixture.h"
#include "frontend/roster/trade_screen.h"
#include "frontend/season/team_tables.h"
#include "frontend/season/trade_finder.h"
#include "frontend/shell/fe_keyboard.h"
#include "frontend/shell/fe_model_view.h"
#include "frontend/shell/fe_test_widgets.h"

namespace {

constexpr uint32_t kLeft = 0x8000, kRight = 0x2000, kL1 = 0x04, kR1 = 0x08, kCircle = 0x20, kSquare = 0x80;
constexpr int kPowerByte = 81, kRosters = 3, kCreate = 11, kPlace = 44, kManager = 23;
constexpr int kTrade = 10, kCard = 13, kLineup = 18, kFarm = 38;

class CreatePath : public rosterfix::PagesWalk<CreatePath> {
 public:
  int Shown() const { return manager_->currentScreen; }
  int ShownState() const { return manager_->Current()->state; }
  bool BoxOpen() const { return box_->state != 0; }

 protected:
  void SetUp() override {
    PagesFixture::SetUp();
    manager_->currentScreen = kRosters;
  }
  CreateScreen* Create() const { return static_cast<CreateScreen*>(manager_->Screen(kCreate)); }
  static bool InCreate(CreatePath* t, int state) {
    return t->Shown() == kCreate && t->Create()->state == state && !t->keyboard.Sliding();
  }
  // GENERAL MANAGER > Create Player, both names typed, Power up ten, the save question.
  void PlayerMade() {
    Pick(1);
    Until([](CreatePath* t) { return InCreate(t, 3); });
    Press(kFeConfirm, [](CreatePath* t) { return InCreate(t, 11); });
    Press(kFeConfirm, [](CreatePath* t) { return InCreate(t, 17); });
    keyboard.TextSet("Al");
    Press(kCircle, [](CreatePath*) { return true; });
    keyboard.TextSet("Bo");
    Press(kCircle, [](CreatePath* t) { return InCreate(t, 11); });
    Press(kFeConfirm, [](CreatePath* t) { return InCreate(t, 9); });
    Press(kRight, [](CreatePath*) { return true; });
    for (int i = 0; i < 9; ++i) Press(kFeDown, [](CreatePath*) { return true; });
    for (int i = 0; i < 10; ++i) Press(kR1, [](CreatePath*) { return true; });
    Press(kFeConfirm, [](CreatePath* t) { return InCreate(t, 13); });
  }
  // The open message answered with a button.
  void Answer(uint32_t button) {
    box_->state = 0;
    box_->result = int32_t(button);
  }
  static bool MenuWaits(CreatePath* t) { return t->Shown() == t->menu && g_menuScreen->state == 4; }
  // The menu's item taken: the cursor walked down to it, then Cross.
  void Pick(int item) {
    Until(MenuWaits);
    for (int i = 0; i < 10 && g_menuScreen->cursor != item; ++i) Press(kFeDown, MenuWaits);
    ASSERT_EQ(g_menuScreen->cursor, item);
    Step(kFeConfirm);
  }
  TradeScreen* Trade() const { return static_cast<TradeScreen*>(manager_->Screen(kTrade)); }
  static bool TradeWaits(CreatePath* t) { return t->Shown() == kTrade && t->Trade()->state == 2; }
  // The row of a side's list that holds a player, or -1.
  int RowOf(int side, int player) const {
    for (int r = 0; r < Trade()->rows[side - 1]; ++r)
      if (Trade()->PlayerOfRow(side, r) == player) return r;
    return -1;
  }
  // Cross on the given row of the active side, the highlight walked there from the top.
  void Mark(int row) {
    for (int i = 0; i < 40; ++i) Step(kFeUp);
    for (int i = 0; i < row; ++i) Step(kFeDown);
    Step(kFeConfirm);
  }
  // Triangle out of the trade screen's lists, back to the menu.
  void TradeLeave() {
    Step(kFeBack);
    Until(MenuWaits);
  }
  std::vector<uint8_t> Bytes(const void* p, size_t n) const {
    const auto* b = static_cast<const uint8_t*>(p);
    return {b, b + n};
  }
  std::vector<uint8_t> TableB() const { return Bytes(LowMem_TeamB(0), 35 * sizeof(TeamRecord)); }
  std::vector<uint8_t> TableA() const { return Bytes(LowMem_TeamA(0), 35 * sizeof(TeamRecord)); }
  std::vector<uint8_t> Trades() const { return Bytes(LowMem() + lowmem::kTrades, lowmem::kTradesSize); }

  int menu = kRosters;

};

TEST_F(CreatePath, AFreeAgentIsSavedAndTheMenuComesBack) {
  PlayerMade();
  ASSERT_EQ(Create()->openMessage, 9) << "a new player belongs to no club";
  const int before = LowMem_Player(kFirstCreatedSlot)->Overall();
  Answer(kCircle);
  Until([](CreatePath* t) { return t->Shown() == kRosters && g_menuScreen->state == 4; });
  ASSERT_EQ(manager_->currentScreen, kRosters);
  const PlayerRecord* p = LowMem_Player(kFirstCreatedSlot);
  EXPECT_STREQ(p->FirstName(), "Al");
  EXPECT_STREQ(p->LastName(), "Bo");
  EXPECT_EQ(p->Int16(PlayerRecord::kSpokenName), kNoSpeechId);
  EXPECT_EQ(p->b[kPowerByte], 50);
  EXPECT_GT(p->Overall(), before) << "leaving recomputed his overall";
  EXPECT_EQ(CreatedPlayerClubFind(kFirstCreatedSlot), -1);
  EXPECT_TRUE(CreatedSlotFree(kFirstCreatedSlot + 1)) << "one slot used";
}

TEST_F(CreatePath, AssignedHePlacesOnAClubAndBackingOutReEdits) {
  PlayerMade();
  Answer(kFeConfirm);
  Until([](CreatePath* t) { return t->Shown() == kPlace && t->ShownState() == 2; });
  ASSERT_EQ(manager_->currentScreen, kPlace);
  auto* place = static_cast<PutrookScreen*>(manager_->Screen(kPlace));
  EXPECT_EQ(place->rookie, kFirstCreatedSlot);
  // Triangle: back to his batting page, the record as saved.
  Step(kFeBack);
  Until([](CreatePath* t) { return InCreate(t, 9); });
  ASSERT_EQ(manager_->currentScreen, kCreate);
  EXPECT_STREQ(Create()->Name(1), "Bo");
  EXPECT_EQ(Create()->editor.player, kFirstCreatedSlot);
  // Saved again and placed in the first row of club 10.
  Step(kFeConfirm);
  Until([](CreatePath* t) { return InCreate(t, 13); });
  Answer(kFeConfirm);
  Until([](CreatePath* t) { return t->Shown() == kPlace && t->ShownState() == 2; });
  const int held = LowMem_TeamA(10)->roster.PlayerAt(0);
  Step(kFeConfirm);
  Step(kFeConfirm);
  Until([](CreatePath* t) { return t->Shown() == kRosters && g_menuScreen->state == 4; });
  EXPECT_EQ(manager_->currentScreen, kRosters);
  EXPECT_EQ(LowMem_TeamA(10)->roster.PlayerAt(0), kFirstCreatedSlot);
  EXPECT_EQ(LowMem_TeamA(10)->roster.SlotOf(held), -1);
  EXPECT_EQ(CreatedPlayerClubFind(kFirstCreatedSlot), 10);
}

// The new free agent signed for a club-0 player, a one-for-one trade between clubs 0 and 1
// followed to the line-up (two places swapped), then his card: all in the exhibition
// rosters, so the league's table and trade updates stay as they were.
TEST_F(CreatePath, HeIsSignedATradeIsLinedUpAndHisCardTurns) {
  const std::vector<uint8_t> tableB = TableB(), trades = Trades();
  PlayerMade();
  Answer(kCircle);

  // Free Agents: he is in the pool on side 1; club 0's first player goes the other way.
  Pick(3);
  Until(TradeWaits);
  ASSERT_EQ(Shown(), kTrade);
  EXPECT_EQ(Trade()->club[1], 0);
  const int row = RowOf(1, kFirstCreatedSlot);
  ASSERT_GE(row, 0) << "the new player is listed among the free agents";
  Mark(row);
  Step(kRight);
  const int released = Trade()->PlayerOfRow(2, 0);
  Mark(0);
  Step(kCircle);
  EXPECT_EQ(Trade()->lastMessage, 177);
  Answer(kFeConfirm);
  Until(TradeWaits);
  EXPECT_GE(LowMem_TeamA(0)->roster.SlotOf(kFirstCreatedSlot), 0);
  EXPECT_EQ(LowMem_TeamA(0)->roster.SlotOf(released), -1);
  EXPECT_GE(RowOf(1, released), 0) << "the released player joined the pool";
  TradeLeave();

  // Trade Players: one of club 0's (not him) for one of club 1's, then LINEUP.
  Pick(0);
  Until(TradeWaits);
  ASSERT_EQ(Trade()->club[0], 0);
  ASSERT_EQ(Trade()->club[1], 1);
  const int mineRow = Trade()->PlayerOfRow(1, 1) == kFirstCreatedSlot ? 2 : 1;
  const int mine = Trade()->PlayerOfRow(1, mineRow), theirs = Trade()->PlayerOfRow(2, 0);
  Mark(mineRow);
  Step(kRight);
  Mark(0);
  Step(kCircle);
  EXPECT_EQ(Trade()->lastMessage, 177);
  Answer(kSquare);
  auto* lineup = static_cast<LineupScreen*>(manager_->Screen(kLineup));
  Until([](CreatePath* t) { return t->Shown() == kLineup && t->ShownState() == 2; });
  ASSERT_EQ(Shown(), kLineup);
  EXPECT_EQ(lineup->club1, 0);
  EXPECT_EQ(lineup->club2, 1);
  // The batting order with the designated hitter: places 1 and 2 exchanged.
  const int first = lineup->PlayerOfRow(0), second = lineup->PlayerOfRow(1);
  Step(kFeConfirm);
  Step(kFeConfirm);
  Step(kFeConfirm);
  EXPECT_EQ(lineup->PlayerOfRow(0), second);
  EXPECT_EQ(lineup->PlayerOfRow(1), first);
  Step(kFeBack);
  Step(kFeBack);
  Until(TradeWaits);
  ASSERT_EQ(Shown(), kTrade) << "the line-up goes back to the trade screen";
  EXPECT_EQ(Trade()->club[1], 1) << "coming back keeps the clubs";
  TradeLeave();

  // Player Cards: club 0, stepped to him.
  Pick(4);
  Until([](CreatePath* t) { return t->Shown() == kCard && t->ShownState() == 3; });
  auto* card = static_cast<PcardScreen*>(manager_->Screen(kCard));
  Step(kFeConfirm);
  Until([](CreatePath* t) { return t->ShownState() == 4; });
  for (int i = 0; i < 30 && card->club != 0; ++i) Step(kL1);
  for (int i = 0; i < 32 && card->CurrentPlayer() != kFirstCreatedSlot; ++i) Step(kRight);
  EXPECT_EQ(card->CurrentPlayer(), kFirstCreatedSlot);
  EXPECT_EQ(FeCardRenderer_Instance()->player, kFirstCreatedSlot);
  EXPECT_EQ(FeCardRenderer_Instance()->club, 0);
  Step(kFeBack);
  Until([](CreatePath* t) { return t->ShownState() == 3; });
  Step(kFeBack);
  Until(MenuWaits);
  EXPECT_EQ(Shown(), kRosters);

  // The block: he is named and rated on club 0 of the base table; the pair exchanged; the
  // league's table and trade updates untouched.
  const PlayerRecord* p = LowMem_Player(kFirstCreatedSlot);
  EXPECT_STREQ(p->FirstName(), "Al");
  EXPECT_EQ(p->Int16(PlayerRecord::kSpokenName), kNoSpeechId);
  EXPECT_EQ(p->b[kPowerByte], 50);
  EXPECT_GT(p->Overall(), 0);
  EXPECT_GE(LowMem_TeamA(0)->roster.SlotOf(kFirstCreatedSlot), 0);
  EXPECT_GE(LowMem_TeamA(1)->roster.SlotOf(mine), 0);
  EXPECT_GE(LowMem_TeamA(0)->roster.SlotOf(theirs), 0);
  EXPECT_EQ(LowMem_TeamA(0)->roster.SlotOf(mine), -1);
  EXPECT_TRUE(TableB() == tableB) << "the league's team table changed";
  EXPECT_TRUE(Trades() == trades) << "the trade updates changed";
}

// A one-player season as club 5, from its general-manager menu: 4 for 2 is refused as
// unbalanced with the marks kept, 4 for 4 with club 1 is made and recorded; then one
// prospect up and one major leaguer down. Only the league's table changes.
TEST_F(CreatePath, ASeasonsManagerTradesInBalanceAndMovesProspects) {
  std::memcpy(LowMem_TeamB(0), LowMem_TeamA(0), 35 * sizeof(TeamRecord));
  SettingSet(kSettingUser1Club, 5);
  SettingSet(kSettingUser2Club, 255);
  SettingSet(kSettingDay, 40);
  OffseasScreen::hintFlag = 0;
  menu = kManager;
  manager_->currentScreen = kManager;
  const std::vector<uint8_t> tableA = TableA(), tableB = TableB();

  Pick(1);  // Trade Players
  Until(TradeWaits);
  ASSERT_EQ(Shown(), kTrade);
  ASSERT_EQ(Trade()->club[0], 5);
  ASSERT_EQ(Trade()->club[1], 1);
  // Rows of a side whose players are worth the value.
  auto rowWorth = [this](int side, int value, int skip) {
    for (int r = 0; r < Trade()->rows[side - 1]; ++r)
      if (r != skip && PlayerTradeValue(Trade()->PlayerOfRow(side, r)) == value) return r;
    return -1;
  };
  const int mineRow = rowWorth(1, 4, -1), twoRow = rowWorth(2, 2, -1), fourRow = rowWorth(2, 4, -1);
  ASSERT_TRUE(mineRow >= 0 && twoRow >= 0 && fourRow >= 0) << "the sample clubs have players worth 4 and 2";
  const int mine = Trade()->PlayerOfRow(1, mineRow), theirs = Trade()->PlayerOfRow(2, fourRow);
  Mark(mineRow);
  Step(kRight);
  Mark(twoRow);
  Step(kCircle);
  EXPECT_EQ(Trade()->lastMessage, 181);
  Answer(kFeConfirm);
  Until(TradeWaits);
  EXPECT_EQ(Trade()->markCount[0], 1) << "the marks stay";
  EXPECT_EQ(Trade()->markCount[1], 1);
  EXPECT_TRUE(TableB() == tableB) << "nothing moved";
  Mark(twoRow);  // unmarked
  Mark(fourRow);
  Step(kCircle);
  EXPECT_EQ(Trade()->lastMessage, 177);
  Answer(kFeConfirm);
  Until(TradeWaits);
  EXPECT_GE(LowMem_TeamB(1)->roster.SlotOf(mine), 0);
  EXPECT_GE(LowMem_TeamB(5)->roster.SlotOf(theirs), 0);
  const int32_t expected[9] = {40, 5, mine, -1, -1, 1, theirs, -1, -1};
  for (int w = 0; w < 9; ++w) EXPECT_EQ(TradeList::Word(0, w), expected[w]) << "trade update 0, word " << w;
  TradeLeave();

  // Farm System: the first prospect up, the first major leaguer down, in one move.
  Pick(3);
  auto* farm = static_cast<MinorScreen*>(manager_->Screen(kFarm));
  Until([](CreatePath* t) { return t->Shown() == kFarm && t->ShownState() == 3; });
  ASSERT_EQ(Shown(), kFarm);
  EXPECT_EQ(farm->clubShown, 5);
  const int up = farm->PlayerOfRow(1, 0), down = farm->PlayerOfRow(0, 0);
  Step(kRight);
  Step(kFeConfirm);
  Step(kLeft);
  Step(kFeConfirm);
  Step(kCircle);
  EXPECT_EQ(farm->lastMessage, 177);
  Answer(kFeConfirm);
  Step();
  Step(kFeBack);
  Until(MenuWaits);
  EXPECT_EQ(Shown(), kManager);
  const Roster& r = LowMem_TeamB(5)->roster;
  EXPECT_LT(r.SlotOf(up), 25);
  EXPECT_GE(r.SlotOf(down), 25);

  EXPECT_TRUE(TableA() == tableA) << "the exhibition rosters changed";
  EXPECT_FALSE(TableB() == tableB);
}

// Reset Rosters asks first: cancelled it changes nothing; confirmed it brings back the
// exhibition rosters and leaves the league's as they are.
TEST_F(CreatePath, ResetRostersAsksThenResetsTheExhibitionRostersOnly) {
  // The starting rosters the reset brings back: the sample league's.
  TeamRecord* starting = TeamTableTemplate::Create();
  const std::vector<uint8_t> kept = Bytes(starting, TeamTableTemplate::kBytes), startA = TableA();
  std::memcpy(starting, LowMem_TeamA(0), TeamTableTemplate::kBytes);
  LowMem_TeamA(0)->roster.Remove(LowMem_TeamA(0)->roster.PlayerAt(0));
  LowMem_TeamB(0)->roster.Remove(LowMem_TeamB(0)->roster.PlayerAt(0));
  const std::vector<uint8_t> changedA = TableA(), changedB = TableB();
  Pick(6);
  Until([](CreatePath* t) { return t->BoxOpen(); });
  Answer(kFeBack);
  Until(MenuWaits);
  EXPECT_TRUE(TableA() == changedA) << "cancelled, nothing is reset";
  Pick(6);
  Until([](CreatePath* t) { return t->BoxOpen(); });
  Answer(kSquare);
  Until([](CreatePath* t) { return t->BoxOpen(); });
  EXPECT_TRUE(TableA() == startA) << "the exhibition rosters are back";
  EXPECT_TRUE(TableB() == changedB) << "the league's stay";
  Answer(kFeConfirm);
  Until(MenuWaits);
  EXPECT_EQ(Shown(), kRosters);
  std::memcpy(starting, kept.data(), kept.size());
}

}  // namespace
