/*
 * Checks seeding, tie-breaking and the series records by setting club standings, running the
 * seeding and reading the packed fields back. Standings writes a full set of club records and
 * SeriesOf turns a stored series into a comparable pairing. The other tests work from a cold
 * start, where no club has played, or on raw series bytes.
 */
#include "frontend/season/playoff_seeding.h"

#include <gtest/gtest.h>

#include <map>

#include "core/league_data.h"
#include "frontend/season/team_tables.h"

namespace {

// Records of clubs: wins of 100 games; clubs not named win 30 of 100 (club 29 30 of 100 too).
void Standings(const std::map<int, int>& wins) {
  // The cold start comes first because it would wipe records written before it.
  LowMem_ColdStart();
  for (int club = 0; club < kClubCount; ++club) {
    uint8_t* r = ClubRecord::Get(club);
    r[ClubRecord::kGames] = 100;
    auto it = wins.find(club);
    // Clubs not in the map win 30 to 36 games, fewer than the lowest named club's 55, so they
    // cannot take a seed from a named club.
    r[ClubRecord::kWins] = static_cast<uint8_t>(it == wins.end() ? 30 + club % 7 : it->second);
  }
}

struct Pairing {
  int a, b;
  bool aWild, bWild;
};

// Fields 1 and 2 are the clubs, 8 and 9 their wild-card flags.
Pairing SeriesOf(int k) {
  return {PlayoffSeries::Field(k, 1), PlayoffSeries::Field(k, 2), PlayoffSeries::Field(k, 8) != 0,
          PlayoffSeries::Field(k, 9) != 0};
}

TEST(PlayoffSeeding, WildCardAndPairings) {
  struct Case {
    const char* what;
    std::map<int, int> wins;
    Pairing expect[4];
  } cases[] = {
      {"wild cards from the best winners' divisions meet the third winners' opponents",
       {{0, 70}, {1, 65}, {5, 60}, {10, 55}, {14, 72}, {15, 71}, {19, 62}, {25, 58}},
       {{0, 10, false, false}, {5, 1, false, true}, {14, 25, false, false}, {19, 15, false, true}}},
      {"wild cards from the second winners' divisions meet the best winners",
       {{0, 70}, {6, 65}, {5, 60}, {10, 55}, {14, 72}, {26, 71}, {19, 62}, {25, 58}},
       {{0, 5, false, true}, {6, 10, false, false}, {14, 25, false, true}, {26, 19, false, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // In the first row club 1 shares club 0's division, so it is sent to club 5. In the second,
    // wild card 5 shares club 6's division and may meet club 0.
    Standings(c.wins);
    int seeds[8];
    PlayoffSeedingBuild(seeds);
    for (int k = 0; k < 4; ++k) {
      Pairing p = SeriesOf(k);
      EXPECT_EQ(p.a, c.expect[k].a) << k;
      EXPECT_EQ(p.b, c.expect[k].b) << k;
      EXPECT_EQ(p.aWild, c.expect[k].aWild) << k;
      EXPECT_EQ(p.bWild, c.expect[k].bWild) << k;
      EXPECT_EQ(PlayoffSeries::Field(k, 0), 1);
      // 31 in field 5 means the series has no winner yet.
      EXPECT_EQ(PlayoffSeries::Field(k, 5), 31);
    }
    // The later rounds must stay out of play and without clubs until winners reach them.
    for (int k = 4; k < 7; ++k) {
      EXPECT_EQ(PlayoffSeries::Field(k, 0), 0);
      EXPECT_EQ(PlayoffSeries::Field(k, 1), 31);
    }
    EXPECT_EQ(Setting(kSettingPlayoffSeries), 0);
  }
}

TEST(PlayoffSeeding, ClubsWithoutGamesAndTiesHaveAnOrder) {
  LowMem_ColdStart();  // nobody has played: every percentage is .000
  EXPECT_EQ(ClubWinPercentGet(3), 0.0f);
  SettingSet(kSettingUser1Club, 3);
  SettingSet(kSettingUser2Club, 27);
  // The comparison is a strict order: antisymmetric, and the users first, then by number.
  for (int a = 0; a < kClubCount; ++a)
    for (int b = 0; b < kClubCount; ++b) {
      // With a equal to b this demands 0, the one case where 0 is allowed.
      EXPECT_EQ(PlayoffSeedCompare(a, b), -PlayoffSeedCompare(b, a)) << a << " " << b;
      if (a != b) {
        EXPECT_NE(PlayoffSeedCompare(a, b), 0);
      }
    }
  EXPECT_LT(PlayoffSeedCompare(3, 0), 0);
  EXPECT_LT(PlayoffSeedCompare(27, 4), 0);
  // Both are users' clubs, so the lower number decides.
  EXPECT_LT(PlayoffSeedCompare(3, 27), 0);
  int seeds[8];
  PlayoffSeedingBuild(seeds);
  // The order is 3, 27, 0, 1 and so on. Club 3 wins its division, which leaves club 0 as wild
  // card; club 27 wins its own and sorts ahead of 14 and 19, and club 15 is the second league's
  // wild card.
  const int expect[8] = {3, 5, 10, 0, 27, 14, 19, 15};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(seeds[i], expect[i]) << i;
}

TEST(PlayoffSeries, ResetScoresAndTheFinal) {
  LowMem_ColdStart();
  uint8_t* s = PlayoffSeries::Get(2);
  // With every bit set beforehand, a field or run byte that Reset misses shows up.
  std::fill(s, s + 20, 0xFF);
  PlayoffSeries::Reset(s);
  const int fresh[10] = {0, 31, 31, 0, 0, 31, 0, 0, 0, 0};
  for (int f = 0; f < 10; ++f) EXPECT_EQ(PlayoffSeries::Field(2, f), fresh[f]) << f;
  for (int i = 4; i < 18; ++i) EXPECT_EQ(s[i], 0);
  // The first byte after the runs must survive.
  EXPECT_EQ(s[18], 0xFF);
  PlayoffSeries::GameRunsSet(s, 3, 1, 7);
  PlayoffSeries::GameRunsSet(s, 3, 0, 2);
  PlayoffSeries::GameRunsSet(s, 7, 0, 9);  // no game 7: nothing
  // Game 3 starts at byte 4 + 2 x 3 = 10, side 1 first.
  EXPECT_EQ(s[10], 7);
  EXPECT_EQ(s[11], 2);
  EXPECT_EQ(PlayoffSeries::GameRunsGet(s, 3, 1), 7);
  // A side other than 1 reads the second byte, so 5 gives the same as 0.
  EXPECT_EQ(PlayoffSeries::GameRunsGet(s, 3, 5), 2);
  EXPECT_EQ(PlayoffSeries::GameRunsGet(s, -1, 1), 0);
  EXPECT_EQ(s[18], 0xFF);

  // Puts the whole tree in play first, so the marks cleared by the final's set-up can be seen.
  for (int k = 0; k < 7; ++k) PlayoffSeries::FieldSet(k, 0, 1);
  PlayoffFinalSeriesSetUp(12, 22);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(PlayoffSeries::Field(k, 0), 0);
  EXPECT_EQ(PlayoffSeries::Field(6, 0), 1);
  EXPECT_EQ(PlayoffSeries::Field(6, 1), 12);
  EXPECT_EQ(PlayoffSeries::Field(6, 2), 22);
  EXPECT_EQ(Setting(kSettingPlayoffSeries), 6);
  PlayoffTree::Clear();
  for (int k = 0; k < 7; ++k) EXPECT_EQ(PlayoffSeries::Field(k, 5), 31);
}

}  // namespace
