// The league's day loop (sched_screen.cpp) and the events between days (day_events.cpp).
// (Named season_* so that it runs after the schedule-file tests of this program: the engine
// the season fixture starts for its generator stays up, and the disc can no longer be mounted
// once an engine runs.)
#include <gtest/gtest.h>

#include <vector>

#include "core/team_record.h"
#include "frontend/season/injuries.h"
#include "frontend/season/sched_screen.h"
#include "frontend/season/season_fixture.h"
#include "frontend/season/transaction_log.h"

namespace {

constexpr int kInjuries = 53, kTrades = 56, kProspectFlag = 69;

SchedScreen* Sched() { return SchedScreen_Instance(); }

int BookedOn(int day) {
  int n = 0;
  for (int club = 0; club < kClubCount; ++club) n += Sched()->GameBooked(club, day);
  return n / 2;
}

void QuietDays() {
  SettingSet(kInjuries, 0);
  SettingSet(kTrades, 0);
}

TEST(DayLoop, FiveGamesPendingTakeTwoCalls) {
  seasonfix::NewSeason(31, 2);
  QuietDays();
  SchedScreen* s = Sched();
  s->viewedClub = 0;
  s->viewedDay = 0;
  s->targetDay = 15;
  s->franchiseMovesDay = -1;
  // Book all but five of the other clubs' games of day 0 (15 games, one the viewed club's).
  int left = 14;
  for (int club = 0; club < kClubCount && left > 5; ++club) {
    ScheduleEntry e;
    s->EntryGet(club, 0, 14, &e);
    if (e.hasGame && e.home && club != 0 && e.opponent != 0) {
      s->GameSimulateAndBook(club, 0, e);
      --left;
    }
  }
  ASSERT_EQ(BookedOn(0), 9);
  SchedScreen::DayStep first = s->DaySimulate();
  EXPECT_EQ(first.done, 0);
  EXPECT_EQ(BookedOn(0), 13);
  EXPECT_EQ(Setting(kSettingDay), 0);
  SchedScreen::DayStep second = s->DaySimulate();
  EXPECT_EQ(second.done, 1);
  EXPECT_EQ(BookedOn(0), 15);  // the fifth, then the viewed club's
  EXPECT_EQ(Setting(kSettingDay), 1);
  EXPECT_EQ(s->viewedDay, 1);
}

TEST(DayLoop, AFourteenGameSeasonEndsOnDaySixteen) {
  seasonfix::NewSeason(32, 2);
  SchedScreen* s = Sched();
  s->viewedClub = 9;
  s->viewedDay = 0;
  s->targetDay = 15;
  // Each day takes one call per four of the other clubs' games, and one more that finds
  // them booked and plays the viewed club's game.
  int expected = 0;
  for (int day = 0; day < 16; ++day) {
    int others = 0;
    for (int club = 0; club < kClubCount; ++club) {
      ScheduleEntry e;
      s->EntryGet(club, day, 14, &e);
      others += e.hasGame && e.home && club != 9 && e.opponent != 9;
    }
    expected += others / 4 + 1;
  }
  int calls = 0, target = 0;
  while (!target && calls < 200) {
    SchedScreen::DayStep st = s->DaySimulate();
    target = st.atTarget;
    ++calls;
  }
  EXPECT_EQ(Setting(kSettingDay), 16);
  for (int club = 0; club < kClubCount; ++club) EXPECT_EQ(ClubRecord::Games(club), 14) << club;
  EXPECT_EQ(calls, expected);
}

TEST(DayEvents, TradesOnlyInTheirWeeksAndAtTheirOdds) {
  seasonfix::NewSeason(33, 0);
  seasonfix::SeasonPlay();
  TeamTable_Use(TeamTableId::kB);
  PlayerStats::SetSelect(1);
  SettingSet(kInjuries, 0);
  SettingSet(kTrades, 1);
  // A trade attempt starts by clearing the log: a marker record shows whether one ran.
  auto attempts = [](int day, int tries) {
    SettingSet(kSettingDay, day);
    int n = 0;
    for (int i = 0; i < tries; ++i) {
      TransactionLog::Clear();
      SeasonLog::Append(4, 0, 0, 1, 999);
      Sched()->DayEvents(0);
      n += SeasonLog::Count() != 1 || SeasonLog::Word(0, 2) != 999;
    }
    return n;
  };
  EXPECT_EQ(attempts(45, 60), 0);
  EXPECT_EQ(attempts(120, 60), 0);
  const int d104 = attempts(104, 240), d105 = attempts(105, 240);
  EXPECT_NEAR(d104, 60, 22);   // 1 in 4
  EXPECT_NEAR(d105, 120, 25);  // 1 in 2
}

TEST(DayEvents, InjuriesRunDownAndLastTheirDays) {
  seasonfix::NewSeason(34, 2);
  PlayerStats::SetSelect(1);
  PlayerStats* a = LowMem_SeasonStats(10);
  PlayerStats* b = LowMem_SeasonStats(11);
  a->BytePairAdd(0, 12);
  a->BytePairAdd(1, 1);
  b->BytePairAdd(0, 20);
  b->BytePairAdd(1, 3);
  PlayerStats::SetSelect(0);  // the permanent set shown: the days still run in the season's
  Sched()->InjuryDaysCount();
  EXPECT_EQ(PlayerStats::Selected(), 0);
  EXPECT_EQ(a->BytePairAdd(0, 0), 0);
  EXPECT_EQ(a->BytePairAdd(1, 0), 0);
  EXPECT_EQ(b->BytePairAdd(0, 0), 20);
  EXPECT_EQ(b->BytePairAdd(1, 0), 2);
  struct Case {
    int kind, days;
  } cases[] = {{0, 5}, {6, 5}, {7, 10}, {11, 10}, {12, 15}, {16, 15}, {17, 20}, {21, 20}, {22, 25}, {26, 25}, {27, 30}, {31, 30}};
  for (const Case& c : cases) EXPECT_EQ(InjuryDaysOfKind(c.kind), c.days) << c.kind;
}

// Runs the day's events many times on a played league with injuries on and trades off,
// each time from the same league, and returns what came of each.
struct Injury {
  int result, player, club, kind, days, place;
};
std::vector<Injury> InjuriesOn(int day, int tries, int user = 255) {
  TeamTable_Use(TeamTableId::kB);
  PlayerStats::SetSelect(1);
  SettingSet(kInjuries, 1);
  SettingSet(kTrades, 0);
  SettingSet(kSettingUser1Club, user);
  SettingSet(kSettingDay, day);
  std::vector<uint8_t> saved(LowMem(), LowMem() + kLowMemSize);
  std::vector<Injury> out;
  for (int i = 0; i < tries; ++i) {
    std::copy(saved.begin(), saved.end(), LowMem());
    SettingSet(kSettingDay, day);
    Sched()->injuredPlayer = -1;
    const int r = Sched()->DayEvents(0);
    const int id = Sched()->injuredPlayer;
    Injury inj{r, id, Sched()->injuredClub, 0, 0, -1};
    if (id >= 0) {
      inj.kind = LowMem_SeasonStats(id)->BytePairAdd(0, 0);
      inj.days = LowMem_SeasonStats(id)->BytePairAdd(1, 0);
      inj.place = LowMem_TeamB(inj.club)->roster.SlotOf(id);
    }
    out.push_back(inj);
  }
  return out;
}

TEST(DayEvents, InjuriesStrikeAsTheirClubAndPlaceSay) {
  seasonfix::NewSeason(35, 0);
  seasonfix::SeasonPlay();
  // Every club injury-prone, so that most tries injure someone.
  for (int id = 0; id < kPlayerCount; ++id) LowMem_Player(id)->Ratings()[15] = 3;
  int seen[8] = {};
  for (const Injury& i : InjuriesOn(40, 300, 4)) {
    ++seen[i.result];
    if (i.result == 0) continue;
    ASSERT_GE(i.player, 0);
    // A drawn kind 0 is the healthy state: nobody is left "injured" with kind 0.
    EXPECT_NE(i.kind, 0);
    EXPECT_EQ(i.days, InjuryDaysOfKind(i.kind));
    const PlayerRecord* p = LowMem_Player(i.player);
    const bool user = i.club == 4;
    switch (i.result) {
      case 3: EXPECT_FALSE(user); break;
      case 4: EXPECT_TRUE(user); EXPECT_GE(i.place, 10); break;
      case 5: EXPECT_TRUE(user); EXPECT_EQ(p->Position(), 0); break;
      case 6: EXPECT_TRUE(user); EXPECT_GE(i.place, 10); break;  // swapped out of the line-up
      default: ADD_FAILURE() << i.result;
    }
    // A line-up player hurt is replaced: nobody injured stays in the first ten places.
    EXPECT_TRUE(i.place >= 10 || i.result == 5) << i.result;
  }
  EXPECT_GT(seen[3], 0);
  EXPECT_GT(seen[0], 0);
}

TEST(DayEvents, PronenessBoundsTheKindsDrawn) {
  seasonfix::NewSeason(39, 0);
  seasonfix::SeasonPlay();
  struct Case {
    int proneness, kindsBelow;
  } cases[] = {{0, 0}, {1, 12}, {2, 22}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.proneness);
    for (int id = 0; id < kPlayerCount; ++id) LowMem_Player(id)->Ratings()[15] = static_cast<uint8_t>(c.proneness);
    int hurt = 0;
    for (const Injury& i : InjuriesOn(40, 150)) {
      if (i.result == 0) continue;
      ++hurt;
      EXPECT_LT(i.kind, c.kindsBelow);
    }
    if (c.proneness == 0) EXPECT_EQ(hurt, 0);
    else EXPECT_GT(hurt, 0);
  }
}

TEST(DayEvents, NoInjuryOutlastsTheSeasonAndCrowdedSickBaysAreSpared) {
  seasonfix::NewSeason(36, 0);
  seasonfix::SeasonPlay();
  for (int id = 0; id < kPlayerCount; ++id) LowMem_Player(id)->Ratings()[15] = 3;
  // Twenty days before the end only injuries shorter than twenty days may strike.
  for (const Injury& i : InjuriesOn(188 - 20, 200)) EXPECT_LT(i.days, 20);
  // Three hurt on every club but club 8: every new injury is club 8's.
  for (int club = 0; club < kClubCount; ++club) {
    if (club == 8) continue;
    for (int k = 0; k < 3; ++k) LowMem_SeasonStats(LowMem_TeamB(club)->roster.PlayerAtSlot(20 + k))->BytePairAdd(0, 7);
  }
  int hits = 0;
  for (const Injury& i : InjuriesOn(40, 200)) {
    if (i.result == 0) continue;
    ++hits;
    EXPECT_EQ(i.club, 8);
  }
  EXPECT_GT(hits, 0);
}

TEST(DayEvents, AProspectBreaksOutUserOnesFirst) {
  seasonfix::NewSeason(37, 2);
  SettingSet(kSettingUser1Club, 2);
  SettingSet(kSettingUser2Club, 3);
  SettingSet(kInjuries, 0);
  SettingSet(kTrades, 0);
  PlayerStats::SetSelect(1);
  const int p1 = 28 * 2 + 26, p2 = 28 * 3 + 26;
  for (int id : {p1, p2}) {
    LowMem_Player(id)->b[kProspectFlag] = 1;
    LowMem_SeasonStats(id)->BattingAdd(0, 14);
  }
  EXPECT_EQ(Sched()->DayEvents(0), 7);
  EXPECT_EQ(Sched()->breakoutPlayer, p1);
  EXPECT_EQ(LowMem_Player(p1)->b[kProspectFlag], 0);
  EXPECT_EQ(LowMem_Player(p2)->b[kProspectFlag], 1);
  const uint8_t* r = LowMem_Player(p1)->Ratings();
  for (int k : {0, 1, 2, 3, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21}) {
    EXPECT_GE(r[k], 90) << k;
    EXPECT_LE(r[k], 99) << k;
  }
  EXPECT_EQ(Sched()->DayEvents(0), 7);
  EXPECT_EQ(Sched()->breakoutPlayer, p2);
  // Franchise mode has no breakouts.
  LowMem_Player(p1)->b[kProspectFlag] = 1;
  SettingSet(kSettingGameMode, 9);
  EXPECT_EQ(Sched()->DayEvents(0), 0);
}

TEST(DayEvents, AnOfferWaitsForTheUserAndAComputerTradeIsCarriedOutAtOnce) {
  seasonfix::NewSeason(38, 0);
  seasonfix::SeasonPlay();
  TeamTable_Use(TeamTableId::kB);
  PlayerStats::SetSelect(1);
  SettingSet(kSettingDay, 60);
  SettingSet(kSettingUser1Club, 5);
  int result = 0;
  for (int i = 0; i < 50 && result != 2; ++i) result = Sched()->ComputerTrade(1, 0);
  ASSERT_EQ(result, 2);
  EXPECT_EQ(SeasonLog::Word(0, 0), 2);
  EXPECT_EQ(SeasonLog::Word(0, 1), 60);
  EXPECT_EQ(SeasonLog::Word(0, 9), 5);
  const int given = SeasonLog::Word(0, 2), asked = SeasonLog::Word(0, 5);
  const int offering = SeasonLog::Word(0, 8);
  EXPECT_GE(LowMem_TeamB(5)->roster.SlotOf(asked), 0);  // nothing moved yet
  Sched()->TradeOfferAnswer(1);
  EXPECT_GE(LowMem_TeamB(5)->roster.SlotOf(given), 0);
  EXPECT_GE(LowMem_TeamB(offering)->roster.SlotOf(asked), 0);
  EXPECT_EQ(TradeList::Word(0, 1), offering);
  EXPECT_EQ(TradeList::Word(0, 5), 5);

  for (int i = 0; i < 50 && result != 1; ++i) result = Sched()->ComputerTrade(0, 0);
  ASSERT_EQ(result, 1);
  const int a = SeasonLog::Word(0, 8), b = SeasonLog::Word(0, 9);
  EXPECT_NE(b, 5);
  EXPECT_GE(LowMem_TeamB(b)->roster.SlotOf(SeasonLog::Word(0, 2)), 0);
  EXPECT_GE(LowMem_TeamB(a)->roster.SlotOf(SeasonLog::Word(0, 5)), 0);
}

}  // namespace
