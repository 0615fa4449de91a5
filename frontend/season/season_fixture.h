// Shared by the season tests and the season benchmark: the made-up league of the sample disc
// set up for a new season in the league data block, and a whole season played through the
// schedule screen's simulation and booking.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/league_data.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "frontend/roster/offseason_screen.h"
#include "frontend/season/player_ratings.h"
#include "frontend/season/sched_screen.h"
#include "frontend/season/simulate.h"
#include "frontend/season/season_work_buffer.h"
#include "frontend/season/transaction_log.h"
#include "frontend/season/team_tables.h"
#include "src/Audio/random_mt.h"
#include "tools/league_writer.h"
#include "vevuz/plugin/random/rprandom_testkit.h"

namespace seasonfix {

// The league as the front end has it after start-up and a season's reset. `lengthSetting`
// is settings byte 49 (0 162 games, 1 29, 2 14).
inline void NewSeason(uint32_t seed, int lengthSetting = 0) {
  league::Build();
  std::memcpy(TeamTableTemplate::Create(), LowMem_TeamA(0), TeamTableTemplate::kBytes);
  league::RatiosBuild(RatioTable::Create());
  SchedScreen* sched = SchedScreen_Instance();
  for (int i = 0; i < SchedScreen::kSchedules; ++i)
    league::ScheduleBuild(SchedScreen::kGames[i], SchedScreen::kDays[i], sched->Schedule(SchedScreen::kGames[i]));
  TeamTablesReset(2);
  ClubsResultsReset();
  SettingSet(kSettingGameType, 0);
  SettingSet(kSettingGameMode, 2);
  SettingSet(kSettingSeasonLength, lengthSetting);
  SettingSet(kSettingDay, 0);
  SettingSet(kSettingSeasonNumber, 0);
  SettingSet(kSettingUser1Club, 255);
  SettingSet(kSettingUser2Club, 255);
  Random_Seed(seed);
  rprandomkit::EnsureRandomEngine();
  RpRandomSeedSet(seed);
  Simulate::SeasonFormSet();
}

// Simulates and books every game of the season, day by day, as the league's day loop does.
inline void SeasonPlay() {
  SchedScreen* sched = SchedScreen_Instance();
  const int games = SchedScreen::SeasonLengthGames(), days = SchedScreen::SeasonDays(games);
  for (int day = 0; day < days; ++day) {
    for (int club = 0; club < kClubCount; ++club) {
      ScheduleEntry e;
      sched->EntryGet(club, day, games, &e);
      if (e.hasGame && e.home && !sched->GameBooked(club, day)) sched->GameSimulateAndBook(club, day, e);
    }
    SettingSet(kSettingDay, day + 1);
  }
}

// What one season of the day loop brought: the events' results by code, and the
// trades, injuries and retirements counted.
struct SeasonEvents {
  int byResult[8] = {};
  int calls = 0;
  int illegalDays = 0;  // days after which a roster broke the rules
};

// True when every club has at most 25 major leaguers and 7 in the farm and nobody stands
// on two rosters.
inline bool RostersLegal() {
  static uint8_t seen[kPlayerCount];
  std::memset(seen, 0, sizeof seen);
  for (int club = 0; club < kClubCount; ++club) {
    const Roster& r = LowMem_TeamB(club)->roster;
    int major = 0;
    for (int g = 0; g < 4; ++g) major += r.Count(g);
    if (major > 25 || r.Count(4) > 7) {
      std::printf("club %d: %d major leaguers, %d in the farm\n", club, major, r.Count(4));
      return false;
    }
    for (int place = 0; place < Roster::kPlaces; ++place) {
      const int id = r.PlayerAtSlot(place);
      if (id < 0) continue;
      if (id >= kPlayerCount || seen[id]++) {
        std::printf("club %d: player %d is on another roster too\n", club, id);
        return false;
      }
    }
  }
  return true;
}

// Plays the season through the schedule screen's day loop, one call a frame as the screen
// makes it, with the viewed club's games simulated too; a trade offered to a user is
// accepted. With `check` the rosters are checked after every day.
inline SeasonEvents SeasonDayLoopPlay(int viewedClub, bool check) {
  SchedScreen* sched = SchedScreen_Instance();
  SeasonEvents ev;
  sched->viewedClub = viewedClub;
  sched->viewedDay = Setting(kSettingDay);
  sched->targetDay = SchedScreen::SeasonDays(SchedScreen::SeasonLengthGames()) - 1;
  sched->franchiseMovesDay = -1;
  for (;;) {
    SchedScreen::DayStep step = sched->DaySimulate();
    ++ev.calls;
    if (!step.done) continue;
    ++ev.byResult[step.event & 7];
    if (step.event == 2) sched->TradeOfferAnswer(1);
    if (check && !RostersLegal()) ++ev.illegalDays;
    if (step.atTarget) break;
  }
  return ev;
}

// The roll-over into the next season as the off-season runs it: the season's history, the
// computer's decisions carried out, the free agents placed with the clubs that lack players,
// then a new season. Returns the retirements logged.
inline int SeasonRollOver() {
  TeamTable_Use(TeamTableId::kB);
  PlayerStats::SetSelect(1);
  PlayerSeasonHistoryWrite(Setting(kSettingSeasonNumber));
  OffseasonMovesRun(SeasonWorkBuffer());
  int retirements = 0;
  for (int i = 0; i < SeasonLog::Count(); ++i) retirements += SeasonLog::Word(i, 0) == 6;
  SeasonLog::Apply(1);
  OffseasScreen::FreeAgentsSign(SeasonWorkBuffer());
  SettingSet(kSettingSeasonNumber, Setting(kSettingSeasonNumber) + 1);
  FunctionHelper::PlayerYearsAdvance();
  FunctionHelper::SeasonReset(1);
  return retirements;
}

// The league's batting line of the season so far: the season statistics of every player,
// and the games of every club (each game counted once for each side).
struct LeagueLine {
  long games = 0, atBats = 0, hits = 0, doubles = 0, triples = 0, homeRuns = 0, walks = 0,
       hitByPitch = 0, sacFlies = 0, strikeouts = 0, runs = 0, plateApps = 0, steals = 0;
  double PerGame(long n) const { return games ? double(n) / games : 0.0; }
  double Average() const { return atBats ? double(hits) / atBats : 0.0; }
  double OnBase() const {
    long chances = atBats + walks + hitByPitch + sacFlies;
    return chances ? double(hits + walks + hitByPitch) / chances : 0.0;
  }
  double Slugging() const { return atBats ? double(hits + doubles + 2 * triples + 3 * homeRuns) / atBats : 0.0; }
  double OfPlateApps(long n) const { return plateApps ? 100.0 * n / plateApps : 0.0; }
};

inline LeagueLine BattingLine() {
  LeagueLine l;
  for (int id = 0; id < kPlayerCount; ++id) {
    PlayerStats* s = LowMem_SeasonStats(id);
    l.atBats += s->Batting(1);
    l.hits += s->Batting(11);
    l.doubles += s->Batting(21);
    l.triples += s->Batting(22);
    l.homeRuns += s->Batting(23);
    l.walks += s->Batting(37);
    l.hitByPitch += s->Batting(38);
    l.sacFlies += s->Batting(41);
    l.strikeouts += s->Batting(36);
    l.runs += s->Batting(30);
    l.plateApps += s->Batting(40);
    l.steals += s->PairAdd(0, 0);
  }
  for (int club = 0; club < kClubCount; ++club) l.games += ClubRecord::Games(club);
  return l;
}

// The line as a fan reads it: per club and game, then the rates.
inline void BattingLinePrint(const LeagueLine& l) {
  std::printf("club games %ld  per club and game: R %.2f  H %.2f  2B %.2f  3B %.2f  HR %.2f  BB %.2f  HBP %.2f  "
              "SO %.2f  SB %.2f  PA %.1f\n",
              l.games, l.PerGame(l.runs), l.PerGame(l.hits), l.PerGame(l.doubles), l.PerGame(l.triples),
              l.PerGame(l.homeRuns), l.PerGame(l.walks), l.PerGame(l.hitByPitch), l.PerGame(l.strikeouts),
              l.PerGame(l.steals), l.PerGame(l.plateApps));
  std::printf("AVG %.3f  OBP %.3f  SLG %.3f  K%% %.1f  BB%% %.1f\n", l.Average(), l.OnBase(), l.Slugging(),
              l.OfPlateApps(l.strikeouts), l.OfPlateApps(l.walks));
}

}  // namespace seasonfix
