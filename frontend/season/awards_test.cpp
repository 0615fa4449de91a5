#include "frontend/season/awards.h"

#include <gtest/gtest.h>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "frontend/season/playoff_seeding.h"
#include "frontend/season/team_tables.h"

namespace {

// Club c of table B has batters 20c .. 20c+4 (hits 30 + 10k of 100 at bats, home runs k)
// and a closer 20c+5 with 3c saves; every club has played 10 games.
void League() {
  LowMem_ColdStart();
  PlayoffTree::Clear();
  for (int club = 0; club < 32; ++club) {
    Roster& r = LowMem_TeamB(club)->roster;
    r.Clear();
    if (club < kClubCount) ClubRecord::Get(club)[ClubRecord::kGames] = 10;
    for (int k = 0; k < 6 && club < 30; ++k) {
      int id = 20 * club + k;
      r.Add(id);
      PlayerStats* s = LowMem_SeasonStats(id);
      if (k < 5) {
        s->BattingAdd(1, 100);
        s->BattingAdd(11, 30 + 10 * k);
        s->BattingAdd(23, k);
      } else {
        s->PitchingAdd(0, 5);
        s->PitchingAdd(10, 3 * club);
      }
    }
  }
  // The second league's all-star team (record 31) holds a better hitter than anyone.
  LowMem_TeamB(31)->roster.Add(700);
  LowMem_SeasonStats(700)->BattingAdd(1, 100);
  LowMem_SeasonStats(700)->BattingAdd(11, 90);
  AwardsReset(AwardsRecord::Get());
}

int32_t PlayerAt(int league, int category, int place) {
  return AwardEntryAddress(AwardsRecord::Get(), league, category, place)->player;
}

TEST(Awards, SeasonModesRankTheTopThreeOfEachLeague) {
  League();
  SettingSet(kSettingGameMode, 2);
  uint8_t* a = AwardsRecord::Get();
  AwardsCompute(a);
  EXPECT_EQ(AwardsRecord::Word(AwardsRecord::kShownCount), 5);
  EXPECT_EQ(AwardsRecord::Word(AwardsRecord::kComputedCount), 5);
  // Batting average: the .700 hitters of each league, in roster (club) order on equal scores.
  EXPECT_EQ(PlayerAt(0, 2, 0), 4);
  EXPECT_EQ(PlayerAt(0, 2, 1), 24);
  EXPECT_EQ(PlayerAt(0, 2, 2), 44);
  EXPECT_EQ(PlayerAt(1, 2, 0), 14 * 20 + 4);
  const AwardPlace* best = AwardEntryAddress(a, 0, 2, 0);
  EXPECT_EQ(best->club, 0);
  EXPECT_FLOAT_EQ(best->values[0], 0.7f);
  EXPECT_FLOAT_EQ(best->score, 700.0f);
  // Relief: saves, most first.
  EXPECT_EQ(PlayerAt(0, 3, 0), 13 * 20 + 5);
  EXPECT_EQ(PlayerAt(1, 3, 0), 29 * 20 + 5);
  EXPECT_EQ(PlayerAt(1, 3, 2), 27 * 20 + 5);
  // Nobody started a game: the pitchers' award keeps three empty places.
  for (int place = 0; place < 3; ++place) EXPECT_EQ(PlayerAt(0, 1, place), -1);
  int32_t ids[3];
  AwardGet(a, 1, 3, ids);
  EXPECT_EQ(ids[2], 27 * 20 + 5);
}

TEST(Awards, PlayoffModesShowWinnersAndThePlayoffAward) {
  League();
  uint8_t* a = AwardsRecord::Get();
  SettingSet(kSettingGameMode, 2);
  AwardsCompute(a);
  // Clubs 0 and 5 meet in the first league's championship, 14/15 and 20/25 play the other's
  // first round.
  PlayoffSeries::FieldSet(4, 1, 0);
  PlayoffSeries::FieldSet(4, 2, 5);
  PlayoffSeries::FieldSet(2, 1, 14);
  PlayoffSeries::FieldSet(2, 2, 15);
  PlayoffSeries::FieldSet(3, 1, 20);
  PlayoffSeries::FieldSet(3, 2, 25);
  SettingSet(kSettingGameMode, 6);
  AwardsCompute(a);
  EXPECT_EQ(AwardsRecord::Word(AwardsRecord::kFirstComputed), 5);
  EXPECT_EQ(AwardsRecord::Word(AwardsRecord::kShownFirst), 5);
  int32_t ids[3];
  AwardGet(a, 0, 2, ids);  // final now: the winner only
  EXPECT_EQ(ids[0], 4);
  EXPECT_EQ(ids[1], -1);
  AwardGet(a, 0, 5, ids);
  EXPECT_EQ(ids[0], 4);
  EXPECT_EQ(ids[1], 104);
  EXPECT_EQ(ids[2], 3);
  int clubs[4];
  EXPECT_EQ(AwardLeagueCandidates(1, clubs), 4);
  EXPECT_EQ(clubs[3], 25);
  PlayoffSeries::FieldSet(5, 5, 20);
  EXPECT_EQ(AwardLeagueCandidates(1, clubs), 1);
  EXPECT_EQ(clubs[0], 20);
}

TEST(Awards, TheFinalSeriesAwardWaitsForTheWinner) {
  struct Case {
    int mode, winner;
    int32_t first;
  } cases[] = {{8, 31, -1}, {6, 31, -1}, {8, 17, 17 * 20 + 4}, {7, 2, 44}, {3, 31, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.winner);
    League();
    SettingSet(kSettingGameMode, c.mode);
    PlayoffSeries::FieldSet(6, 5, c.winner);
    uint8_t* a = AwardsRecord::Get();
    AwardsCompute(a);
    EXPECT_EQ(PlayerAt(0, 6, 0), c.first);
    int32_t ids[3];
    AwardGet(a, 1, 6, ids);
    EXPECT_EQ(ids[0], c.first);
    EXPECT_EQ(ids[1], -1);
  }
}

TEST(Awards, InsertKeepsTheEarlierOfEqualScores) {
  League();
  uint8_t* a = AwardsRecord::Get();
  AwardsReset(a);
  AwardPlace* places = AwardEntryAddress(a, 0, 2, 0);
  // Scores are the players' averages x 1000 (player 23 hits .600 like player 3).
  struct Step {
    int player;
    int32_t score;
    int32_t order[3];
  } steps[] = {
      {2, 500, {2, -1, -1}}, {3, 600, {3, 2, -1}}, {1, 400, {3, 2, 1}},
      {23, 600, {3, 23, 2}}, {0, 0, {3, 23, 2}},   {4, 700, {4, 3, 23}},
  };
  PlayerStats::SetSelect(1);
  for (const Step& s : steps) {
    AwardTopThreeInsert(s.player, 0, 2, places, s.score);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(places[i].player, s.order[i]) << s.player << " place " << i;
  }
  EXPECT_EQ(AwardEntryAddress(a, 2, 0, 0), nullptr);
  EXPECT_EQ(AwardEntryAddress(a, 0, 7, 0), nullptr);
  EXPECT_EQ(AwardEntryAddress(a, 0, 0, 3), nullptr);
  EXPECT_EQ(AwardEntryAddress(a, 5, 6, 1), AwardEntryAddress(a, 0, 6, 1));
}

}  // namespace
