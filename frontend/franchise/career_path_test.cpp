// A player career as a person takes it, every screen stepped by the screen manager as the
// front end's loop does: career mode with PLAYER, the rookie made on the create-player
// pages (both names typed, seven R1 on Power), placed at first base of club 7 on the
// trade-rookie page and confirmed, into the season menu. Then a season game of his club as
// the match program leaves it: the warm start books it, and the status page judges his line.
#include <gtest/gtest.h>

#include <cstring>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "frontend/franchise/career_screens.h"
#include "frontend/franchise/spring_screens.h"
#include "frontend/roster/create_screen.h"
#include "frontend/roster/created_player.h"
#include "frontend/roster/putrook_screen.h"
#include "frontend/roster/pages_fixture.h"
#include "frontend/roster/roster_fixture.h"
#include "frontend/season/roster_ops.h"
#include "frontend/season/season_fixture.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_keyboard.h"
#include "frontend/shell/fe_model_view.h"
#include "frontend/shell/fe_test_widgets.h"

namespace {

constexpr uint32_t kRight = 0x2000, kL1 = 0x04, kR1 = 0x08, kCircle = 0x20;
constexpr int kCareer = 60, kCreate = 11, kPlace = 44, kSeasonMenu = 20, kSchedule = 21;
constexpr int kStatus = 61, kPoints = 62, kPowerByte = 81;

class CareerPath : public rosterfix::PagesWalk<CareerPath> {
 public:
  int Shown() const { return manager_->currentScreen; }
  FeScreenManager* Manager() const { return manager_; }
  CreateScreen* Create() const { return static_cast<CreateScreen*>(manager_->Screen(kCreate)); }
  static bool InCreate(CareerPath* t, int state) {
    return t->Shown() == kCreate && t->Create()->state == state && !t->keyboard.Sliding();
  }
  static bool Any(CareerPath*) { return true; }


 protected:
  void SetUp() override {
    PagesFixture::SetUp();
    // The league table a new league is made from: the sample league's clubs.
    std::memcpy(TeamTableTemplate::Create(), LowMem_TeamA(0), TeamTableTemplate::kBytes);
  }
};

TEST_F(CareerPath, ARookieMadeAndPlacedMakesHisClubTheUsersAndTheSeasonMenuFollows) {
  // A league in the middle of another mode: what the player career must clear.
  SettingSet(kSettingGameMode, 4);
  SettingSet(kStatus, 30);
  SettingSet(kSettingUser1Club, 3);
  SettingSet(kSettingSeasonLength, 2);
  ClubRecord::Get(3)[ClubRecord::kWins] = 5;
  const std::vector<uint8_t> tableA(reinterpret_cast<uint8_t*>(LowMem_TeamA(0)),
                                    reinterpret_cast<uint8_t*>(LowMem_TeamA(0)) + 35 * sizeof(TeamRecord));

  manager_->currentScreen = kCareer;
  manager_->Screen(kCareer)->previousScreen = kScreenSeason;
  auto* career = static_cast<CareerScreen*>(manager_->Screen(kCareer));
  ASSERT_TRUE(Until([](CareerPath* t) { return static_cast<CareerScreen*>(t->Manager()->Screen(kCareer))->state == 3; }));
  Press(kFeConfirm, [](CareerPath* t) { return static_cast<CareerScreen*>(t->Manager()->Screen(kCareer))->state == 5; });
  Step(kRight);
  EXPECT_EQ(career->choice, 0) << "PLAYER";
  Step(kFeConfirm);
  ASSERT_TRUE(Until([](CareerPath* t) { return InCreate(t, 3); }));
  EXPECT_EQ(Setting(kSettingGameMode), 2);
  EXPECT_EQ(Setting(kStatus), 0);
  EXPECT_EQ(Setting(kSettingUser1Club), 255);
  EXPECT_EQ(Setting(kSettingSeasonLength), 0);
  EXPECT_EQ(ClubRecord::Wins(3), 0) << "a new league";
  EXPECT_EQ(Create()->careerFlag, 1);
  EXPECT_EQ(Create()->editor.player, kRookieSlot);

  // The create-player pages: the kind, both names on the keyboard, seven R1 on Power.
  Press(kFeConfirm, [](CareerPath* t) { return InCreate(t, 11); });
  Press(kFeConfirm, [](CareerPath* t) { return InCreate(t, 17); });
  keyboard.TextSet("Al");
  Press(kCircle, Any);
  keyboard.TextSet("Bo");
  Press(kCircle, [](CareerPath* t) { return InCreate(t, 11); });
  Press(kFeConfirm, [](CareerPath* t) { return InCreate(t, 9); });
  Step(kRight);
  for (int i = 0; i < 9; ++i) Step(kFeDown);
  const int power = LowMem_Player(kRookieSlot)->b[kPowerByte];
  for (int i = 0; i < 7; ++i) Step(kR1);
  // Saved at once, no question: the trade-rookie page on the rookie.
  Press(kFeConfirm, [](CareerPath* t) {
    return t->Shown() == kPlace && t->Manager()->Current()->state == 2;
  });
  auto* place = static_cast<PutrookScreen*>(manager_->Screen(kPlace));
  EXPECT_EQ(place->rookie, kRookieSlot);
  const PlayerRecord* rookie = LowMem_Player(kRookieSlot);
  EXPECT_STREQ(rookie->FirstName(), "Al");
  EXPECT_STREQ(rookie->LastName(), "Bo");
  EXPECT_EQ(rookie->b[kPowerByte], power + 7);

  // Club 10 down to 7, his place at first base (the second row), placed and confirmed.
  for (int i = 0; i < 3; ++i) Step(kL1);
  EXPECT_EQ(place->club, 7);
  Step(kFeDown);
  const int displaced = place->PlayerOfRow(1);
  Step(kFeConfirm);
  EXPECT_EQ(place->placed, 1);
  EXPECT_EQ(place->placedRow, 1);
  Step(kFeConfirm);
  ASSERT_TRUE(Until([](CareerPath* t) { return t->Shown() != kPlace; }));
  EXPECT_EQ(Shown(), kSeasonMenu);
  EXPECT_EQ(Setting(kSettingUser1Club), 7);
  EXPECT_EQ(Setting(kSettingUser2Club), 255);
  EXPECT_EQ(Setting(kSettingGameMode), 2);
  const Roster& club7 = LowMem_TeamB(7)->roster;
  EXPECT_GE(club7.SlotOf(kRookieSlot), 0) << "on club 7 in the league table";
  EXPECT_EQ(club7.SlotOf(displaced), -1);
  EXPECT_EQ(std::memcmp(tableA.data(), LowMem_TeamA(0), tableA.size()), 0) << "the exhibition rosters untouched";
}

// A season game of the rookie's club as the match program hands it back: the warm start
// books it and opens the status page, which judges his 2 for 4 by the club's result.
class RookieSeasonGame : public fescreens::Fixture {
 protected:
  // A new season, the rookie in the first place of his club's roster, the game teams made.
  void GameSet() {
    seasonfix::NewSeason(21, 2);
    club = opponent = -1;
    // The first home game of day 0, the rookie's club at home.
    SchedScreen* sched = SchedScreen_Instance();
    for (int c = 0; c < kClubCount && club < 0; ++c) {
      ScheduleEntry e;
      sched->EntryGet(c, 0, SchedScreen::SeasonLengthGames(), &e);
      if (e.hasGame && e.home) club = c, opponent = e.opponent;
    }
    if (club < 0) return;
    rosterfix::NameSet(kRookieSlot, "Al", "Bo");
    Roster_PlayerAtIndexSet(&LowMem_TeamB(club)->roster, 0, kRookieSlot);
    SettingSet(kSettingGameMode, 2);
    SettingSet(kSettingUser1Club, club);
    SettingSet(kStatus, 55);
    SettingSet(kPoints, 0);
    SettingSet(kSettingGameType, 0);
    SettingSet(kSettingHomeClub, club);
    SettingSet(kSettingAwayClub, opponent);
    SettingSet(kSettingGameDay, 0);
    TeamTable_Use(TeamTableId::kB);
    GameTeamsPrepare(club, opponent, 0, 0, 1);
    std::memset(LowMem_LineScore(), 0, 132);
    PlayerStats::SetSelect(2);
  }
  SprnstatScreen* Status() { return static_cast<SprnstatScreen*>(manager_->Screen(kScreenSprnstat)); }
  int club = -1, opponent = -1;
};

TEST_F(RookieSeasonGame, HisClubsWinEarnsAPointAndALossNothing) {
  struct Case {
    int homeRuns, awayRuns;
    int status, points, messages;
  } const cases[] = {{5, 3, 56, 1, 2}, {3, 5, 55, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.homeRuns);
    GameSet();
    ASSERT_GE(club, 0);
    PlayerStats* line = PlayerStats::GetSet(LowMem_Player(kRookieSlot), 2);
    ASSERT_NE(line, nullptr);
    line->BattingAdd(1, 4);
    line->BattingAdd(11, 2);
    uint8_t* score = LowMem_LineScore();
    score[61] = uint8_t(c.awayRuns);
    score[127] = uint8_t(c.homeRuns);
    manager_->Resume(0);
    ASSERT_EQ(manager_->currentScreen, kScreenSprnstat);
    EXPECT_EQ(ClubRecord::Wins(club), c.homeRuns > c.awayRuns ? 1 : 0) << "the game booked";
    EXPECT_EQ(ClubRecord::Games(club), 1);
    // The coach's message and, with anything earned, the points message, each answered.
    int opened = 0;
    for (int i = 0; i < 400 && !(Status()->state == 4 && box_->state == 0); ++i) {
      const bool was = box_->state != 0;
      BoxFrame(i % 20 == 19 ? kFeConfirm : 0);
      opened += !was && box_->state != 0;
    }
    ASSERT_EQ(Status()->state, 4);
    EXPECT_EQ(opened, c.messages);
    const int coach = Status()->judged.coachMessage;
    EXPECT_TRUE(coach >= 126 && coach <= 155) << coach;
    EXPECT_EQ(Setting(kStatus), c.status);
    EXPECT_EQ(Status()->points, c.points);
    // Leaving the page keeps the points and returns to the schedule.
    BoxFrame(kFeBack);
    for (int i = 0; i < 100 && manager_->currentScreen == kScreenSprnstat; ++i) BoxFrame();
    EXPECT_EQ(manager_->currentScreen, kSchedule);
    EXPECT_EQ(Setting(kPoints), c.points);
    EXPECT_EQ(Setting(kSettingGameMode), 2) << "a season game ends nothing";
  }
}

}  // namespace
