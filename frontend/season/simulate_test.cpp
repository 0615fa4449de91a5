/*
 * Plays games between two small clubs whose rates are zero except for those a case is about, so
 * each result can be traced to one need. A case calls TwoClubs, sets its rates with Ratio, then
 * calls Play; the order matters, because TwoClubs clears the ratio table and reseeds the
 * generator. Results are read from the line score, the players' set 2 and the simulator's public
 * scratch state. The last cases check the needs, the ratios and the season form directly.
 */
#include "frontend/season/simulate.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "frontend/season/player_ratings.h"
#include "frontend/season/team_tables.h"
#include "src/Audio/random_mt.h"

namespace {

constexpr int kVisitors = 0, kHome = 1;

// A club's players sit in blocks of 30: home starter 30, batters 31-39, reliever 40.
int Starter(int club) { return club * 30; }
int Batter(int club, int place) { return club * 30 + place; }  // places 1..9
int Reliever(int club) { return club * 30 + 10; }

void Ratio(int player, int index, float value) { RatioTable::Set(RatioTable::Record(player), index, value); }

// Two clubs of table B with a starter, nine batters and (optionally) one reliever; every
// rate zero until a case sets it.
void TwoClubs(bool relievers) {
  LowMem_ColdStart();
  std::memset(RatioTable::Create(), 0, RatioTable::kBytes);
  for (int club : {kVisitors, kHome}) {
    Roster& r = LowMem_TeamB(club)->roster;
    r.Clear();
    LowMem_Player(Starter(club))->AttrSet(PlayerRecord::kPosition, 0);
    r.Insert(0, Starter(club), 0);
    for (int place = 1; place <= 9; ++place) {
      LowMem_Player(Batter(club, place))->AttrSet(PlayerRecord::kPosition, place);
      r.Insert(0, Batter(club, place), place);
    }
    if (relievers) {
      PlayerRecord* p = LowMem_Player(Reliever(club));
      p->AttrSet(PlayerRecord::kPosition, 0);
      p->AttrSet(PlayerRecord::kPitcherRole, 1);
      r.Insert(3, Reliever(club), -1);
      Ratio(Reliever(club), 35, 1.0f);  // wants to pitch every game
      // With the starter's 18 below, the shares come out at 18 and 9 outs, exactly a whole game.
      Ratio(Reliever(club), 55, 9.0f);
    }
    for (int place = 1; place <= 9; ++place) Ratio(Batter(club, place), 0, 1.0f);
    Ratio(Starter(club), 55, 18.0f);
  }
  SettingSet(kSettingAwayClub, kVisitors);
  SettingSet(kSettingHomeClub, kHome);
  SettingSet(kSettingGameType, 0);
  SettingSet(kSettingDhRule, 1);
  SettingSet(kSettingStadium, 0);
  Random_Seed(7);
}

// GameSimulate stores the visitors' total in byte 61 and the home club's in byte 127.
int Runs(int side) { return LowMem_LineScore()[side == 0 ? 61 : 127]; }
PlayerStats* Line(int player) { return PlayerStats::GetSet(LowMem_Player(player), 2); }

// The teams must be prepared first, as GameSimulate adds to the set 2 lines it finds.
void Play() {
  GameTeamsPrepare(kHome, kVisitors, 0, 0, 1);
  Simulate_Instance()->GameSimulate();
}

TEST(Simulate, EqualMarginsGoToTheVisitors) {
  // Nobody is owed a win or a loss: both margins are 0.
  TwoClubs(false);
  Play();
  EXPECT_GT(Runs(0), Runs(1));
  // A home starter owed wins tips it.
  TwoClubs(false);
  Ratio(Starter(kHome), 39, 0.6f);
  // The home win weight comes from ratio 40 alone; 39, the total rate, serves to pick the winning
  // pitcher.
  Ratio(Starter(kHome), 40, 0.5f);
  Play();
  EXPECT_GT(Runs(1), Runs(0));
  EXPECT_EQ(Line(Starter(kHome))->Pitching(4), 1);
  EXPECT_EQ(Line(Starter(kHome))->Pitching(5), 1);
  EXPECT_EQ(Line(Starter(kVisitors))->Pitching(7), 1);
}

// A rate of 5.0 after no games gives a need of 5, well above the limit of 1, so the reliever alone
// decides between the two cases: the shutout needs a staff of one.
TEST(Simulate, ShutoutsNeedAStarterWhoPitchedTheWholeGame) {
  struct Case {
    bool reliever;
    bool shutout;
  } cases[] = {{false, true}, {true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reliever);
    TwoClubs(c.reliever);
    Ratio(Starter(kHome), 39, 0.6f);
    Ratio(Starter(kHome), 40, 0.5f);
    Ratio(Starter(kHome), 38, 5.0f);  // owed shutouts
    Play();
    const Simulate* s = Simulate_Instance();
    EXPECT_EQ(s->staff[1][1].id, c.reliever ? Reliever(kHome) : -1);
    EXPECT_EQ(Line(Starter(kHome))->Pitching(3), c.shutout ? 1 : 0);
    if (c.shutout) EXPECT_EQ(Runs(0), 0);
    else EXPECT_GE(Runs(0), 1);
    EXPECT_GT(Runs(1), Runs(0));
  }
}

// The need must be strictly above 0, so a rate of 0.0 isn't owed while 0.05 is. Then the starter
// works all 27 outs and the reliever's entry stays -1.
TEST(Simulate, CompleteGamesOnlyWhenOwedOne) {
  struct Case {
    float rate;
    bool complete;
  } cases[] = {{0.0f, false}, {-0.5f, false}, {0.05f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    TwoClubs(true);
    Ratio(Starter(kHome), 36, c.rate);
    Play();
    const Simulate* s = Simulate_Instance();
    EXPECT_EQ(Line(Starter(kHome))->Pitching(2), c.complete ? 1 : 0);
    EXPECT_EQ(s->staff[1][0].outs >= 27, c.complete);
    EXPECT_EQ(s->staff[1][1].id, c.complete ? -1 : Reliever(kHome));
  }
}

// Runs, runs batted in and home runs are booked only in the loop over the side's runs, so they
// stay 0 here whatever is owed, while strikeouts, walks and at bats follow their own needs.
TEST(Simulate, AShutOutSideStillBooksItsOtherEvents) {
  TwoClubs(false);
  Ratio(Starter(kHome), 39, 0.6f);
  Ratio(Starter(kHome), 40, 0.5f);
  Ratio(Starter(kHome), 38, 5.0f);
  Ratio(Starter(kHome), 53, 6.0f);  // strikeouts
  Ratio(Starter(kHome), 52, 2.0f);  // walks
  for (int place = 1; place <= 9; ++place) {
    int b = Batter(kVisitors, place);
    Ratio(b, 2, 4.0f);   // at bats
    Ratio(b, 8, 1.5f);   // hits
    Ratio(b, 1, 0.8f);   // runs
    Ratio(b, 14, 0.8f);  // runs batted in
    Ratio(b, 17, 0.5f);  // home runs
    Ratio(b, 24, 1.0f);  // strikeouts
    Ratio(b, 25, 0.5f);  // walks
  }
  Play();
  ASSERT_EQ(Runs(0), 0);
  int runs = 0, rbi = 0, homeRuns = 0, strikeouts = 0, atBats = 0, walks = 0;
  for (int place = 1; place <= 9; ++place) {
    PlayerStats* l = Line(Batter(kVisitors, place));
    runs += l->Batting(30);
    rbi += l->Batting(31);
    homeRuns += l->Batting(23);
    strikeouts += l->Batting(36);
    atBats += l->Batting(1);
    walks += l->Batting(37);
  }
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(rbi, 0);
  EXPECT_EQ(homeRuns, 0);
  EXPECT_EQ(strikeouts, 6);
  // Six batters take a strikeout each and have 3 at bats left, the other three have 4: 6 + 18 + 12
  // = 36, above the bound of 33.
  EXPECT_GE(atBats, 6 + 9 * 3);
  EXPECT_EQ(walks, 2);
  PlayerStats* pitcher = Line(Starter(kHome));
  EXPECT_EQ(pitcher->Pitching(19), 0);
  EXPECT_EQ(pitcher->Pitching(22), 6);
  EXPECT_EQ(pitcher->Pitching(12), atBats);
}

TEST(Simulate, OutsAreSpreadOverTheStaffAndMadeUpToAWholeGame) {
  // Starter 16 outs a game and two relievers 8 each: 27 x 16/32 = 13.5 -> 13, 6 and 6 make
  // 25, so the starter (the highest rate) takes 3 more.
  TwoClubs(true);
  Roster& r = LowMem_TeamB(kHome)->roster;
  // Player 20 is free: the visitors use 0-10 and the home club 30-40.
  int second = 20;
  PlayerRecord* p = LowMem_Player(second);
  p->AttrSet(PlayerRecord::kPosition, 0);
  p->AttrSet(PlayerRecord::kPitcherRole, 1);
  r.Insert(3, second, -1);
  // The needs are 2.0 and 1.5 games: this pitcher sorts first, and the other still passes the
  // limit of 1.0 for further relievers.
  Ratio(second, 35, 2.0f);
  Ratio(Reliever(kHome), 35, 1.5f);
  Ratio(Starter(kHome), 55, 16.0f);
  Ratio(Reliever(kHome), 55, 8.0f);
  Ratio(second, 55, 8.0f);
  Play();
  const Simulate* s = Simulate_Instance();
  EXPECT_EQ(s->staff[1][0].outs, 16);
  EXPECT_EQ(s->staff[1][1].id, second);
  EXPECT_EQ(s->staff[1][1].outs, 6);
  EXPECT_EQ(s->staff[1][2].outs, 6);
  EXPECT_EQ(Line(Starter(kHome))->Pitching(24), 16);
  // Stamina starts at 100; role 0 pays 5 an out, role 1 pays 10.
  EXPECT_EQ(Line(Starter(kHome))->Pitching(25), 100 - 16 * 5);
  EXPECT_EQ(Line(Reliever(kHome))->Pitching(25), 100 - 6 * 10);
}

TEST(Simulate, DamagedRostersAndClubsPlayWhatIsThere) {
  // Player ids past the 865 records and a group count beyond its places, as a damaged save
  // could hold them, and a visiting club number past the table.
  TwoClubs(true);
  Roster& r = LowMem_TeamB(kHome)->roster;
  // An id without a player record must be passed over when candidates are gathered, without ending
  // the search.
  r.RemoveAt(0, 4);
  r.Insert(0, 5000, 4);
  r.Insert(3, -7, -1);
  r.b[46] = 99;  // the bullpen's count word
  Play();
  EXPECT_EQ(Simulate_Instance()->staff[1][1].id, Reliever(kHome));
  for (const Simulate::OrderEntry& o : Simulate_Instance()->order[1]) EXPECT_NE(o.id, 5000);
  EXPECT_NE(Runs(0), Runs(1));
  // This side gets no starter and no batters, so its entries stay -1 and StatLinesWrite returns
  // early for both pairings.
  SettingSet(kSettingAwayClub, 77);
  GameTeamsPrepare(kHome, 77, 0, 0, 1);
  Simulate_Instance()->GameSimulate();
  EXPECT_EQ(Simulate_Instance()->staff[0][0].id, -1);
  EXPECT_EQ(Simulate_Instance()->order[0][0].id, -1);
}

TEST(Simulate, NeedsOfKindsWithoutARatioAreRefused) {
  TwoClubs(false);
  GameTeamsPrepare(kHome, kVisitors, 0, 0, 1);
  Simulate* sim = Simulate_Instance();
  // Batting kind 3 and pitching counter 14 are marked -1 in the tables; 52 and 25 lie just past
  // their ends.
  struct Case {
    bool batter;
    int kind;
    const char* message;
  } cases[] = {
      {true, 3, "Error!  Couldn't convert batter stat type to ratio stat type.  Simulator -> GetBatterNeed\n"},
      {true, 52, "Error!  Couldn't convert batter stat type to ratio stat type.  Simulator -> GetBatterNeed\n"},
      {false, 14, "Error!  Couldn't convert pitcher stat type to ratio stat type.  Simulator -> GetPitcherNeed\n"},
      {false, 25, "Error!  Couldn't convert pitcher stat type to ratio stat type.  Simulator -> GetPitcherNeed\n"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    float need = c.batter ? sim->BatterNeed(Batter(kHome, 1), c.kind) : sim->PitcherNeed(Starter(kHome), c.kind, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message) << c.kind;
    EXPECT_EQ(need, 0.0f);
  }
  // A kind with a ratio: rate x (games + 1) less this game's and the season's counts.
  Ratio(Batter(kHome, 1), 2, 4.0f);
  // Nine games played make this the tenth: 40 at bats due less 30 + 2 gives 8.
  LowMem_SeasonStats(Batter(kHome, 1))->BattingAdd(0, 9);
  LowMem_SeasonStats(Batter(kHome, 1))->BattingAdd(1, 30);
  PlayerStats::GetSet(LowMem_Player(Batter(kHome, 1)), 2)->BattingAdd(1, 2);
  EXPECT_FLOAT_EQ(sim->BatterNeed(Batter(kHome, 1), 1), 4.0f * 10 - 32);
  // Away wins are the wins less the home wins, scaled by the stamina left.
  Ratio(Starter(kHome), 39, 0.5f);
  Ratio(Starter(kHome), 40, 0.2f);
  // Takes stamina from 100 to 50, so the flag halves the rate of 0.5 - 0.2 = 0.3 to 0.15.
  PlayerStats::GetSet(LowMem_Player(Starter(kHome)), 2)->PitchingAdd(25, -50);
  EXPECT_FLOAT_EQ(sim->PitcherNeed(Starter(kHome), 6, 1), 0.3f * 0.5f);
  EXPECT_FLOAT_EQ(sim->PitcherNeed(Starter(kHome), 6, 0), 0.3f);
}

TEST(Simulate, SeasonFormMovesRatesButNotInFranchiseMode) {
  TwoClubs(true);
  const float form = 0.04f;
  uint32_t bits;
  std::memcpy(&bits, &form, 4);
  // With all ratios at 0.5 a changed value shows the form alone: 0.04 either way for the role 0
  // starter, a tenth of it for the role 1 reliever, nothing on ratio 43 or in mode 9.
  for (int id : {Starter(kHome), Reliever(kHome), Batter(kHome, 1)}) {
    LowMem_Player(id)->WordSet(76, bits);
    for (int i = 0; i < 56; ++i) Ratio(id, i, 0.5f);
  }
  Simulate* sim = Simulate_Instance();
  struct Case {
    int mode, player, index;
    float value;
  } cases[] = {
      {2, Starter(kHome), 39, 0.54f}, {2, Starter(kHome), 41, 0.46f}, {2, Reliever(kHome), 40, 0.504f},
      {2, Starter(kHome), 43, 0.5f},  {9, Starter(kHome), 39, 0.5f},  {9, Starter(kHome), 42, 0.5f},
  };
  for (const Case& c : cases) {
    SettingSet(kSettingGameMode, c.mode);
    EXPECT_FLOAT_EQ(sim->PitcherRatio(c.player, c.index), c.value) << c.mode << " " << c.index;
  }
  // Mode 9 is still set from the last case; BatterRatio doesn't read the mode, so the form
  // applies.
  for (int index : {8, 14, 17, 21, 22, 32}) EXPECT_FLOAT_EQ(sim->BatterRatio(Batter(kHome, 1), index), 0.54f);
  for (int index : {1, 2, 23}) EXPECT_FLOAT_EQ(sim->BatterRatio(Batter(kHome, 1), index), 0.5f);
}

TEST(Simulate, SameSeedSameGame) {
  auto play = [] {
    TwoClubs(true);
    for (int place = 1; place <= 9; ++place) Ratio(Batter(kHome, place), 1, 0.4f);
    Play();
    // Comparing the whole memory block also catches anything the first run leaves behind that
    // TwoClubs doesn't reset.
    return std::vector<uint8_t>(LowMem(), LowMem() + kLowMemSize);
  };
  EXPECT_EQ(play(), play());
}

TEST(Simulate, SeasonFormFollowsTheConsistencyClass) {
  LowMem_ColdStart();
  Random_Seed(3);
  SettingSet(kSettingSeasonNumber, 0);
  Simulate::SeasonFormSet();
  // A season other than 0 doesn't redraw the classes, so the two set below survive the call.
  SettingSet(kSettingSeasonNumber, 4);
  LowMem_Player(1)->AttrSet(66, 1);  // improving: mean 0.04, spread 0.03
  LowMem_Player(2)->AttrSet(66, 200);  // a retired player's club: neutral
  Simulate::SeasonFormSet();
  for (int id = 0; id < kPlayerCount; ++id) EXPECT_LE(LowMem_Player(id)->Attr(66), 200);
  auto form = [](int id) {
    uint32_t w = LowMem_Player(id)->Word(76);
    float f;
    std::memcpy(&f, &w, 4);
    return f;
  };
  EXPECT_GE(form(1), 0.01f - 1e-6f);
  EXPECT_LE(form(1), 0.07f + 1e-6f);
  // Class 200 is treated as 0: mean 0, spread 0.05.
  EXPECT_GE(form(2), -0.05f - 1e-6f);
  EXPECT_LE(form(2), 0.05f + 1e-6f);
}

}  // namespace
