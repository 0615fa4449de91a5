// The disabled list as a person reads it: the injured of one league club by club in roster
// order (the farm too), each with the injury's listed length and the return date, the
// leagues swapped with Cross and remembered between visits, and the store's bound.
// (Named season_* so that it runs after the schedule-file tests: the season fixture starts
// an engine for its generator, and the disc can no longer be mounted once one runs.)
#include "frontend/season/dlist_screen.h"

#include <string>

#include "frontend/season/injuries.h"
#include "frontend/season/player_ratings.h"
#include "frontend/season/season_fixture.h"
#include "frontend/shell/fe_test_widgets.h"

namespace {

class DList : public fescreens::Fixture {
 protected:
  void SetUp() override {
    fescreens::Fixture::SetUp();
    seasonfix::NewSeason(6, 2);
    TeamTable_Use(TeamTableId::kB);
    PlayerStats::SetSelect(1);
    screen = static_cast<DListScreen*>(manager_->Screen(42));
    screen->league = 0;
  }
  static void Injure(int id, int kind, int days) {
    PlayerStats* s = PlayerStats::GetSet(LowMem_Player(id), 1);
    s->BytePairAdd(0, kind - s->BytePairAdd(0, 0));
    s->BytePairAdd(1, days - s->BytePairAdd(1, 0));
  }
  std::string Row(int r) const {
    char text[128];
    screen->RowFormat(r, text);
    return text;
  }
  void Enter() {
    screen->previousScreen = 23;
    manager_->currentScreen = 42;
    for (int i = 0; i < 60 && screen->state != 2; ++i) Frame();
    ASSERT_EQ(screen->state, 2);
  }
  void Leave() {
    Frame(kFeBack);
    for (int i = 0; i < 60 && manager_->currentScreen == 42; ++i) Frame();
    ASSERT_EQ(manager_->currentScreen, 23);
  }
  bool NoticeShown() const {
    return fonts_->Live(screen->notice) && !(fonts_->strings[screen->notice].flags & FeString::kHidden);
  }
  DListScreen* screen = nullptr;
};

TEST_F(DList, InjuredAreListedClubByClubInRosterOrderWithTheirReturnDates) {
  const Roster& two = LowMem_TeamB(2)->roster;
  const int farm = two.PlayerInGroup(4, 0), starter = two.PlayerAt(0), club1 = LowMem_TeamB(1)->roster.PlayerAt(3);
  const int second = LowMem_TeamB(20)->roster.PlayerAt(5);
  Injure(farm, 3, 5);
  Injure(starter, 17, 15);
  Injure(club1, 8, 2);
  Injure(second, 30, 30);
  SettingSet(kSettingDay, 100);
  screen->ListsBuild();
  ASSERT_EQ(screen->count[0], 3);
  ASSERT_EQ(screen->count[1], 1);
  const int order[3] = {club1, starter, farm};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(screen->entries[0][i].player, order[i]) << i;
  EXPECT_EQ(screen->entries[0][1].club, 2);
  EXPECT_EQ(screen->entries[1][0].player, second);

  // Fifteen days left of a twenty-day injury: the brackets show the listed twenty.
  int month = 0, day = 0;
  SeasonDateGet(115, &month, &day);
  const std::string row = Row(1);
  char tail[64];
  std::snprintf(tail, sizeof tail, "^m320^^j1^^c3^Hernia^c19^(20)^m475^^j0^%d-%d", month, day);
  EXPECT_NE(row.find(tail), std::string::npos) << row;
  EXPECT_EQ(row.rfind("^c19^", 0), 0u) << "the name light on the dark bar: " << row;
  const std::string code = reinterpret_cast<const char*>(LowMem_TeamB(2)->header + TeamRecord::kShortCode);
  EXPECT_NE(row.find("," + code.substr(0, 3) + "^m320^"), std::string::npos) << row;
  EXPECT_EQ(std::string(InjuryNameOfKind(3)), "Concussion");
}

TEST_F(DList, CrossSwapsTheLeaguesAndTheLastOneShownIsKept) {
  Injure(LowMem_TeamB(25)->roster.PlayerAt(2), 10, 10);
  Enter();
  EXPECT_EQ(screen->league, 0) << "the first visit shows the first league";
  EXPECT_TRUE(NoticeShown()) << "nobody injured in the first league";
  Frame(kFeConfirm);
  EXPECT_EQ(screen->league, 1);
  EXPECT_FALSE(NoticeShown());
  EXPECT_EQ(lists_->lists[screen->list].rows, 1);
  Leave();
  Enter();
  EXPECT_EQ(screen->league, 1);
  EXPECT_FALSE(NoticeShown());
}

TEST_F(DList, ElevenInjuredScrollTenDoNotAndALeagueKeepsAtMostSixtyFour) {
  // Ten injured in the first league: Down does not move the list.
  for (int club = 0; club < 10; ++club) Injure(LowMem_TeamB(club)->roster.PlayerAt(1), 5, 5);
  Enter();
  ASSERT_EQ(screen->count[0], 10);
  Frame(kFeDown);
  EXPECT_EQ(lists_->lists[screen->list].top, 0);
  Leave();
  Injure(LowMem_TeamB(10)->roster.PlayerAt(1), 5, 5);
  Injure(LowMem_TeamB(11)->roster.PlayerAt(1), 5, 5);
  Enter();
  ASSERT_EQ(screen->count[0], 12);
  Frame(kFeDown);
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(lists_->lists[screen->list].top, 1);
  Leave();

  for (int club = 0; club < 14; ++club)
    for (int n = 0; n < 6; ++n) Injure(LowMem_TeamB(club)->roster.PlayerAt(n), 5, 5);
  screen->ListsBuild();
  EXPECT_EQ(screen->count[0], DListScreen::kMostEntries);
  EXPECT_EQ(screen->count[1], 0);
}

}  // namespace
