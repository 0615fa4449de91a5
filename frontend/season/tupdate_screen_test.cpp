// The trade updates as a person reads them: a header and a row per player place for each
// trade, blank rows only between trades, the dates by season or off-season, and the rows
// kept within the screen's store.
#include "frontend/season/tupdate_screen.h"

#include <initializer_list>
#include <string>

#include "frontend/season/season_fixture.h"
#include "frontend/shell/fe_test_widgets.h"

namespace {

class TUpdate : public fescreens::Fixture {
 protected:
  void SetUp() override {
    fescreens::Fixture::SetUp();
    seasonfix::NewSeason(5, 2);
    TradeUpdates::Reset();
    TeamTable_Use(TeamTableId::kB);
    screen = static_cast<TUpdateScreen*>(manager_->Screen(41));
  }
  static void Trade(int n, int day, int clubA, std::initializer_list<int> a, int clubB, std::initializer_list<int> b) {
    int32_t pa[3] = {-1, -1, -1}, pb[3] = {-1, -1, -1};
    int i = 0;
    for (int id : a) pa[i++] = id;
    i = 0;
    for (int id : b) pb[i++] = id;
    TradeList::RecordSet(n, day, clubA, pa, clubB, pb);
  }
  std::string Row(int r) const {
    char text[128];
    screen->RowFormat(r, text);
    return text;
  }
  static std::string Name(int id) {
    const PlayerRecord* p = LowMem_Player(id);
    return std::string(p->FirstName()) + " " + p->LastName();
  }
  static std::string Club(int club) {
    return reinterpret_cast<const char*>(LowMem_TeamB(club)->header + TeamRecord::kNickname);
  }
  // Enters from `from` and waits for input.
  void Enter(int from) {
    screen->previousScreen = from;
    manager_->currentScreen = 41;
    for (int i = 0; i < 60 && screen->state != 2; ++i) Frame();
    ASSERT_EQ(screen->state, 2);
  }
  TUpdateScreen* screen = nullptr;
};

TEST_F(TUpdate, TradesReadAsHeaderPlayerRowsAndSeparatorsBetween) {
  Trade(0, 0, 3, {90}, 7, {200});
  Trade(1, 40, 8, {230, 231, 232}, 32, {500});
  screen->offseason = 0;
  screen->RowsBuild();
  struct Case {
    int record, kind;
  } const want[] = {{0, 0}, {0, 1}, {0, -1}, {1, 0}, {1, 1}, {1, 2}, {1, 3}};
  ASSERT_EQ(screen->rowCount, 7) << "no separator after the last trade";
  for (int r = 0; r < 7; ++r) {
    EXPECT_EQ(screen->rows[r].record, want[r].record) << r;
    EXPECT_EQ(screen->rows[r].kind, want[r].kind) << r;
  }
  EXPECT_EQ(Row(0), "^c9^^m30^3-25^m115^^t3^" + Club(3) + "^m275^^c9^To^m325^^t7^" + Club(7));
  EXPECT_EQ(Row(1), "^c19^^m115^" + Name(90) + "^m275^For^m325^" + Name(200));
  EXPECT_EQ(Row(2), " ");
  // A free-agent signing's club reads as the free agents, not a club.
  EXPECT_NE(Row(3).find("^m325^^c19^Free Agents"), std::string::npos) << Row(3);
  EXPECT_EQ(Row(5), "^c19^^m115^" + Name(231) + "^m325^ ");
  EXPECT_EQ(Row(6), "^c19^^m115^" + Name(232) + "^m325^ ");
  EXPECT_EQ(TradeList::Word(1, 5), 32) << "the stored club is kept";
}

TEST_F(TUpdate, DayZeroIsTheOffseasonsFirstDayOnlyFromTheOffseasonScreen) {
  Trade(0, 0, 3, {90}, 7, {200});
  Enter(50);
  EXPECT_EQ(Row(0).rfind("^c9^^m30^11-1^", 0), 0u) << Row(0);
  Frame(kFeBack);
  for (int i = 0; i < 60 && manager_->currentScreen == 41; ++i) Frame();
  EXPECT_EQ(manager_->currentScreen, 50) << "back where it came from";
  Enter(23);
  EXPECT_EQ(Row(0).rfind("^c9^^m30^3-25^", 0), 0u) << Row(0);
}

TEST_F(TUpdate, TheOldestTradesThatDoNotFitAreLeftOutWhole) {
  for (int n = 0; n < 32; ++n) Trade(n, n, n % 30, {n, n + 1, n + 2}, (n + 1) % 30, {300 + n, 301 + n, 302 + n});
  screen->RowsBuild();
  // Five rows a trade: 25 fit in 128 rows, the 26th would not.
  EXPECT_EQ(screen->rowCount, 25 * 5 - 1);
  EXPECT_EQ(screen->rows[screen->rowCount - 1].record, 24);
  EXPECT_EQ(screen->rows[screen->rowCount - 1].kind, 3);
}

TEST_F(TUpdate, AnEmptyListSaysSoAndTwelveRowsScroll) {
  Enter(21);
  EXPECT_EQ(screen->rowCount, 0);
  ASSERT_TRUE(fonts_->Live(screen->notice));
  // Light on the rod's dark bars: the notice and the title light blue, the header near-white.
  EXPECT_EQ(fonts_->strings[screen->notice].colourCode, 9);
  EXPECT_EQ(fonts_->strings[screen->title].colourCode, 9);
  EXPECT_EQ(fonts_->strings[screen->header].colourCode, 19);
  Frame(kFeUp);
  Frame(kFeDown);
  Frame(kFeBack);
  for (int i = 0; i < 60 && manager_->currentScreen == 41; ++i) Frame();
  EXPECT_EQ(manager_->currentScreen, 21);

  // Four one-for-one trades take 11 rows: Down does nothing. A fifth trade scrolls.
  for (int n = 0; n < 4; ++n) Trade(n, n, 1, {40 + n}, 2, {60 + n});
  Enter(21);
  ASSERT_EQ(screen->rowCount, 11);
  EXPECT_EQ(screen->notice, -1);
  Frame(kFeDown);
  EXPECT_EQ(lists_->lists[screen->list].top, 0);
  Frame(kFeBack);
  for (int i = 0; i < 60 && manager_->currentScreen == 41; ++i) Frame();
  Trade(4, 4, 1, {44}, 2, {64});
  Enter(21);
  ASSERT_EQ(screen->rowCount, 14);
  Frame(kFeDown);
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(lists_->lists[screen->list].top, 1);
  Frame(kFeUp);
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(lists_->lists[screen->list].top, 0);
}

}  // namespace
