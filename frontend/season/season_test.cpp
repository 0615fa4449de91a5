#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/player_record.h"
#include "frontend/season/season_fixture.h"

namespace {

std::vector<uint8_t> Block() { return std::vector<uint8_t>(LowMem(), LowMem() + kLowMemSize); }

TEST(Season, WholeSeasonIsPlayedBookedAndAddsUp) {
  seasonfix::NewSeason(2024);
  seasonfix::SeasonPlay();
  SchedScreen* sched = SchedScreen_Instance();

  // Every club played its schedule, and every scheduled game has its score.
  long wins = 0, losses = 0, pairRuns = 0, pairRunsAgainst = 0;
  for (int club = 0; club < kClubCount; ++club) {
    SCOPED_TRACE(club);
    EXPECT_EQ(ClubRecord::Games(club), 162);
    wins += ClubRecord::Wins(club);
    losses += ClubRecord::Games(club) - ClubRecord::Wins(club);
    for (int day = 0; day < 188; ++day) {
      ScheduleEntry e;
      sched->EntryGet(club, day, 162, &e);
      if (!e.hasGame) continue;
      ASSERT_TRUE(sched->GameBooked(club, day)) << day;
      const int8_t* pair = ClubRecord::Pair(club, e.gameNumber);
      pairRuns += pair[0];
      pairRunsAgainst += pair[1];
      // The opponent's pair of the same game mirrors it.
      ScheduleEntry o;
      sched->EntryGet(e.opponent, day, 162, &o);
      const int8_t* mirror = ClubRecord::Pair(e.opponent, o.gameNumber);
      EXPECT_EQ(pair[0], mirror[1]);
      EXPECT_EQ(pair[1], mirror[0]);
    }
  }
  EXPECT_EQ(wins, losses);
  EXPECT_EQ(pairRuns, pairRunsAgainst);

  // The season statistics add up: batters' runs, hits and at bats are the pitchers' runs,
  // hits and at bats allowed; a pitcher's win or loss for every game.
  long runs = 0, runsAllowed = 0, hits = 0, hitsAllowed = 0, atBats = 0, atBatsAgainst = 0,
       homeRuns = 0, homeRunsAllowed = 0, walks = 0, walksAllowed = 0, strikeouts = 0,
       strikeoutsPitched = 0, pitcherWins = 0, pitcherLosses = 0, starts = 0;
  for (int id = 0; id < kPlayerCount; ++id) {
    SCOPED_TRACE(id);
    PlayerStats* s = LowMem_SeasonStats(id);
    runs += s->Batting(30);
    runsAllowed += s->Pitching(19);
    hits += s->Batting(11);
    hitsAllowed += s->Pitching(15);
    atBats += s->Batting(1);
    atBatsAgainst += s->Pitching(12);
    homeRuns += s->Batting(23);
    homeRunsAllowed += s->Pitching(20);
    walks += s->Batting(37);
    walksAllowed += s->Pitching(21);
    strikeouts += s->Batting(36);
    strikeoutsPitched += s->Pitching(22);
    pitcherWins += s->Pitching(4);
    pitcherLosses += s->Pitching(7);
    starts += s->Pitching(1);
    EXPECT_LE(s->Batting(11), s->Batting(1));
    EXPECT_LE(s->Batting(21) + s->Batting(22) + s->Batting(23), s->Batting(11));
    EXPECT_LE(s->Batting(2), s->Batting(1));
    EXPECT_LE(s->Batting(0), 162);
    EXPECT_GE(s->Pitching(25), 0);
    EXPECT_LE(s->Pitching(25), 100);
  }
  EXPECT_EQ(runs, runsAllowed);
  EXPECT_EQ(runs, pairRuns);
  EXPECT_EQ(hits, hitsAllowed);
  EXPECT_EQ(atBats, atBatsAgainst);
  EXPECT_EQ(homeRuns, homeRunsAllowed);
  EXPECT_EQ(walks, walksAllowed);
  EXPECT_EQ(strikeouts, strikeoutsPitched);
  EXPECT_EQ(pitcherWins, wins);
  EXPECT_EQ(pitcherLosses, losses);
  EXPECT_EQ(starts, 2 * wins);

  // A league of the early 2000s: about 4.7 runs, 9 hits and a home run a club and game, an
  // average near .265, a strikeout in six plate appearances and a walk in eleven.
  const seasonfix::LeagueLine l = seasonfix::BattingLine();
  seasonfix::BattingLinePrint(l);
  EXPECT_NEAR(l.PerGame(l.runs), 4.7, 0.5);
  EXPECT_NEAR(l.PerGame(l.hits), 9.0, 0.8);
  EXPECT_NEAR(l.PerGame(l.homeRuns), 1.0, 0.3);
  EXPECT_NEAR(l.Average(), 0.265, 0.015);
  EXPECT_NEAR(l.OnBase(), 0.333, 0.02);
  EXPECT_NEAR(l.Slugging(), 0.420, 0.03);
  EXPECT_NEAR(l.OfPlateApps(l.strikeouts), 16.5, 2.5);
  EXPECT_NEAR(l.OfPlateApps(l.walks), 8.7, 1.5);
  EXPECT_GT(l.PerGame(l.steals), 0.3);
}

TEST(Season, TheSameSeedGivesTheSameSeasonByteForByte) {
  // A short season keeps the test quick; the long one runs above with its own seed.
  auto season = [](uint32_t seed) {
    seasonfix::NewSeason(seed, 1);
    seasonfix::SeasonPlay();
    return Block();
  };
  std::vector<uint8_t> first = season(99);
  EXPECT_EQ(ClubRecord::Games(0), 29);
  EXPECT_TRUE(first == season(99));
  EXPECT_FALSE(first == season(100));
}

TEST(Season, EveryLengthPlaysItsWholeSchedule) {
  struct Case {
    int setting, games;
  } cases[] = {{1, 29}, {2, 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.games);
    seasonfix::NewSeason(5, c.setting);
    seasonfix::SeasonPlay();
    long wins = 0;
    for (int club = 0; club < kClubCount; ++club) {
      EXPECT_EQ(ClubRecord::Games(club), c.games);
      wins += ClubRecord::Wins(club);
    }
    EXPECT_EQ(wins * 2, 30L * c.games);
  }
}

}  // namespace

namespace {

TEST(Season, TheViewedClubsGameIsSimulatedOnce) {
  seasonfix::NewSeason(8, 2);  // 14 games
  SchedScreen* sched = SchedScreen_Instance();
  sched->viewedClub = 3;
  ScheduleEntry e;
  sched->EntryGet(3, 0, 14, &e);
  ASSERT_EQ(e.hasGame, 1);
  EXPECT_EQ(sched->ClubGameSimulate(0, 1, 0), 0);
  EXPECT_EQ(ClubRecord::Games(3), 1);
  EXPECT_EQ(ClubRecord::Games(e.opponent), 1);
  EXPECT_TRUE(sched->GameBooked(3, 0));
  EXPECT_TRUE(sched->GameBooked(e.opponent, 0));
  std::vector<uint8_t> after = Block();
  sched->boxTemplate = 0;
  EXPECT_EQ(sched->ClubGameSimulate(0, 1, 0), 0);  // booked already: nothing happens
  EXPECT_TRUE(after == Block());
  EXPECT_NE(sched->boxTemplate, SchedScreen::kPlayedMessage);

  // Asked for by the user (not silent), the booked game is refused with its box.
  sched->state = 5;
  EXPECT_EQ(sched->ClubGameSimulate(0, 0, 1), 0);
  EXPECT_TRUE(after == Block());
  EXPECT_EQ(sched->boxTemplate, SchedScreen::kPlayedMessage);
  EXPECT_EQ(sched->boxKind, 0);
  EXPECT_EQ(sched->state, 6);
}

TEST(Season, DepletedStaffWarnsAtOnceThenEveryFifthTime) {
  seasonfix::NewSeason(8, 2);
  SettingSet(kSettingGameMode, 9);
  SchedScreen* sched = SchedScreen_Instance();
  sched->viewedClub = 3;
  sched->staffWarningCount = 4;
  std::vector<int> warnings;
  for (int day = 0; day < 14; ++day) {
    // Every pitcher of the club is worn out before its game.
    const Roster& r = LowMem_TeamB(3)->roster;
    for (int place = 0; place < Roster::kMajorPlaces; ++place)
      if (PlayerStats* s = PlayerStats::GetSet(LowMem_Player(r.PlayerAtSlot(place)), 1))
        s->PitchingAdd(25, -100);
    ScheduleEntry e;
    sched->EntryGet(3, day, 14, &e);
    if (e.hasGame) warnings.push_back(sched->ClubGameSimulate(day, 1, 0));
  }
  ASSERT_GE(warnings.size(), 11u);
  EXPECT_EQ(warnings[0], 1);
  for (size_t i = 1; i < warnings.size(); ++i) EXPECT_EQ(warnings[i], i % 5 == 0 ? 1 : 0) << i;
}

}  // namespace

namespace {

// The career player of star standing (status above 90) plays the All-Star game for his
// league's stars at the place of his position; below that the stars stay as they are.
TEST(Season, ACareerStarTakesHisPositionInTheAllStarTeam) {
  struct Case {
    int status, position, stars;
    bool placed;
  } cases[] = {{91, 3, 30, true}, {100, 0, 31, true}, {90, 3, 30, false}, {0, 7, 31, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    seasonfix::NewSeason(8, 2);
    SettingSet(61, c.status);
    PlayerRecord* career = LowMem_Player(864);
    ASSERT_NE(career, nullptr);
    career->b[PlayerRecord::kPosition] = static_cast<uint8_t>(c.position);
    const Roster before = LowMem_TeamB(c.stars)->roster;
    const Roster other = LowMem_TeamB(61 - c.stars)->roster;
    SchedScreen::CareerAllStarPlace(c.stars);
    const Roster& after = LowMem_TeamB(c.stars)->roster;
    EXPECT_EQ(after.PlayerAtSlot(c.position), c.placed ? 864 : before.PlayerAtSlot(c.position));
    for (int place = 0; place < Roster::kPlaces; ++place)
      if (place != c.position) {
        EXPECT_EQ(after.PlayerAtSlot(place), before.PlayerAtSlot(place)) << place;
      }
    for (int g = 0; g < Roster::kGroups; ++g) EXPECT_EQ(after.Count(g), before.Count(g));
    EXPECT_EQ(std::memcmp(&LowMem_TeamB(61 - c.stars)->roster, &other, sizeof other), 0);
  }
}

}  // namespace
