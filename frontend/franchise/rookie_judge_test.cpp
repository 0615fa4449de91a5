// The rookie's games judged: the spring's points and their caps, the status kept within
// 0-100, the coach's words by game and status, the spring's outcome, the season's rule by
// the result, and the line read only when he played.
#include <gtest/gtest.h>

#include "core/league_data.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "frontend/franchise/rookie_judge.h"
#include "frontend/roster/created_player.h"
#include "frontend/season/roster_ops.h"
#include "frontend/season/team_tables.h"
#include "tools/league_writer.h"

namespace {

// The judge keeps these numbers in its own unnamed namespace, so they are repeated here and must
// change together with it.
constexpr int kStatus = 61, kAbility = 62;

class RookieJudge : public ::testing::Test {
 protected:
  // With club 7 as the user's, a last winner of 7 means a win in the season cases and another
  // number a loss.
  void SetUp() override {
    league::Build();
    SettingSet(kSettingUser1Club, 7);
  }
  // Ability starts from 0, so the stored total must equal the points of the one game judged.
  static void Spring(int games, int length, int status) {
    SettingSet(kSettingGameMode, 1);
    SettingSet(kSettingDay, games);
    SettingSet(kSettingSeasonLength, length);
    SettingSet(kStatus, status);
    SettingSet(kAbility, 0);
  }
};

// Walks and stolen bases stay 0, so the expected numbers come from the other weights alone.
RookieLine Line(int ab, int h, int hr, int rbi, int k = 0, int e = 0) {
  RookieLine l;
  l.atBats = ab, l.hits = h, l.homeRuns = hr, l.runsBattedIn = rbi, l.strikeOuts = k, l.errors = e;
  return l;
}

// The first row weighs (8 + 13 + 12) / 4 = 8 for ability and (44 + 26 + 40) / 4 = 27 for status
// before the caps. The rows at 18 and 30 sit exactly on six times the game number, which earns the
// lowest of the three messages because that comparison is strict.
TEST_F(RookieJudge, SpringGamesEarnCappedPointsAndTheCoachSpeaksByStatus) {
  struct Case {
    const char* what;
    RookieLine line;
    int games, length, status;
    int a, s, after, coach, points;
  } cases[] = {
      {"2 H, 1 HR, 2 RBI: 8 and 27 capped", Line(4, 2, 1, 2), 1, 0, 0, 3, 12, 12, 108, 156},
      {"the same in a two-game spring", Line(4, 2, 1, 2), 1, 1, 0, 9, 36, 36, 108, 156},
      {"3 K and an error: -16 limited by status 10", Line(3, 0, 0, 0, 3, 1), 1, 0, 10, 0, -10, 0, 110, 169},
      {"status 95 and 12 more: reported 5", Line(4, 2, 1, 2), 2, 0, 95, 3, 5, 100, 111, 156},
      {"an empty line at 20: 6g < 20 < 11g, no points message", Line(0, 0, 0, 0), 3, 0, 20, 0, 0, 20, 115, -1},
      {"third game at 18: at 6g", Line(0, 0, 0, 0), 3, 0, 18, 0, 0, 18, 116, -1},
      {"fifth game at 30: 6g = 30", Line(0, 0, 0, 0), 5, 0, 30, 0, 0, 30, 122, -1},
  };
  for (const Case& c : cases) {
    // The judge writes status and ability back, so each case has to set them afresh.
    Spring(c.games, c.length, c.status);
    const RookieJudgement j = RookieGameJudge(c.line, 0);
    EXPECT_EQ(j.abilityPoints, c.a) << c.what;
    EXPECT_EQ(j.statusChange, c.s) << c.what;
    EXPECT_EQ(Setting(kStatus), c.after) << c.what;
    EXPECT_EQ(Setting(kAbility), c.a) << c.what;
    EXPECT_EQ(j.coachMessage, c.coach) << c.what;
    EXPECT_EQ(j.pointsMessage, c.points) << c.what;
    EXPECT_FALSE(j.made || j.failed) << c.what << ": the spring goes on";
  }
}

// An empty line changes nothing, so the starting status is the one judged. 50 and 49, then 36 and
// 35, stand on either side of the two limits, and length 2 ends the spring with its first game.
TEST_F(RookieJudge, TheLastSpringGameDecides) {
  struct Case {
    int games, length, status;
    int coach, made;
  } cases[] = {{6, 0, 50, 123, 1}, {6, 0, 49, 124, 0}, {6, 0, 36, 124, 0}, {6, 0, 35, 125, 0},
               {2, 1, 60, 123, 1}, {1, 2, 20, 125, 0}};
  for (const Case& c : cases) {
    Spring(c.games, c.length, c.status);
    const RookieJudgement j = RookieGameJudge(RookieLine{}, 0);
    EXPECT_EQ(j.coachMessage, c.coach) << "game " << c.games << " status " << c.status;
    EXPECT_EQ(j.made, c.made);
    EXPECT_EQ(j.failed, 1 - c.made);
  }
}

// The same 2 for 4 is worth 7 in both results: enough in a win, short of the 20 a loss asks for.
TEST_F(RookieJudge, SeasonGamesFollowTheClubsResult) {
  SettingSet(kSettingGameMode, 2);
  struct Case {
    const char* what;
    RookieLine line;
    int winner, status;
    int a, s, after, coach;
  } cases[] = {
      {"2 for 4 in a win: T 7", Line(4, 2, 0, 0), 7, 60, 1, 1, 61, 135},
      {"2 for 4 in a loss", Line(4, 2, 0, 0), 5, 60, 0, 0, 60, 138},
      {"0 for 4 with 4 K in a loss: T -14", Line(4, 0, 0, 0, 4), 5, 80, 0, -1, 79, 150},
      {"a great game in a loss at 100", Line(4, 4, 2, 4), 5, 100, 1, 1, 100, 154},
      {"below 50", Line(4, 2, 0, 0), 7, 40, 1, 1, 41, 155},
  };
  for (const Case& c : cases) {
    SettingSet(kSettingLastWinner, c.winner);
    SettingSet(kStatus, c.status);
    // Starting from 2 shows that the points are added to the total and do not replace it.
    SettingSet(kAbility, 2);
    // A roll of 3 leaves 0 modulo 3, so the table expects the first message of each kind.
    const RookieJudgement j = RookieGameJudge(c.line, 3);
    EXPECT_EQ(j.abilityPoints, c.a) << c.what;
    EXPECT_EQ(j.statusChange, c.s) << c.what;
    EXPECT_EQ(Setting(kStatus), c.after) << c.what;
    EXPECT_EQ(Setting(kAbility), 2 + c.a) << c.what;
    EXPECT_EQ(j.coachMessage, c.coach) << c.what;
  }
  // The roll picks among the three words of a kind.
  SettingSet(kSettingLastWinner, 7);
  SettingSet(kStatus, 60);
  // The status goes from 60 to 61; a gain in that band starts at 135, and 5 modulo 3 adds 2.
  EXPECT_EQ(RookieGameJudge(Line(4, 2, 0, 0), 5).coachMessage, 137);
}

// 2 and -2 stand for the larger values too, as the function does not tell steps beyond 1 apart.
TEST_F(RookieJudge, PointsMessagesByAbilityAndStatus) {
  const int a[3] = {2, 1, 0}, s[5] = {2, 1, 0, -1, -2};
  const int want[3][5] = {{156, 157, 158, 159, 160}, {161, 162, 163, 164, 165}, {166, 167, -1, 168, 169}};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 5; ++k) EXPECT_EQ(RookiePointsMessage(a[i], s[k]), want[i][k]) << a[i] << " " << s[k];
}

TEST_F(RookieJudge, HisLineIsReadOnlyWhenHePlayed) {
  // He plays for club 7: his own line is read.
  Roster_PlayerAtIndexSet(&LowMem_TeamB(7)->roster, 2, kRookieSlot);
  // He has to be on club 7's roster before this call, which prepares the two game teams from the
  // league table.
  GameTeamsPrepare(5, 7, 0, 0, 1);
  PlayerStats* line = PlayerStats::GetSet(LowMem_Player(kRookieSlot), 2);
  ASSERT_NE(line, nullptr);
  line->BattingAdd(1, 4);
  line->BattingAdd(11, 2);
  line->BattingAdd(23, 1);
  line->BattingAdd(31, 2);
  // Errors are entered on the fielding side: field 2 here is what the judge reads back as figure
  // 46.
  line->FieldingAdd(2, 1);
  const RookieLine read = RookieLineRead();
  EXPECT_EQ(read.atBats, 4);
  EXPECT_EQ(read.hits, 2);
  EXPECT_EQ(read.homeRuns, 1);
  EXPECT_EQ(read.runsBattedIn, 2);
  EXPECT_EQ(read.errors, 1);
  // The next game is between two other clubs: his link still points at a line that is now
  // another player's, and he is judged on nothing.
  GameTeamsPrepare(1, 2, 0, 0, 1);
  // These hits go to the line his link still reaches, so a read that skipped the check of the two
  // game teams would return them and fail below.
  PlayerStats::GetSet(LowMem_Player(kRookieSlot), 2)->BattingAdd(11, 3);
  const RookieLine none = RookieLineRead();
  EXPECT_EQ(none.hits, 0);
  EXPECT_EQ(none.atBats, 0);
}

}  // namespace
