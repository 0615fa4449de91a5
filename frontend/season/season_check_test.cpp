// A whole season as a fan plays it through the screens with the buttons he presses: the
// schedule simulates the season (the league's messages answered with Cross), the season
// menu shows the league leaders and enters the playoffs, the bracket simulates them to a
// champion. Then what a fan checks (frontend/season/season_check.h): the books, the
// standings, the playoff standings' labels, the leaders, the injuries, the awards and the
// champion. One short seeded season runs with the tests; scripts/season_check.sh runs the
// long ones (the disabled suite below) for seeds 1-5 of each length.
// (Named season_* so that it runs after the schedule-file tests: the season fixture starts
// an engine for its generator, and the disc can no longer be mounted once one runs.)
#include <ctime>
#include <string>

#include "frontend/season/season_check.h"
#include "frontend/season/season_fixture.h"
#include "frontend/season/season_screens_fixture.h"
#include "frontend/shell/fe_screens.h"
#include "frontend/shell/fe_test_widgets.h"

namespace {

constexpr uint32_t kCircle = 0x20, kCross = 0x40, kDown = 0x4000, kTriangle = 0x10;
constexpr int kSettingInjuries = 53, kSettingTrades = 56;

double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Qualification for the leaders as a fan reads it: a batter 3.1 plate appearances a game of
// his club's season (or of his own games, when he played more), a pitcher for the earned-run
// average five innings a game pitched and four starts in five, the other categories a
// value above zero. Written apart from the screen's own test.
bool Qualified(int id, int category) {
  const PlayerRecord* p = LowMem_Player(id);
  const LeaderCategory& c = LeaderScreen::kCategory[category];
  const bool pitcher = p->Position() == 0;
  if (c.batting) {
    const int club = seasoncheck::ClubOf(id);
    const float games = std::max(PlayerBatStatFormat(p, 0, nullptr), club < 0 ? 0.0f : float(ClubRecord::Games(club)));
    return !pitcher && PlayerBatStatFormat(p, c.statistic, nullptr) > 0.0f &&
           PlayerBatStatFormat(p, 40, nullptr) > 3.1f * games + 1e-3f;
  }
  if (category == 12) {
    const int outs = int(PlayerPitchStatFormat(p, 24, nullptr));
    const float innings = float(outs / 3) + float(outs % 3) / 10.0f;
    const float games = PlayerPitchStatFormat(p, 0, nullptr), starts = PlayerPitchStatFormat(p, 1, nullptr);
    return pitcher && innings >= 5.0f * games && starts > 0.8f * games + 1e-3f;
  }
  return pitcher && PlayerPitchStatFormat(p, c.statistic, nullptr) > 0.0f;
}

class SeasonCheck : public seasonfix::ScreensFixture {
 protected:
  // Each injury the day's events book is checked as it comes.
  void AfterFrame() override {
    if (sched == nullptr) return;
    const int now[3] = {sched->injuredPlayer, sched->injuredClub, sched->injuredDays};
    if (now[0] >= 0 && (now[0] != injury[0] || now[1] != injury[1] || now[2] != injury[2])) {
      problems += seasoncheck::InjuryCheck(now[0], now[1], now[2]);
      ++figures.injuries;
    }
    for (int k = 0; k < 3; ++k) injury[k] = now[k];
  }
  // Plays the season of `games` games (14, 29 or 162) of the made-up league with `seed`,
  // user 1 on `club`, through to the champion, and checks it.
  void Play(int games, uint32_t seed, int club) {
    seasonfix::NewSeason(seed, games == 162 ? 0 : games == 29 ? 1 : 2);
    SettingSet(kSettingUser1Club, club);
    SettingSet(45, 0);
    SettingSet(67, 10);
    SettingSet(kSettingInjuries, 1);
    SettingSet(kSettingTrades, 1);
    sched = SchedScreen_Instance();
    sched->state = 0;
    sched->justBooked = 0;
    sched->injuredPlayer = sched->injuredClub = -1;
    manager_->currentScreen = kScreenSched;
    ASSERT_TRUE(Until([&] { return sched->state == 2; }));
    // SIMULATE, "Sim entire season.", answering the league's messages as they come, until
    // the season is over and its playoff standings open.
    const double start = ThreadSeconds();
    Press(kCircle);
    ASSERT_TRUE(Until([&] { return BoxWaits(); }));
    Press(kDown);
    Press(kDown);
    Press(kCross);
    for (int i = 0; i < 20000 && sched->state != 4; ++i) {
      if (sched->state == 6 && BoxWaits()) Press(kCross);
      else Step();
    }
    simSeconds = ThreadSeconds() - start;
    ASSERT_EQ(sched->state, 4) << "the season did not end";
    problems += seasoncheck::BooksCheck(games, &figures);
    problems += seasoncheck::StandingsCheck(games);
    problems += seasoncheck::PlayoffPlacesCheck(true);
    problems += seasoncheck::LeadersCheck(Qualified);
    problems += seasoncheck::InjuriesEndedCheck();
    ASSERT_TRUE(Until([&] { return BoxWaits(); }));
    Press(kCross);
    ASSERT_TRUE(Until([&] { return sched->state == 2; }));
    // The season menu: League Leaders (the fourth item) and back, then Enter Playoffs.
    Press(kCross);
    ASSERT_TRUE(Until([&] { return manager_->currentScreen == 35 && g_menuScreen->state == 4; }));
    for (int k = 0; k < 3; ++k) Press(kDown);
    Press(kCross);
    ASSERT_TRUE(Until([&] { return manager_->currentScreen == 29 && manager_->Screen(29)->state == 2; }));
    Press(kTriangle);
    ASSERT_TRUE(Until([&] { return manager_->currentScreen == 35 && g_menuScreen->state == 4; }));
    for (int k = 0; k < 6; ++k) Press(kDown);
    ASSERT_EQ(g_menuScreen->cursor, 0) << "Enter Playoffs, nine items down";
    Press(kCross);
    ASSERT_TRUE(Until([&] { return manager_->currentScreen == kScreenPoTree; }));
    tree = static_cast<PoTreeScreen*>(manager_->Screen(kScreenPoTree));
    ASSERT_TRUE(Until([&] { return tree->state == 3 && tree->mode == 2; }, 20000));
    if (tree->userSeries[0] >= 0) {
      // "Sim entire playoffs." is the bracket's third simulation row.
      Press(kCircle);
      ASSERT_TRUE(Until([&] { return BoxWaits(); }));
      Press(kDown);
      Press(kDown);
      Press(kCross);
    }
    ASSERT_TRUE(Until([&] { return Setting(kSettingPlayoffSeries) == 7 && tree->state == 3; }, 20000));
    // The playoff games count in the clubs' records: the labels are checked against the
    // divisions alone.
    problems += seasoncheck::PlayoffPlacesCheck(false);
    problems += seasoncheck::AwardsAndChampionCheck();
  }
  // The text of a font-engine string, its segments joined.
  std::string Text(int s) const {
    if (s < 0 || !fonts_->Live(s)) return "";
    const FeStringMetric& m = fonts_->strings[s].metric;
    std::string out;
    for (int i = 0; i < m.segmentCount && i < 8; ++i) out.append(fonts_->StoreText(m.segmentText[i]));
    return out;
  }
  PoTreeScreen* tree = nullptr;
  std::string problems;
  seasoncheck::Figures figures;
  double simSeconds = 0;
  int injury[3] = {-1, -1, -1};
};

TEST_F(SeasonCheck, AShortSeasonAddsUpFromTheBooksToTheChampion) {
  Play(14, 1, 0);
  if (HasFatalFailure()) return;
  EXPECT_EQ(problems, "");
  EXPECT_EQ(figures.games, 30 * 14 / 2);
  // The champion is seen in the bracket: the last series' two clubs with the games each won,
  // the champion's the games a series needs.
  const int champion = PlayoffSeries::Field(6, 5);
  const std::string name = reinterpret_cast<const char*>(LowMem_TeamB(champion)->header + TeamRecord::kNickname);
  const int needed = Setting(57) == 0 ? 4 : 1;
  const int slot = PlayoffSeries::Field(6, 1) == champion ? 12 : 13;
  EXPECT_NE(Text(tree->names[slot]).find(name + std::to_string(needed)), std::string::npos)
      << Text(tree->names[slot]) << ": the World Series place of the champion";
  // Cross then leaves the bracket for the next season (seasons remain).
  Press(kCross);
  ASSERT_TRUE(Until([&] { return manager_->currentScreen != kScreenPoTree; }));
  EXPECT_EQ(manager_->currentScreen, 51);
}

// Back from a page (the league leaders) the season menu takes Down only once it has come in
// again: the page fades out and waits, the menu's title rod slides in, its panel opens after
// the slide and its nine items fade in one after another. Until then Down is not taken.
TEST_F(SeasonCheck, BackFromAPageTheMenuTakesDownOnceItsItemsHaveFadedIn) {
  Play(14, 1, 0);
  if (HasFatalFailure()) return;
  // The bracket is left for the season menu of the next season, which offers the leaders too.
  manager_->currentScreen = 35;
  g_menuScreen->state = 0;
  manager_->Screen(35)->state = 0;
  ASSERT_TRUE(Until([&] { return g_menuScreen->state == 4; }));
  const int start = g_menuScreen->cursor;
  for (int k = 0; k < 3; ++k) Press(kDown);
  Press(kCross);
  ASSERT_TRUE(Until([&] { return manager_->currentScreen == 29 && manager_->Screen(29)->state == 2; }));
  Step(kTriangle);
  int frames = 1, itemsIn = -1;
  for (; frames < 600 && g_menuScreen->cursor == (start + 3) % 9; ++frames) {
    if (itemsIn < 0 && manager_->currentScreen == 35 && g_menuScreen->state == 4) itemsIn = frames;
    Step(kDown);
  }
  EXPECT_EQ(g_menuScreen->cursor, (start + 4) % 9);
  EXPECT_EQ(frames, itemsIn + 1) << "Down is taken in the first frame the menu takes input";
  // The leaders' fade and wait (61 frames), then the menu's title rod, panel and the items'
  // fades (2 x 8 + 12 frames): 133 frames, about 2.2 seconds.
  EXPECT_GE(frames, 120);
  EXPECT_LE(frames, 140);
  std::printf("back from the leaders, the menu takes Down after %d frames\n", frames);
}

// The long seasons of scripts/season_check.sh: each length, seeds 1-5, user 1 on club 0.
class DISABLED_SeasonCheckLong : public SeasonCheck, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(DISABLED_SeasonCheckLong, AddsUp) {
  const int games = std::get<0>(GetParam()), seed = std::get<1>(GetParam());
  Play(games, uint32_t(seed), 0);
  if (HasFatalFailure()) return;
  EXPECT_EQ(problems, "");
  const int champion = PlayoffSeries::Field(6, 5);
  std::printf("season %3d games, seed %d: %d games, %.2f runs a club and game, %d injuries, simulated in %.1f s (CPU); "
              "champion %.16s\n",
              games, seed, figures.games, figures.games ? double(figures.runs) / (2.0 * figures.games) : 0.0,
              figures.injuries, simSeconds,
              champion < kClubCount ? reinterpret_cast<const char*>(LowMem_TeamB(champion)->header + TeamRecord::kNickname)
                                    : "none");
}

INSTANTIATE_TEST_SUITE_P(Seasons, DISABLED_SeasonCheckLong,
                         ::testing::Combine(::testing::Values(14, 29, 162), ::testing::Range(1, 6)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                           char name[32];
                           std::snprintf(name, sizeof name, "G%d_seed%d", std::get<0>(info.param),
                                         std::get<1>(info.param));
                           return std::string(name);
                         });

}  // namespace
