// A one-user season of 14 games played through the screens with the buttons a person
// presses: the schedule simulates the whole season (the league's messages answered as
// they come), the playoff standings choose one-game series, the season menu enters the
// playoffs, and the bracket simulates them to a champion.
// (Named season_* so that it runs after the schedule-file tests: the season fixture starts
// an engine for its generator, and the disc can no longer be mounted once one runs.)
#include <string>

#include "frontend/season/awards.h"
#include "frontend/season/po_tree_screen.h"
#include "frontend/season/season_fixture.h"
#include "frontend/season/season_screens_fixture.h"
#include "frontend/shell/fe_screens.h"
#include "frontend/shell/fe_test_widgets.h"

namespace {

constexpr uint32_t kCircle = 0x20, kCross = 0x40, kDown = 0x4000, kRight = 0x2000;
constexpr int kPlayoffLength = 57;

class SeasonThrough : public seasonfix::ScreensFixture {
 protected:
  void SetUp() override {
    seasonfix::ScreensFixture::SetUp();
    seasonfix::NewSeason(7, 2);
    SettingSet(kSettingUser1Club, kClub);
    SettingSet(45, 0);
    SettingSet(67, 10);
    sched = SchedScreen_Instance();
    sched->state = 0;
    sched->justBooked = 0;
  }
  static constexpr int kClub = 8;  // a club that makes this season's playoffs
};

TEST_F(SeasonThrough, ASimulatedSeasonEndsInASimulatedOneGamePlayoff) {
  manager_->currentScreen = kScreenSched;
  ASSERT_TRUE(Until([&] { return sched->state == 2; }));
  // "Sim entire season." is the simulation box's third row.
  Press(kCircle);
  ASSERT_TRUE(Until([&] { return BoxWaits(); }));
  Press(kDown);
  Press(kDown);
  Press(kCross);
  // The league's messages (injuries, offers, prospects) are answered as a person would,
  // with Cross, until the season is over and its playoff standings open.
  int answered = 0;
  for (int i = 0; i < 4000 && sched->state != 4; ++i) {
    if (sched->state == 6 && BoxWaits()) {
      Press(kCross);
      ++answered;
    } else {
      Step();
    }
  }
  ASSERT_EQ(sched->state, 4) << "the season did not end; messages answered: " << answered;
  for (int club = 0; club < kClubCount; ++club) EXPECT_EQ(ClubRecord::Games(club), 14) << "club " << club;
  EXPECT_GE(Setting(kSettingDay), 16);
  // Right turns the playoff length to one game a series; Cross closes the standings.
  Press(kRight);
  EXPECT_EQ(Setting(kPlayoffLength), 1);
  ASSERT_TRUE(Until([&] { return BoxWaits(); }));
  Press(kCross);
  ASSERT_TRUE(Until([&] { return sched->state == 2; }));
  // Cross on a finished season leaves for the season menu, whose first item is then
  // "Enter Playoffs".
  Press(kCross);
  ASSERT_TRUE(Until([&] { return manager_->currentScreen == 35; }));
  ASSERT_TRUE(Until([&] { return g_menuScreen->state == 4; }));
  Press(kCross);
  ASSERT_TRUE(Until([&] { return manager_->currentScreen == kScreenPoTree; }));
  EXPECT_EQ(Setting(kSettingGameMode), 6);
  auto* tree = static_cast<PoTreeScreen*>(manager_->Screen(kScreenPoTree));
  // The bracket takes input once the series before the user's have been simulated.
  ASSERT_TRUE(Until([&] { return tree->state == 3 && tree->mode == 2; }, 2000));
  const bool userIn = tree->userSeries[0] >= 0;
  EXPECT_TRUE(userIn) << "club " << kClub << " should make this season's playoffs";
  if (userIn) {
    // "Sim entire playoffs." is the bracket's third simulation row.
    Press(kCircle);
    ASSERT_TRUE(Until([&] { return BoxWaits(); }));
    Press(kDown);
    Press(kDown);
    Press(kCross);
  }
  ASSERT_TRUE(Until([&] { return Setting(kSettingPlayoffSeries) == 7 && tree->state == 3; }, 3000));
  int games = 0;
  for (int s = 0; s < PoTreeScreen::kSeries; ++s) {
    games += PlayoffSeries::Field(s, 6);
    EXPECT_NE(PlayoffSeries::Field(s, 5), PoTreeScreen::kNobody) << "series " << s;
  }
  EXPECT_EQ(games, 7) << "one game a series";
  int32_t final[3];
  AwardGet(AwardsRecord::Get(), 0, 6, final);
  EXPECT_GE(final[0], 0) << "the playoffs' category is filled";
}

}  // namespace
